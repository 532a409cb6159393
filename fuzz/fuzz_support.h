#pragma once
// Shared by the fuzz targets: a process-wide temporary folder and a quiet runtime
// over it, made once, since a runtime per input would cost more than the parsing.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

#include "rt/core/runtime.h"

namespace zvfuzz {

inline const std::filesystem::path& tempDir() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "zv-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        std::filesystem::path p = pattern;
        // Removed at exit, unless the run ends in a crash report.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(tempDir(), ec);
        });
        return p;
    }();
    return dir;
}

inline void writeFile(const std::filesystem::path& p, std::string_view bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// A runtime with an empty assets folder that neither echoes nor keeps log lines;
// current for the process.
inline rt::Runtime& runtime() {
    static std::unique_ptr<rt::Runtime> r = [] {
        rt::RuntimeOptions o;
        o.assetsDir = tempDir() / "runtime-assets";
        o.storageDir = tempDir() / "runtime-storage";
        std::filesystem::create_directories(o.assetsDir);
        o.echoLog = false;
        auto made = std::make_unique<rt::Runtime>(o);
        made->log().setCapture(false);  // millions of inputs: keep no lines
        return made;
    }();
    return *r;
}

}  // namespace zvfuzz
