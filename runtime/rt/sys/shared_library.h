#pragma once
// A system library opened when it is first needed instead of by the loader at start.
// The window's library and the network's each pull in dozens of others (display,
// sound, TLS, directory services); linked normally, every headless launch spent about
// a quarter of its time mapping and relocating them although it never opens a window
// and most runs never send a request.
#include <string>

namespace rt {

class SharedLibrary {
public:
    // Opens `soname` with every symbol bound now, so a missing one fails here and
    // never in the middle of a call. Never closed: a library may leave threads and
    // exit handlers behind.
    explicit SharedLibrary(const char* soname);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool ok() const { return handle_ && error_.empty(); }
    // Why the library or one of its functions could not be had.
    const std::string& error() const { return error_; }

    // Points `fn` at the function `name`; on a missing one error() names it.
    template <class F>
    void bind(F& fn, const char* name) {
        fn = reinterpret_cast<F>(symbol(name));
    }

private:
    void* symbol(const char* name);

    void* handle_ = nullptr;
    std::string soname_;
    std::string error_;
};

}  // namespace rt
