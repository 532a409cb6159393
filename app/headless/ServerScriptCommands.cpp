/*
 * Registers two script commands as lambdas on the player. A lambda returns nullopt on success and
 * the failure text otherwise. The settle command alternates real-time waiting with virtual frames,
 * while the relaunch command hands the runtime to GameRelaunch.
 */
#include "headless/ServerScriptCommands.h"

#include <charconv>
#include <chrono>
#include <thread>

#include "headless/GameRelaunch.h"
#include "rt/core/runtime.h"
#include "rt/headless/script.h"

namespace {

using Args = std::vector<std::string>;
using Result = std::optional<std::string>;

// Every request in flight answered (real time, at most 10 s).
void waitForNetwork(rt::HttpClient& http) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (http.pendingCount() && std::chrono::steady_clock::now() < until) {
        http.poll();
        // Sleeps only while something is still pending, so the last answer ends the wait without
        // delay.
        if (http.pendingCount()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

void ServerScriptCommands::define(rt::ScriptPlayer& player) {
    player.define("server-settle", [&player](const Args& a) -> Result {
        uint64_t max = 240;
        if (a.size() == 2) {
            // The end pointer must reach the end of the text, so "12x" fails; "-1" and a number
            // beyond 64 bits fail too.
            auto [end, ec] = std::from_chars(a[1].data(), a[1].data() + a[1].size(), max);
            if (a[0] != "max" || ec != std::errc() || end != a[1].data() + a[1].size())
                return "server-settle takes [max N]";
        } else if (!a.empty()) {
            return "server-settle takes [max N]";
        }
        rt::HttpClient& http = player.runtime().http();
        for (uint64_t i = 0; i < max; ++i) {
            if (!http.pendingCount()) return std::nullopt;
            // A timeout in here is no failure: the frame still runs and the next pass waits again.
            waitForNetwork(http);
            if (auto failed = player.runFrames(1)) return failed;
        }
        return "requests are still in flight after " + std::to_string(max) + " frames";
    }, 0, 2);

    player.define("relaunch", [&player](const Args&) -> Result {
        // When the end fails, nothing is started and its text becomes the command's failure.
        if (auto failed = GameRelaunch::end(player.runtime())) return failed;
        GameRelaunch::start(player.runtime());
        return std::nullopt;
    }, 0, 0);
}
