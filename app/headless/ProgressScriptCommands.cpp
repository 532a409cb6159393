/*
 * Sets play progress directly so that a script can start from a chosen state. Each command first
 * asks for the progress object and fails when there is none; arguments are checked in full before
 * the first change, so a refused command leaves progress as it was.
 */
#include "headless/ProgressScriptCommands.h"

#include <charconv>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Main.h"
#include "lib/ConstantTag.h"
#include "lib/Pro.h"
#include "rt/headless/script.h"

namespace {

using Args = std::vector<std::string>;
using Result = std::optional<std::string>;

std::optional<int> number(const std::string& s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// "7" or "1-30".
std::optional<std::pair<int, int>> range(const std::string& s) {
    // Without a dash both ends are the same number: "7" gives 7 to 7, "1-30" gives 1 to 30.
    // "30-1", "1-" and "-5" give nothing, the last because the text before its dash is empty.
    auto dash = s.find('-');
    auto a = number(s.substr(0, dash));
    auto b = dash == std::string::npos ? a : number(s.substr(dash + 1));
    if (!a || !b || *a > *b) return std::nullopt;
    return std::make_pair(*a, *b);
}

// Null while no game is running or it has no progress object yet.
Pro* progress() {
    Main* m = Main::getInstance();
    return m ? m->pro.get() : nullptr;
}

}  // namespace

void ProgressScriptCommands::define(rt::ScriptPlayer& player) {
    player.define("progress-stage", [](const Args& a) -> Result {
        Pro* pro = progress();
        if (!pro) return std::string("no play progress yet");
        auto r = range(a[0]);
        auto state = number(a[1]);
        if (!r || r->first < 1 || r->second > pro->stageMax) return "not a range of stages: " + a[0];
        if (!state || *state < ConstantTag::STEP_MIKAIHO || *state > ConstantTag::STEP_CLEAR)
            return "not a stage state (0 to 5): " + a[1];
        for (int s = r->first; s <= r->second; ++s) pro->forceStageStat(s, *state);
        return std::nullopt;
    }, 2, 2);
    player.define("progress-cards", [](const Args& a) -> Result {
        Pro* pro = progress();
        if (!pro) return std::string("no play progress yet");
        // "all" becomes 1 to stickerMax() and then passes the same bounds check as a typed range.
        auto r = a[0] == "all" ? std::make_optional(std::make_pair(1, pro->stickerMax())) : range(a[0]);
        if (!r || r->first < 1 || r->second > pro->stickerMax()) return "not a range of album numbers: " + a[0];
        for (int n = r->first; n <= r->second; ++n) pro->forceStickerStat(n, ConstantTag::STICKER_STEP_KAIHO);
        return std::nullopt;
    }, 1, 1);
    player.define("progress-save", [](const Args&) -> Result {
        Pro* pro = progress();
        if (!pro) return std::string("no play progress yet");
        // The same call GameRelaunch::end() makes to write play progress when the game ends.
        pro->play_loop();
        return std::nullopt;
    }, 0, 0);
}
