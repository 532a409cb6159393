#pragma once
// Script commands over named integer fields of the running game, for the fixture
// binaries that play test stages through the real game:
//   expect-game FIELD VALUE      the field has the value now
//   wait-until-game FIELD VALUE  frames run until it has (at most 2400)
//   frames-until-log "text" N    the next log line holding the text comes after exactly N frames
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rt/core/runtime.h"
#include "rt/headless/script.h"
#include "rt/sys/log.h"

namespace zvtest {

using GameField = std::function<std::optional<int>(const std::string& name)>;

inline void defineGameFieldCommands(rt::ScriptPlayer& player, rt::Runtime& runtime, GameField field) {
    player.define(
        "expect-game",
        [field](const std::vector<std::string>& a) -> std::optional<std::string> {
            auto v = field(a[0]);
            if (!v) return "no game field " + a[0] + " now";
            if (std::to_string(*v) == a[1]) return std::nullopt;
            return "game field " + a[0] + " is " + std::to_string(*v) + ", expected " + a[1];
        },
        2, 2);
    player.define(
        "wait-until-game",
        [&player, field](const std::vector<std::string>& a) -> std::optional<std::string> {
            for (int n = 0; n < 2400; ++n) {
                auto v = field(a[0]);
                if (v && std::to_string(*v) == a[1]) return std::nullopt;
                if (auto failure = player.runFrames(1)) return failure;
            }
            return "game field " + a[0] + " never became " + a[1];
        },
        2, 2);
    player.define(
        "frames-until-log",
        [&player, &runtime](const std::vector<std::string>& a) -> std::optional<std::string> {
            const int expected = std::stoi(a[1]);
            auto& log = runtime.log();
            const size_t from = log.lines().size();
            for (int n = 1; n <= expected + 200; ++n) {
                if (auto failure = player.runFrames(1)) return failure;
                for (size_t i = from; i < log.lines().size(); ++i)
                    if (log.lines()[i].find(a[0]) != std::string::npos) {
                        if (n == expected) return std::nullopt;
                        return "\"" + a[0] + "\" came after " + std::to_string(n) + " frames, expected " + a[1];
                    }
            }
            return "\"" + a[0] + "\" did not come";
        },
        2, 2);
}

}  // namespace zvtest
