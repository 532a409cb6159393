// A real mouse for the window checks: moves the X pointer and presses or releases its
// left button through the XTEST extension of the display in $DISPLAY, as a hand would.
// libX11 and libXtst are opened at run time, so that building needs neither's headers.
//
//   zv_fake_pointer move X Y | press | release    (X, Y: root-window pixels)
//
// Exits 77 when the libraries or the extension are missing, 2 on a usage error.
#include <dlfcn.h>

#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

using OpenDisplay = void* (*)(const char*);
using CloseDisplay = int (*)(void*);
using Flush = int (*)(void*);
using Sync = int (*)(void*, int);
using QueryExtension = int (*)(void*, int*, int*, int*, int*);
using FakeMotion = int (*)(void*, int, int, int, unsigned long);
using FakeButton = int (*)(void*, unsigned int, int, unsigned long);

bool number(const char* text, int& out) {
    const std::string_view w(text);
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return ec == std::errc() && end == w.data() + w.size();
}

template <typename F>
F symbol(void* lib, const char* name) {
    return reinterpret_cast<F>(dlsym(lib, name));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view cmd = argc >= 2 ? argv[1] : "";
    int x = 0, y = 0;
    const bool move = cmd == "move" && argc == 4 && number(argv[2], x) && number(argv[3], y);
    if (!move && !((cmd == "press" || cmd == "release") && argc == 2)) {
        std::fputs("usage: zv_fake_pointer move X Y | press | release\n", stderr);
        return 2;
    }
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (!x11 || !xtst) {
        std::fputs("zv_fake_pointer: libX11 or libXtst is missing\n", stderr);
        return 77;
    }
    auto open = symbol<OpenDisplay>(x11, "XOpenDisplay");
    auto close = symbol<CloseDisplay>(x11, "XCloseDisplay");
    auto flush = symbol<Flush>(x11, "XFlush");
    auto sync = symbol<Sync>(x11, "XSync");
    auto query = symbol<QueryExtension>(xtst, "XTestQueryExtension");
    auto motion = symbol<FakeMotion>(xtst, "XTestFakeMotionEvent");
    auto button = symbol<FakeButton>(xtst, "XTestFakeButtonEvent");
    if (!open || !close || !flush || !sync || !query || !motion || !button) {
        std::fputs("zv_fake_pointer: a symbol of libX11 or libXtst is missing\n", stderr);
        return 77;
    }
    void* display = open(nullptr);
    if (!display) {
        std::fputs("zv_fake_pointer: cannot open the display\n", stderr);
        return 1;
    }
    int ev = 0, err = 0, major = 0, minor = 0;
    if (!query(display, &ev, &err, &major, &minor)) {
        close(display);
        std::fputs("zv_fake_pointer: the display has no XTEST\n", stderr);
        return 77;
    }
    if (move)
        motion(display, -1, x, y, 0);  // -1: the screen the pointer is on
    else
        button(display, 1, cmd == "press" ? 1 : 0, 0);
    sync(display, 0);
    flush(display);
    close(display);
    return 0;
}
