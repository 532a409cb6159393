#pragma once
// The calling thread's stack, for diagnostics. Taking it is cheap (return addresses
// only); naming its frames is not: libdw reads the symbol tables and line tables of
// every loaded file, so it is opened, and the files read, at the first frames named.
#include <string>
#include <vector>

namespace rt {

// The return addresses of the calling thread's stack, innermost first, beginning with
// the caller of captureStack() and leaving out `skip` further frames.
std::vector<void*> captureStack(int skip = 0);

// One text per frame: "function (file:line)" where the file has line tables,
// "function (library+0xOFFSET)" where it has only symbols, "library+0xOFFSET" else.
// Function names are demangled, static and hidden ones included.
std::vector<std::string> describeFrames(const std::vector<void*>& frames);

// The caller's stack as one text, "at FRAME" a frame, joined by "\n\tat ".
std::string stackTraceText();

}  // namespace rt
