// The headless player's script language: a whole file parsed as the player loads it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "rt/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    static rt::ScriptPlayer& player = [] () -> rt::ScriptPlayer& {
        static rt::ScriptPlayer p(zvfuzz::runtime());
        // A command of the game's kind, so the argument-count checks of defined commands run too.
        p.define("expect-save", [](const std::vector<std::string>&) { return std::optional<std::string>(); }, 2, 2);
        return p;
    }();
    auto bad = player.loadText(text, "fuzz.play");
    if (bad && bad->exitCode != 2) std::abort();
    if (!bad && !player.loaded()) std::abort();

    // Line by line, as the loader splits them.
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::vector<std::string> words;
        (void)rt::splitScriptLine(text.substr(start, end - start), words);
        start = end + 1;
    }
    return 0;
}
