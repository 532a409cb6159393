/*
 * Drives a registry of named extensions whose functions are defined and called by name with JSON
 * arguments. Status events come back either at once through emitStatus() or through a queue that
 * registry.poll() drains on demand. The fixture's listener turns each event it receives into one
 * string in a shared list, so tests compare content and order together. The later tests cover
 * lifetime: disposing, dropping the last owner, and outliving the registry.
 */
#include "rt/sys/native.h"

#include <gtest/gtest.h>

#include "rt/sys/log.h"

namespace {

using nlohmann::json;

class SysNative : public ::testing::Test {
protected:
    SysNative() { log.setEcho(false); }

    // Records "id:code/level" for every status event an extension dispatches.
    void record(rt::NativeExtension& ext) {
        // The id is copied into the closure, so the listener neither owns nor points back to the
        // extension that stores it.
        ext.on<rt::StatusEvent>(rt::ev::STATUS, [this, id = ext.id()](rt::StatusEvent& e) {
            seen.push_back(id + ":" + e.code + "/" + e.level);
        });
    }

    rt::LogSink log;
    rt::NativeRegistry registry;
    std::vector<std::string> seen;
};

TEST_F(SysNative, CallsDefinedFunctions) {
    auto ext = registry.create("jp.example.max");
    ext->define("add", [](const json& args) { return args.at(0).get<int>() + args.at(1).get<int>(); });
    ext->define("echo", [](const json& args) { return args; });

    EXPECT_EQ(ext->call("add", json::array({2, 3})), 5);
    EXPECT_EQ(ext->call("echo", json{{"unit", "banner"}}), (json{{"unit", "banner"}}));
    // Leaving out the arguments gives the function an empty array, not null, so code using
    // args.at() meets a container of size zero.
    EXPECT_EQ(ext->call("echo"), json::array());

    // Defining a name again replaces the earlier function, so the same arguments that gave 5 now
    // give the string.
    ext->define("add", [](const json&) { return json("replaced"); });
    EXPECT_EQ(ext->call("add", json::array({2, 3})), "replaced");
}

TEST_F(SysNative, UndefinedFunctionIsLoggedAndAnswersNull) {
    auto ext = registry.create("jp.example.max");
    EXPECT_TRUE(ext->call("show", json::array()).is_null());
    EXPECT_TRUE(log.contains("jp.example.max"));
    EXPECT_TRUE(log.contains("show"));

    // This function returns true, so a null answer after undefine() can only come from the path
    // for unknown names.
    ext->define("show", [](const json&) { return true; });
    ext->undefine("show");
    EXPECT_FALSE(ext->defines("show"));
    EXPECT_TRUE(ext->call("show").is_null());
}

TEST_F(SysNative, HandlerMayUndefineItselfWhileRunning) {
    auto ext = registry.create("x");
    // The handler erases its own entry while it runs, so call() must keep the callable alive until
    // it returns. ext is captured by reference, because a shared_ptr copy stored inside the
    // extension would be a cycle that never frees it.
    ext->define("once", [&](const json&) {
        ext->undefine("once");
        return json("ran");
    });
    EXPECT_EQ(ext->call("once"), "ran");
    EXPECT_TRUE(ext->call("once").is_null());
}

TEST_F(SysNative, RegistryFindsTheSameExtension) {
    auto service = registry.create("jp.example.max");
    EXPECT_EQ(registry.create("jp.example.max"), service);
    EXPECT_EQ(registry.find("jp.example.max"), service);
    EXPECT_EQ(registry.find("jp.example.other"), nullptr);

    auto custom = std::make_shared<rt::NativeExtension>("jp.example.custom");
    registry.add(custom);
    EXPECT_EQ(registry.find("jp.example.custom"), custom);

    service->dispose();
    EXPECT_EQ(registry.find("jp.example.max"), nullptr);
    // service still holds the disposed object, so its address cannot be reused and the inequality
    // proves that a new one was built.
    EXPECT_NE(registry.create("jp.example.max"), service);
}

TEST_F(SysNative, ImmediateStatusIsDispatchedAtOnce) {
    auto ext = registry.create("a");
    record(*ext);
    ext->emitStatus("ready", "info");
    EXPECT_EQ(seen, std::vector<std::string>{"a:ready/info"});
    EXPECT_EQ(registry.poll(), 0u);
}

TEST_F(SysNative, DeferredStatusArrivesAtPollInQueueOrder) {
    auto a = registry.create("a");
    auto b = registry.create("b");
    record(*a);
    record(*b);
    // An SDK that answers a call later, and queues a follow-up from its own listener.
    a->define("load", [&](const json&) {
        a->emitStatusLater("loaded", "info");
        return json(true);
    });
    a->on<rt::StatusEvent>(rt::ev::STATUS, [&](rt::StatusEvent& e) {
        // The test on the code stops the listener from answering its own "shown" event with
        // another one for ever.
        if (e.code == "loaded") a->emitStatusLater("shown", "info");
    });

    EXPECT_EQ(a->call("load"), true);
    b->emitStatusLater("consent", "status");
    a->emitStatusLater("failed", "error");
    EXPECT_TRUE(seen.empty());
    // The count spans both extensions, since a and b share the registry's queue.
    EXPECT_EQ(registry.pendingEvents(), 3u);

    // The listener queues "shown" during this poll, yet the result is 3: a poll takes the events
    // present at its start and leaves later ones for the next, which returns 1.
    EXPECT_EQ(registry.poll(), 3u);
    EXPECT_EQ(seen, (std::vector<std::string>{"a:loaded/info", "b:consent/status", "a:failed/error"}));
    EXPECT_EQ(registry.poll(), 1u);
    EXPECT_EQ(seen.back(), "a:shown/info");
    EXPECT_EQ(registry.poll(), 0u);
}

TEST_F(SysNative, DeferredStatusSkipsDisposedAndDeadExtensions) {
    auto a = registry.create("a");
    record(*a);
    a->emitStatusLater("late", "info");
    a->dispose();
    {
        auto temp = std::make_shared<rt::NativeExtension>("temp");
        registry.add(temp);
        temp->emitStatusLater("gone", "info");
        temp->dispose();  // the registry lets go, and so does this scope
    }
    // Two events were queued, one for a disposed extension still held here and one for a destroyed
    // one. Neither is dispatched or counted.
    EXPECT_EQ(registry.poll(), 0u);
    EXPECT_TRUE(seen.empty());

    a->emitStatusLater("after", "info");  // disposed: dropped, not queued
    EXPECT_EQ(registry.pendingEvents(), 0u);
    EXPECT_TRUE(log.contains("after"));
}

TEST(SysNativeRegistry, ExtensionsOutliveTheirRegistry) {
    // Declared before ext so that it is destroyed after it and can still take what the extension
    // logs.
    rt::LogSink log;
    log.setEcho(false);
    std::shared_ptr<rt::NativeExtension> ext;
    {
        rt::NativeRegistry registry;
        ext = registry.create("kept");
    }
    ext->emitStatusLater("x", "info");  // must not reach the destroyed registry
    ext->dispose();
    EXPECT_TRUE(log.contains("kept"));
}

}  // namespace
