#include "rt/sys/log.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "rt/sys/stack_trace.h"

namespace {

// A file-local function: its name is in no dynamic symbol table.
__attribute__((noinline)) void traceFromHere() {
    rt::consoleStackTrace();
    asm volatile("");  // keeps the call from becoming a jump
}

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

// The debug console reaches stderr only when asked; a sink keeps its lines apart from the
// log's, and its stack traces name their frames with file and line.
TEST(SysLog, TheConsoleIsEchoedOnlyWhenAsked) {
    rt::LogSink sink;
    sink.setEcho(false);
    ::testing::internal::CaptureStderr();
    rt::consoleLine("[Ext] <ERROR> quiet");
    traceFromHere();
    sink.setConsoleEcho(true);
    rt::consoleLine("[Ext] <ERROR> loud");
    traceFromHere();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("quiet"), std::string::npos);
    ASSERT_EQ(err.rfind("[Ext] <ERROR> loud\n\tat (anonymous namespace)::traceFromHere() (", 0), 0u) << err;
    EXPECT_TRUE(sink.lines().empty()) << "nothing in the log";

    const auto& console = sink.consoleLines();
    ASSERT_FALSE(console.empty());
    EXPECT_EQ(console[0], "[Ext] <ERROR> quiet");
    auto loud = std::find(console.begin(), console.end(), "[Ext] <ERROR> loud");
    ASSERT_NE(loud, console.end());
    // A trace kept while not echoed is named as one echoed: the function with its file
    // and line, then its caller.
    for (auto frame : {console.begin() + 1, loud + 1}) {
        ASSERT_LT(frame + 1, console.end());
        EXPECT_EQ(frame->rfind("\tat (anonymous namespace)::traceFromHere() (", 0), 0u) << *frame;
        EXPECT_NE(frame->find("log_test.cpp:"), std::string::npos) << *frame;
        EXPECT_EQ(frame[1].rfind("\tat (anonymous namespace)::SysLog_TheConsoleIsEchoedOnlyWhenAsked_Test::TestBody() (", 0), 0u) << frame[1];
    }
}

TEST(SysLog, AConsoleThatGoesNowhereTakesNoTrace) {
    rt::LogSink sink;
    sink.setEcho(false);
    sink.setCapture(false);
    EXPECT_FALSE(sink.wantsConsole());
    ::testing::internal::CaptureStderr();
    rt::consoleLine("[Ext] <ERROR> unseen");
    traceFromHere();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(sink.consoleLines().empty());
}

TEST(SysLog, WithoutASinkTheConsoleGoesNowhere) {
    ASSERT_EQ(rt::LogSink::current(), nullptr);
    ::testing::internal::CaptureStderr();
    rt::consoleLine("[Ext] <ERROR> unseen");
    traceFromHere();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(SysStackTrace, FramesOfLibrariesWithoutLineTablesNameTheirSymbols) {
    // The caller's own frame first; the C library's start-up frames last, named from
    // their symbols with the library and offset.
    std::vector<std::string> frames = rt::describeFrames(rt::captureStack());
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].rfind("(anonymous namespace)::SysStackTrace_FramesOfLibrariesWithoutLineTablesNameTheirSymbols_Test::TestBody() (", 0), 0u)
        << frames[0];
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(),
                            [](const std::string& f) { return f.find("(libc.so.6+0x") != std::string::npos; }))
        << frames.back();
    EXPECT_NE(rt::stackTraceText().find("\n\tat "), std::string::npos);
}

TEST(SysLog, WithoutASinkLinesGoToStdout) {
    ASSERT_EQ(rt::LogSink::current(), nullptr);
    ::testing::internal::CaptureStdout();
    rt::logLine("plain");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "plain\n");
}

}  // namespace
