/*
 * Loads a library and looks up its functions, collecting failures in error_ rather than throwing.
 */
#include "rt/sys/shared_library.h"

#include <dlfcn.h>

namespace rt {

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname) {
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = why ? why : soname_ + ": cannot be opened";
    }
}

void* SharedLibrary::symbol(const char* name) {
    if (!handle_) return nullptr;
    dlerror();
    void* p = dlsym(handle_, name);
    // The first failure is kept; later missing names do not overwrite it.
    if (!p && error_.empty()) error_ = soname_ + ": no function " + name;
    return p;
}

}  // namespace rt
