#include "rt/sys/log.h"

#include <gtest/gtest.h>

namespace {

TEST(SysLog, CurrentSinkIsScoped) {
    EXPECT_EQ(rt::LogSink::current(), nullptr);
    rt::LogSink outer;
    outer.setEcho(false);
    EXPECT_EQ(rt::LogSink::current(), &outer);
    rt::logLine("[Game] one");
    {
        rt::LogSink inner;
        inner.setEcho(false);
        rt::logLine("[Game] two");
        EXPECT_EQ(inner.lines(), std::vector<std::string>{"[Game] two"});
    }
    EXPECT_EQ(rt::LogSink::current(), &outer);
    rt::logLine("[Game] three");
    EXPECT_EQ(outer.lines(), (std::vector<std::string>{"[Game] one", "[Game] three"}));
    EXPECT_TRUE(outer.contains("thr"));
    EXPECT_FALSE(outer.contains("two"));
    outer.clear();
    EXPECT_TRUE(outer.lines().empty());
}

TEST(SysLog, EchoesEachLineToStdout) {
    rt::LogSink sink;
    sink.setCapture(false);
    ::testing::internal::CaptureStdout();
    sink.write("[Save] 書き込み完了");
    sink.setEcho(false);
    sink.write("hidden");
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "[Save] 書き込み完了\n");
    EXPECT_TRUE(sink.lines().empty());
}

TEST(SysLog, WithoutASinkLinesGoToStdout) {
    ASSERT_EQ(rt::LogSink::current(), nullptr);
    ::testing::internal::CaptureStdout();
    rt::logLine("plain");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "plain\n");
}

}  // namespace
