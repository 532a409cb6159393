#pragma once
// Shared helpers for the network tests: bounded polling, so a broken client
// fails a test after a few seconds instead of hanging the run.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "rt/net/http.h"

namespace nettest {

using namespace std::chrono_literals;

// Polls (with a tiny sleep) until done() holds or `limit` passes; returns done().
inline bool pollUntil(rt::HttpClient& client, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = 5s) {
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        client.poll();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Sends one request and polls until its callback ran; fails the test on a hang.
inline std::optional<rt::HttpResponse> fetch(rt::HttpClient& client, rt::HttpRequest req,
                                             std::chrono::milliseconds limit = 5s) {
    std::optional<rt::HttpResponse> got;
    client.send(std::move(req), [&](const rt::HttpResponse& r) { got = r; });
    EXPECT_TRUE(pollUntil(client, [&] { return got.has_value(); }, limit)) << "no reply";
    return got;
}

// Keeps polling for a while, for checking that something does NOT happen.
inline void pollFor(rt::HttpClient& client, std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
        client.poll();
        std::this_thread::sleep_for(1ms);
    }
}

}  // namespace nettest
