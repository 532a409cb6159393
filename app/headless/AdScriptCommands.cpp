/*
 * Registers script commands that push the running game's ad system from outside, from feeding unit
 * ids to asking for an ad. A handler returns nothing on success and a failure text otherwise. The
 * two numbers closing a definition are the fewest and most arguments, so handlers read a[0]
 * without checking the size.
 */
#include "headless/AdScriptCommands.h"

#include <charconv>
#include <chrono>
#include <thread>

#include "Main.h"
#include "lib/ConstantTag.h"
#include "lib/Pro.h"
#include "rt/core/runtime.h"
#include "rt/headless/script.h"
#include "rt/sys/log.h"
#include "system/Ad/AppLovinMax.h"
#include "system/AdManager.h"
#include "system/MainShori.h"

namespace {

using Args = std::vector<std::string>;
using Result = std::optional<std::string>;

// Accepts the text only when from_chars consumes all of it: "12" gives 12 and "-3" gives -3, while
// "", "12a", "+3" and a value too large for int give nothing.
std::optional<int> number(const std::string& s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Both play commands succeed as soon as the request is made, so a script learns how the ad ended
// only from this log line.
void logResult(const std::string& r) { rt::logLine("[AdScript] result: " + r); }

}  // namespace

void AdScriptCommands::define(rt::ScriptPlayer& player) {
    player.define("ad-units", [](const Args& a) -> Result {
        Main::getInstance()->adManager->maxAd->apiSuccessHandler(a[0]);
        return std::nullopt;
    }, 1, 1);
    player.define("ad-setup", [](const Args&) -> Result {
        Main::getInstance()->mainShori->initAfterOptIn();
        return std::nullopt;
    }, 0, 0);
    player.define("ad-clear-stages", [](const Args& a) -> Result {
        auto n = number(a[0]);
        if (!n) return "ad-clear-stages takes a number, not " + a[0];
        Pro& pro = *Main::getInstance()->pro;
        for (int i = 1; i <= *n; ++i) {
            // Both states are set in turn, so N = 3 makes six calls; with N at zero or below the
            // loop does nothing and the command still succeeds.
            pro.changeStageStat(i, ConstantTag::STEP_CLEAR_TAIKI);
            pro.changeStageStat(i, ConstantTag::STEP_CLEAR);
        }
        return std::nullopt;
    }, 1, 1);
    player.define("ad-stage", [](const Args& a) -> Result {
        auto n = number(a[0]);
        if (!n) return "ad-stage takes a number, not " + a[0];
        Main::getInstance()->pro->setStageSelectNo(*n);
        return std::nullopt;
    }, 1, 1);
    player.define("ad-net-settle", [&player](const Args&) -> Result {
        // Real time for the loopback server to answer every request in flight, one frame
        // at a time, so that replies land on the frames they would on a fast network.
        rt::HttpClient& http = player.runtime().http();
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The sleep gives replies real time to arrive before the next frame runs; the deadline
        // keeps an unanswered request from holding the script forever.
        while (http.pendingCount() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            player.runFrames(1);
        }
        if (http.pendingCount()) return std::string("requests still pending after 5 s");
        return std::nullopt;
    }, 0, 0);
    player.define("ad-show-wall", [](const Args&) -> Result {
        Main::getInstance()->adManager->showJishaWall();
        return std::nullopt;
    }, 0, 0);
    player.define("ad-play-rewarded", [](const Args& a) -> Result {
        Main* m = Main::getInstance();
        m->adManager->playRewardedAd(a[0], logResult, m->lifetime());
        return std::nullopt;
    }, 1, 1);
    player.define("ad-play-interstitial", [](const Args& a) -> Result {
        Main* m = Main::getInstance();
        m->adManager->playInterstitial(a[0], logResult, m->lifetime());
        return std::nullopt;
    }, 1, 1);
}
