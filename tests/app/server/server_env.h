#pragma once
// A headless runtime with a root and a save store, against the loopback server's
// app-API routes. Requests run in real time on the loopback interface while the game's
// clock is virtual: step() lets every request in flight be answered before the next
// frame, so retry delays and time-outs come out exactly on the virtual clock.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Main.h"
#include "app_routes.h"
#include "loopback_server.h"
#include "rt/core/runtime.h"
#include "system/MainShori.h"
#include "system/SaveData/BaseSaveStore.h"
#include "tessary/utility/Device.h"
#include "test_main.h"

namespace servertest {

// A save store in memory that counts its flushes and keeps what each one wrote.
struct MemoryStore : BaseSaveStore {
    std::vector<std::map<std::string, SaveValue>> flushes;
    bool flush() override {
        flushes.push_back(data);
        return true;
    }
    std::string text(const std::string& key) const { return get(key).isNull() ? "-" : get(key).toText(); }
};

// The query of a request without its cache-buster, and the cache-buster itself.
inline std::vector<std::pair<std::string, std::string>> withoutRnd(const loopback::Request& r, int* rnd = nullptr) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [k, v] : r.query) {
        if (k == "rnd") {
            if (rnd) *rnd = std::stoi(v);
            continue;
        }
        out.emplace_back(k, v);
    }
    return out;
}

class ServerEnv : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::unique_ptr<rt::Runtime> runtime;
    std::shared_ptr<Main> main;
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    loopback::LoopbackServer server;
    loopback::AppRoutes routes;
    // Log lines with the virtual time (ms) at the end of the frame that wrote them.
    std::vector<std::pair<int64_t, std::string>> timeline;

    void SetUp() override {
        routes.install(server);
        loopback::addEchoRoutes(server);
        ASSERT_NE(server.start(), 0);
        pointAt(server.baseUrl());
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("zv-server-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::create_directories(dir);
    }

    void TearDown() override {
        shutdown();
        server.stop();
        ::unsetenv("ZARVIK5_API_BASE");
        ::unsetenv("ZARVIK5_PUSH_BASE");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // The app-API and push hosts; an empty base means none is configured.
    static void pointAt(const std::string& base) {
        if (base.empty()) {
            ::unsetenv("ZARVIK5_API_BASE");
            ::unsetenv("ZARVIK5_PUSH_BASE");
            return;
        }
        ::setenv("ZARVIK5_API_BASE", base.c_str(), 1);
        ::setenv("ZARVIK5_PUSH_BASE", base.c_str(), 1);
    }
    // A base address on which nothing listens: every request is refused at once.
    static std::string downBase() {
        loopback::LoopbackServer s;
        int port = s.start();
        s.stop();
        return "http://127.0.0.1:" + std::to_string(port);
    }

    // A runtime with the device profile and a root holding the store; MainShori's
    // statics as start-up leaves them.
    void boot(const std::string& profile = "desktop") {
        shutdown();
        Device::resetForTest();
        rt::RuntimeOptions o;
        o.assetsDir = std::filesystem::path(ZV_SOURCE_DIR) / "assets";
        o.storageDir = dir / "storage";
        o.deviceProfile = profile;
        o.echoLog = std::getenv("ZV_SERVER_ECHO") != nullptr;
        runtime = std::make_unique<rt::Runtime>(o);
        main = zvtest::makeMain(zvtest::MainSetup().withStore(store).withoutSound());
        MainShori::vNo = "1.2.3";
        timeline.clear();
        seenLines_ = 0;
    }

    virtual void beforeShutdown() {}
    void shutdown() {
        if (!runtime) return;
        beforeShutdown();
        if (main) {
            main->so.reset();
            if (main->parent()) main->parent()->removeChild(main.get());
        }
        main.reset();
        runtime.reset();
        Device::resetForTest();
    }

    int64_t now() const { return runtime->clock().nowMs(); }

    // One frame, after every request in flight was answered (waitNet), or at once.
    void step(bool waitNet = true) {
        if (waitNet) {
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (runtime->http().pendingCount() && std::chrono::steady_clock::now() < until) {
                runtime->http().poll();
                if (runtime->http().pendingCount()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        runtime->runFrame();
        const auto& lines = runtime->log().lines();
        for (; seenLines_ < lines.size(); ++seenLines_) timeline.emplace_back(now(), lines[seenLines_]);
    }
    // Frames until the virtual clock has advanced by ms.
    void run(int64_t ms, bool waitNet = true) {
        int64_t end = now() + ms;
        while (now() < end) step(waitNet);
    }
    bool settle(const std::function<bool()>& done, int maxFrames = 2400) {
        for (int i = 0; i < maxFrames && !done(); ++i) step();
        return done();
    }
    // Real-time wait until the server has seen n requests to the path.
    bool waitSeen(const std::string& path, size_t n) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (server.requestCount(path) < n && std::chrono::steady_clock::now() < until) {
            runtime->http().poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return server.requestCount(path) >= n;
    }

    std::vector<loopback::Request> requestsTo(const std::string& path) const {
        std::vector<loopback::Request> out;
        for (auto& r : server.requests())
            if (r.path == path) out.push_back(r);
        return out;
    }
    // The virtual times of the log lines containing the text, relative to `from`.
    std::vector<int64_t> timesOf(const std::string& text, int64_t from = 0) const {
        std::vector<int64_t> out;
        for (const auto& [t, line] : timeline)
            if (line.find(text) != std::string::npos) out.push_back(t - from);
        return out;
    }
    int countLogged(const std::string& text) const {
        int n = 0;
        for (const auto& l : runtime->log().lines()) n += l.find(text) != std::string::npos;
        return n;
    }

private:
    size_t seenLines_ = 0;
};

}  // namespace servertest
