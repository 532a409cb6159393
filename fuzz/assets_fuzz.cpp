// The asset files: a symbol, bitmaps.json or sounds.json. Input: one byte choosing the
// file, then its text; beside it are the shipped bitmaps, sounds and system symbols.
// The library is read, linted, and every symbol, bitmap and sound the files name is built.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "rt/core/assets.h"

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The top-level names of a JSON object file, or none.
std::vector<std::string> namesIn(const std::string& text) {
    std::vector<std::string> out;
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_object())
        for (auto& [k, v] : j.items()) out.push_back(k);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    rt::Runtime& runtime = zvfuzz::runtime();  // current: clips and captions need it
    static const fs::path dir = [] {
        // The shipped bitmaps and sounds, and a few symbols to refer to: every file more
        // is parsed again for each input.
        fs::path d = zvfuzz::tempDir() / "assets";
        const fs::path shipped = fs::path(ZV_SOURCE_DIR) / "assets";
        fs::create_directories(d / "symbols");
        fs::copy(shipped / "symbols" / "system", d / "symbols" / "system", fs::copy_options::recursive);
        for (const char* f : {"app.json", "bitmaps.json", "sounds.json"}) fs::copy_file(shipped / f, d / f);
        return d;
    }();
    static const std::string bitmaps = readText(dir / "bitmaps.json");
    static const std::string sounds = readText(dir / "sounds.json");
    static const std::vector<std::string> bitmapNames = namesIn(bitmaps), soundNames = namesIn(sounds);

    const fs::path files[] = {dir / "symbols" / "Fuzz.json", dir / "bitmaps.json", dir / "sounds.json"};
    size_t chosen = data[0] % 3;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    zvfuzz::writeFile(files[chosen], text);
    {
        rt::AssetLibrary lib(dir);
        lib.requireSymbol("Fuzz", {"mc_bg", "txt.value"});
        (void)lib.lint();
        std::vector<std::string> symbols = chosen == 0 ? std::vector<std::string>{"Fuzz"} : lib.symbolNames();
        for (const auto& s : symbols) {
            (void)lib.createClip(s);
            (void)lib.missingNames(s, {"mc_bg", "txt.value"});
        }
        // Pixels are filled only for small bitmaps: filling is no parsing, and a few
        // screen-sized ones per input would slow the run a hundredfold.
        for (const auto& b : chosen == 1 ? namesIn(text) : bitmapNames)
            if (auto spec = lib.bitmapSpec(b); spec && spec->width * spec->height <= 256 * 256) (void)lib.bitmapData(b);
        for (const auto& s : chosen == 2 ? namesIn(text) : soundNames) (void)lib.createSound(s);
    }
    // The folder as shipped for the next input.
    std::error_code ec;
    fs::remove(files[0], ec);
    zvfuzz::writeFile(files[1], bitmaps);
    zvfuzz::writeFile(files[2], sounds);
    (void)runtime;
    return 0;
}
