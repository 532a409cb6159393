/*
 * Checks a table of named base URLs: set and assign validate and store a base, and resolve joins
 * it with a path or returns nullopt for an unknown name.
 */
#include "rt/net/endpoints.h"

#include <gtest/gtest.h>

namespace {

TEST(NetEndpoints, ResolvesWithExactlyOneSlash) {
    rt::EndpointConfig cfg;
    ASSERT_TRUE(cfg.set("api", "https://game.example/api"));
    ASSERT_TRUE(cfg.set("slash", "https://game.example/api/"));
    // Both bases and both path spellings must give the same URL, so the join neither doubles nor
    // drops the slash.
    for (const char* name : {"api", "slash"}) {
        EXPECT_EQ(cfg.resolve(name, "save/upload"), "https://game.example/api/save/upload") << name;
        EXPECT_EQ(cfg.resolve(name, "/save/upload"), "https://game.example/api/save/upload") << name;
    }
    // An empty path or one starting with '?' is appended with no slash.
    EXPECT_EQ(cfg.resolve("api", ""), "https://game.example/api");
    EXPECT_EQ(cfg.resolve("api", "?v=1"), "https://game.example/api?v=1");
}

TEST(NetEndpoints, KeepsTheSchemeAsWritten) {
    rt::EndpointConfig cfg;
    ASSERT_TRUE(cfg.set("local", "http://127.0.0.1:8080"));
    ASSERT_TRUE(cfg.set("prod", "HTTPS://Game.Example"));
    EXPECT_EQ(cfg.resolve("local", "x"), "http://127.0.0.1:8080/x");
    EXPECT_EQ(cfg.resolve("prod", "x"), "HTTPS://Game.Example/x");
}

TEST(NetEndpoints, RejectsNonWebBasesAndUnknownNames) {
    rt::EndpointConfig cfg;
    EXPECT_FALSE(cfg.set("f", "file:///etc"));
    EXPECT_FALSE(cfg.set("f", "ftp://host"));
    EXPECT_FALSE(cfg.set("f", "game.example/api"));
    // A scheme without a host is refused, as is an empty name. Rejected calls store nothing, which
    // has and resolve confirm below.
    EXPECT_FALSE(cfg.set("f", "https://"));
    EXPECT_FALSE(cfg.set("", "https://game.example"));
    EXPECT_FALSE(cfg.has("f"));
    EXPECT_EQ(cfg.resolve("f", "x"), std::nullopt);
}

TEST(NetEndpoints, AssignsFromSpecAndReplaces) {
    rt::EndpointConfig cfg;
    EXPECT_TRUE(cfg.assign("save=https://a.example/v1"));
    EXPECT_TRUE(cfg.has("save"));
    EXPECT_EQ(cfg.base("save"), "https://a.example/v1");
    // Assigning an existing name replaces its base.
    EXPECT_TRUE(cfg.assign("save=http://127.0.0.1:1234/v2?k=a=b"));  // only the first '=' splits
    EXPECT_EQ(cfg.base("save"), "http://127.0.0.1:1234/v2?k=a=b");
    EXPECT_FALSE(cfg.assign("no-equals"));
    EXPECT_FALSE(cfg.assign("bad=mailto:x@y"));
    EXPECT_EQ(cfg.base("bad"), std::nullopt);
}

}  // namespace
