#include "rt/sys/stack_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>

#include "rt/sys/shared_library.h"

namespace rt {

namespace {

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// The demangled name, with std::string under its usual name, without the ABI tag of
// functions that return one and without the compiler's marks of the parts it split a
// function into (" [clone .cold]").
std::string demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                      &std::free);
    if (status != 0 || !plain) return name;
    std::string s = plain.get();
    replaceAll(s, "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >", "std::string");
    replaceAll(s, "[abi:cxx11]", "");
    for (size_t at = s.find(" [clone "); at != std::string::npos; at = s.find(" [clone ", at)) {
        size_t end = s.find(']', at);
        s.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
    }
    return s;
}

std::string baseName(const char* path) {
    std::string p = path ? path : "?";
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string hex(uintptr_t v) {
    char buf[2 + 2 * sizeof v + 1];
    std::snprintf(buf, sizeof buf, "0x%jx", static_cast<uintmax_t>(v));
    return buf;
}

// A source path as the line tables hold it, less the build's own prefix: the compiler
// cache makes the paths relative to the build folder ("../../app/x.cpp").
std::string sourcePath(const char* file) {
    std::string f = file;
    while (f.rfind("../", 0) == 0) f.erase(0, 3);
    return f;
}

// The system libraries carry no line tables and separate debug files are not looked
// for (that could mean a network look-up): a frame there is named from its symbols.
int noSeparateDebugInfo(Dwfl_Module*, void**, const char*, Dwarf_Addr, const char*, const char*, GElf_Word,
                        char**) {
    return -1;
}

// libdw, opened at the first frames named, with one session over the process's files.
struct Dw {
    SharedLibrary so{"libdw.so.1"};
    decltype(&dwfl_begin) begin = nullptr;
    decltype(&dwfl_report_begin) reportBegin = nullptr;
    decltype(&dwfl_linux_proc_report) procReport = nullptr;
    decltype(&dwfl_report_end) reportEnd = nullptr;
    decltype(&dwfl_linux_proc_find_elf) procFindElf = nullptr;
    decltype(&dwfl_offline_section_address) sectionAddress = nullptr;
    decltype(&dwfl_addrmodule) addrModule = nullptr;
    decltype(&dwfl_module_info) moduleInfo = nullptr;
    decltype(&dwfl_module_addrinfo) addrInfo = nullptr;
    decltype(&dwfl_module_getsrc) getSrc = nullptr;
    decltype(&dwfl_lineinfo) lineInfo = nullptr;
    Dwfl_Callbacks callbacks{};
    Dwfl* dwfl = nullptr;

    Dw() {
        so.bind(begin, "dwfl_begin");
        so.bind(reportBegin, "dwfl_report_begin");
        so.bind(procReport, "dwfl_linux_proc_report");
        so.bind(reportEnd, "dwfl_report_end");
        so.bind(procFindElf, "dwfl_linux_proc_find_elf");
        so.bind(sectionAddress, "dwfl_offline_section_address");
        so.bind(addrModule, "dwfl_addrmodule");
        so.bind(moduleInfo, "dwfl_module_info");
        so.bind(addrInfo, "dwfl_module_addrinfo");
        so.bind(getSrc, "dwfl_module_getsrc");
        so.bind(lineInfo, "dwfl_lineinfo");
        if (!so.ok()) return;
        callbacks.find_elf = procFindElf;
        callbacks.find_debuginfo = noSeparateDebugInfo;
        callbacks.section_address = sectionAddress;
        dwfl = begin(&callbacks);
        if (dwfl) report();
    }
    // (Re)reads the process's mappings: a library opened since the last report (the
    // window's, the network's) is found after it.
    void report() {
        reportBegin(dwfl);
        procReport(dwfl, getpid());
        reportEnd(dwfl, nullptr, nullptr);
    }

    std::string describe(void* pc) {
        // A return address: the call lies just before it.
        const Dwarf_Addr addr = reinterpret_cast<uintptr_t>(pc) - 1;
        Dwfl_Module* mod = addrModule(dwfl, addr);
        if (!mod) {
            report();
            mod = addrModule(dwfl, addr);
        }
        if (!mod) return hex(reinterpret_cast<uintptr_t>(pc));
        Dwarf_Addr start = 0;
        const char* file = moduleInfo(mod, nullptr, &start, nullptr, nullptr, nullptr, nullptr, nullptr);
        GElf_Off offset = 0;
        GElf_Sym sym{};
        const char* function = addrInfo(mod, addr, &offset, &sym, nullptr, nullptr, nullptr);
        std::string where;
        if (Dwfl_Line* line = getSrc(mod, addr)) {
            int lineNo = 0;
            if (const char* src = lineInfo(line, nullptr, &lineNo, nullptr, nullptr, nullptr); src && lineNo > 0)
                where = sourcePath(src) + ":" + std::to_string(lineNo);
        }
        if (where.empty()) where = baseName(file) + "+" + hex(addr + 1 - start);
        return function ? demangle(function) + " (" + where + ")" : where;
    }
};

// Without libdw: the dynamic symbols only, so static and hidden functions go unnamed.
std::string describeWithoutDw(void* pc) {
    Dl_info info{};
    if (!dladdr(pc, &info) || !info.dli_fname) return hex(reinterpret_cast<uintptr_t>(pc));
    std::string where =
        baseName(info.dli_fname) + "+" + hex(reinterpret_cast<uintptr_t>(pc) - reinterpret_cast<uintptr_t>(info.dli_fbase));
    return info.dli_sname ? demangle(info.dli_sname) + " (" + where + ")" : where;
}

}  // namespace

__attribute__((noinline)) std::vector<void*> captureStack(int skip) {
    void* frames[64];
    const int n = backtrace(frames, 64);
    // The caller's frame is the one returning where this call returns: whatever comes
    // before it is this function and, under the sanitizers, their stand-in for backtrace.
    void* const caller = __builtin_return_address(0);
    int first = 1;
    for (int i = 0; i < n; ++i)
        if (frames[i] == caller) {
            first = i;
            break;
        }
    first += skip > 0 ? skip : 0;
    return first < n ? std::vector<void*>(frames + first, frames + n) : std::vector<void*>();
}

std::vector<std::string> describeFrames(const std::vector<void*>& frames) {
    static std::mutex lock;
    static Dw* dw = new Dw();  // lives for the process, like the library it holds
    std::lock_guard<std::mutex> hold(lock);
    std::vector<std::string> out;
    out.reserve(frames.size());
    for (void* pc : frames) out.push_back(dw->dwfl ? dw->describe(pc) : describeWithoutDw(pc));
    return out;
}

__attribute__((noinline)) std::string stackTraceText() {
    std::string text;
    for (const std::string& frame : describeFrames(captureStack(1))) text += (text.empty() ? "at " : "\n\tat ") + frame;
    return text;
}

}  // namespace rt
