/*
 * Steps a clock by hand and checks when sound channels advance, wrap, complete and stop, without
 * mixing any audio. A typical test plays a tone, moves the clock and the engine one frame at a
 * time, then compares the channel's position, a completion counter or the log. The expected
 * numbers rest on whole-millisecond frame times: frame k falls at k * 1000 / 24 rounded down, and
 * an event due between two frames shows on the later one. Completion is dispatched from inside the
 * engine's advance, so a listener must be added before the advance that makes its sound due.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <limits>
#include <string>
#include <vector>

#include "fixture.h"

namespace rt::test {
namespace {

using SoundEngineTest = SoundFixture;

// Counts SOUND_COMPLETE on a channel.
std::shared_ptr<int> countCompletions(SoundChannel& ch) {
    // The listener holds its own reference to the counter, so the count stays valid whether the
    // test or the channel lets go first.
    auto n = std::make_shared<int>(0);
    ch.addEventListener(ev::SOUND_COMPLETE, [n](Event&) { ++*n; });
    return n;
}

TEST_F(SoundEngineTest, PositionFollowsTheClockFromTheStartPosition) {
    frames(5);  // a channel counts from when it was played, not from clock 0
    const int64_t t0 = now();
    // Played at t = 208, so after 48 more frames the clock reads 2208 and the position is 250 +
    // 2208 - 208 = 2250.
    auto ch = engine.play(tone("SE_LONG", 10000), 250);
    ASSERT_TRUE(ch);
    EXPECT_EQ(ch->position(), 250);
    EXPECT_TRUE(ch->playing());
    for (int i = 0; i < 48; ++i) {
        frame();
        ASSERT_EQ(ch->position(), static_cast<double>(250 + now() - t0)) << "frame " << i;
    }
    EXPECT_EQ(ch->position(), 250 + 2000);  // 48 frames at 24 fps are exactly 2 s
}

// One row of the completion table. Frames are 41 or 42 ms long, so framesBefore matters: a 42 ms
// sound needs two frames from t = 0 (41, 83) but one from t = 208 (250).
struct CompletionCase {
    const char* name;
    int64_t length;
    double start;
    int framesBefore;  // frames run before the play
    int expectFrame;   // frames after the play; 0 = the advance right after play
};

class SoundCompletionTable : public SoundFixture, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(SoundCompletionTable, FiresExactlyOnceOnTheFirstFrameItIsDue) {
    const auto c = GetParam();
    frames(c.framesBefore);
    auto ch = engine.play(tone("SE_T", c.length), c.start);
    ASSERT_TRUE(ch);
    auto done = countCompletions(*ch);
    int firedAt = -1;
    // Runs 30 frames past the expected one, so that a late or repeated completion shows up too.
    for (int k = 0; k <= c.expectFrame + 30; ++k) {
        // Step 0 advances the engine without moving the clock. A sound started at or past its end
        // has nothing left to play and must complete here, not a frame later.
        if (k == 0)
            engine.advance();
        else
            frame();
        // Keeps the first step at which the count is 1; later steps leave firedAt alone.
        if (*done == 1 && firedAt < 0) firedAt = k;
    }
    EXPECT_EQ(firedAt, c.expectFrame);
    EXPECT_EQ(*done, 1);
    EXPECT_FALSE(ch->playing());
    // The position is held at the length even when the frame overshoots: a 100 ms sound completes
    // at t = 125 and reports 100.
    EXPECT_EQ(ch->position(), static_cast<double>(c.length));
    EXPECT_EQ(engine.activeChannels(), 0);
}

// Frame times at 24 fps: 0 41 83 125 166 208 250 291 333 375 416 458 500.
INSTANTIATE_TEST_SUITE_P(Lengths, SoundCompletionTable,
                         ::testing::Values(CompletionCase{"DueBetweenFrames", 100, 0, 0, 3},
                                           CompletionCase{"DueOnAFrame", 125, 0, 0, 3},
                                           CompletionCase{"OneMsAfterAFrame", 126, 0, 0, 4},
                                           CompletionCase{"OneFrame", 41, 0, 0, 1},
                                           CompletionCase{"JustOverOneFrame", 42, 0, 0, 2},
                                           CompletionCase{"AfterALongerFrame", 42, 0, 5, 1},  // 208 -> 250
                                           CompletionCase{"StartedMidRun", 100, 0, 5, 3},     // 208 -> 333
                                           CompletionCase{"FromTheMiddle", 1000, 500, 0, 12},
                                           CompletionCase{"FractionalStartRounds", 200, 99.6, 0, 3},
                                           CompletionCase{"StartAtTheEnd", 100, 100, 0, 0},
                                           CompletionCase{"StartBeyondTheEnd", 100, 250, 0, 0},
                                           CompletionCase{"EmptySound", 0, 0, 0, 0},
                                           CompletionCase{"NegativeStart", 100, -40, 0, 3},
                                           CompletionCase{"NanStart", 100, std::nan(""), 0, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// When several channels fall due in one advance, the order of play decides, not the order of their
// end times.
TEST_F(SoundEngineTest, CompletionsFireInStartOrder) {
    std::vector<std::string> order;
    auto a = engine.play(tone("SE_A", 166));  // ends at 166
    frames(3);                                 // t = 125
    auto b = engine.play(tone("SE_B", 30));   // ends at 155, before A, but started later
    a->addEventListener(ev::SOUND_COMPLETE, [&](Event&) { order.push_back("A"); });
    b->addEventListener(ev::SOUND_COMPLETE, [&](Event&) { order.push_back("B"); });
    frame();  // t = 166: both due
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B"}));
}

TEST_F(SoundEngineTest, EventTargetIsTheChannel) {
    auto ch = engine.play(tone("SE_A", 10));
    EventDispatcher* target = nullptr;
    std::string type;
    ch->addEventListener(ev::SOUND_COMPLETE, [&](Event& e) {
        target = e.target;
        type = e.type;
    });
    frame();
    EXPECT_EQ(target, ch.get());
    EXPECT_EQ(type, ev::SOUND_COMPLETE);
}

// The position is taken at the stop: two frames make 83 ms, and 30 further frames leave it there.
TEST_F(SoundEngineTest, StopPreventsCompletionAndFreezesPosition) {
    auto ch = engine.play(tone("SE_A", 200));
    auto done = countCompletions(*ch);
    frames(2);
    ch->stop();
    EXPECT_FALSE(ch->playing());
    EXPECT_EQ(engine.activeChannels(), 0);
    frames(30);
    EXPECT_EQ(*done, 0);
    EXPECT_EQ(ch->position(), 83);
    ch->stop();  // a second stop changes nothing and logs nothing
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"play SE_A at=0 loops=0 vol=1", "stop SE_A at=83"}));
}

TEST_F(SoundEngineTest, CompletedChannelStaysAtItsEndAndIgnoresStop) {
    // One loop means two passes, 200 ms in all, so the fifth frame at t = 208 is the first to
    // complete it. The position ends at 100 because it counts within the sound, not over all
    // passes.
    auto ch = engine.play(tone("SE_A", 100), 0, 1);
    frames(5);  // 208 >= 200
    ASSERT_FALSE(ch->playing());
    ch->stop();
    frames(10);
    EXPECT_EQ(ch->position(), 100);
    EXPECT_EQ(log.lines().back(), "complete SE_A");
}

// Both sounds are due at t = 125 and A is dispatched first. The engine has to look at B again
// after A's handler has run; a list of completions fixed beforehand would still fire B. B's stop
// is logged at 100, its length, not at the clock's 125.
TEST_F(SoundEngineTest, HandlerStoppingALaterChannelDueInTheSameFrameSuppressesItsCompletion) {
    auto a = engine.play(tone("SE_A", 100));
    auto b = engine.play(tone("SE_B", 100));
    auto bDone = countCompletions(*b);
    a->addEventListener(ev::SOUND_COMPLETE, [&](Event&) { b->stop(); });
    frames(10);
    EXPECT_EQ(*bDone, 0);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"play SE_A at=0 loops=0 vol=1", "play SE_B at=0 loops=0 vol=1",
                                                     "complete SE_A", "stop SE_B at=100"}));
}

TEST_F(SoundEngineTest, HandlerStopAllSuppressesPendingCompletions) {
    auto a = engine.play(tone("SE_A", 100));
    auto b = engine.play(tone("SE_B", 100));
    auto c = engine.play(tone("SE_C", 5000));
    auto bDone = countCompletions(*b);
    // Stops channels while the engine is still dispatching, including the one due next, so the
    // dispatch has to cope with channels ending under it. C is not due and stops at the clock
    // time, 125.
    a->addEventListener(ev::SOUND_COMPLETE, [&](Event&) { engine.stopAll(); });
    frames(4);
    EXPECT_EQ(*bDone, 0);
    EXPECT_FALSE(c->playing());
    EXPECT_EQ(engine.activeChannels(), 0);
    EXPECT_EQ(log.lines().back(), "stop SE_C at=125");
}

// With a limit of one, the finished channel must give up its slot before its handler runs, or the
// replay would be refused and arm would get a null channel.
TEST_F(SoundEngineTest, HandlerCanRestartItsSoundWhenEveryChannelWasBusy) {
    // The game loops sounds by replaying them on completion.
    engine.setMaxChannels(1);
    auto snd = tone("SE_LOOP", 100);
    std::vector<int64_t> restarts;
    // A std::function, because the handler has to call arm again for the new channel. It returns
    // nothing, as ASSERT_TRUE needs. The handlers refer to arm and restarts by reference, so
    // frames may run only while both are in scope.
    std::function<void(const std::shared_ptr<SoundChannel>&)> arm = [&](const std::shared_ptr<SoundChannel>& ch) {
        ASSERT_TRUE(ch);
        ch->addEventListener(ev::SOUND_COMPLETE, [&](Event&) {
            restarts.push_back(now());
            engine.advance();  // nested: must not re-dispatch or advance the new channel
            arm(engine.play(snd));
        });
    };
    arm(engine.play(snd));
    frames(12);  // t = 500
    // Each replay starts at the frame that completed the last one, not at the exact end. Started
    // at 125, the sound is due at 225 and fires at 250, so the period is 125 ms, not 100.
    EXPECT_EQ(restarts, (std::vector<int64_t>{125, 250, 375, 500}));
    EXPECT_EQ(engine.activeChannels(), 1);
}

TEST_F(SoundEngineTest, ChannelLimitRefusesAndFreesOnStopAndCompletion) {
    engine.setMaxChannels(3);
    auto a = engine.play(tone("SE_A", 100));
    auto b = engine.play(tone("SE_B", 5000));
    auto c = engine.play(tone("SE_C", 5000));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(engine.play(tone("SE_D", 100)), nullptr);
    EXPECT_EQ(engine.activeChannels(), 3);
    EXPECT_EQ(log.lines().back(), "busy SE_D");
    // A refused play has no channel, so its log entry carries id 0.
    EXPECT_EQ(log.entries().back().channel, 0u);

    b->stop();
    auto d = engine.play(tone("SE_D", 100));
    ASSERT_TRUE(d);
    EXPECT_EQ(engine.play(tone("SE_E", 100)), nullptr);

    // SE_D was also played at t = 0 and is 100 ms long, so it ends on this frame as well; only
    // SE_C still holds a slot.
    frames(3);  // A completes
    EXPECT_TRUE(engine.play(tone("SE_E", 100)));
}

TEST_F(SoundEngineTest, DefaultLimitIsThirtyTwo) {
    auto snd = tone("SE_A", 1000);
    std::vector<std::shared_ptr<SoundChannel>> held;
    // The literal 32 fixes the default itself; the comparison with the constant below would follow
    // if the constant changed.
    for (int i = 0; i < 32; ++i) {
        held.push_back(engine.play(snd));
        ASSERT_TRUE(held.back()) << i;
    }
    EXPECT_EQ(engine.play(snd), nullptr);
    EXPECT_EQ(engine.maxChannels(), SoundEngine::kDefaultMaxChannels);
}

TEST_F(SoundEngineTest, LoweredLimitStopsNothingButRefusesUntilBelowIt) {
    auto a = engine.play(tone("SE_A", 1000));
    auto b = engine.play(tone("SE_B", 1000));
    engine.setMaxChannels(1);
    EXPECT_TRUE(a->playing() && b->playing());
    EXPECT_EQ(engine.play(tone("SE_C", 1000)), nullptr);
    a->stop();
    // One channel is still playing and the limit is one, so there is no room yet.
    EXPECT_EQ(engine.play(tone("SE_C", 1000)), nullptr);
    b->stop();
    EXPECT_TRUE(engine.play(tone("SE_C", 1000)));
    // The limit has a floor of one; zero does not shut the engine.
    engine.setMaxChannels(0);
    EXPECT_EQ(engine.maxChannels(), 1);
}

struct LoopCase {
    const char* name;
    int64_t length;
    double start;
    // Repeats after the first pass, so 2 gives three passes; a negative count acts as 0.
    int loops;
    std::vector<double> positions;  // after the advance at each frame, from frame 0
};

class SoundLoopTable : public SoundFixture, public ::testing::WithParamInterface<LoopCase> {};

// Later passes return to the start position, not to 0. A 100 ms sound started at 50 with two loops
// plays 50 ms three times: at t = 83 it is 33 ms into the second pass and reads 83, at t = 125 it
// is 25 ms into the third and reads 75, and at t = 166 it is past 150 and completes.
TEST_P(SoundLoopTable, WrapsToTheStartAndCompletesAfterTheLastLoop) {
    const auto c = GetParam();
    auto ch = engine.play(tone("SE_LOOP", c.length), c.start, c.loops);
    auto done = countCompletions(*ch);
    for (size_t k = 0; k < c.positions.size(); ++k) {
        if (k == 0)
            engine.advance();
        else
            frame();
        ASSERT_EQ(ch->position(), c.positions[k]) << "frame " << k;
        ASSERT_EQ(*done, 0) << "frame " << k;
    }
    // The position list stops one frame short of the end, so this frame has to complete the sound.
    frame();
    EXPECT_EQ(*done, 1);
    EXPECT_EQ(ch->position(), static_cast<double>(c.length));
    frames(20);
    EXPECT_EQ(*done, 1);
}

INSTANTIATE_TEST_SUITE_P(Loops, SoundLoopTable,
                         ::testing::Values(LoopCase{"ThreeTimes", 100, 0, 2, {0, 41, 83, 25, 66, 8, 50, 91}},  // 3 x 100 ms
                                           LoopCase{"FromTheMiddle", 100, 50, 2, {50, 91, 83, 75}},  // repeats [50, 100): 150 ms
                                           LoopCase{"WrapOnAFrame", 125, 0, 1, {0, 41, 83, 0, 41, 83}},  // wraps exactly on a frame
                                           LoopCase{"NegativeLoops", 100, 0, -5, {0, 41, 83}}),  // plays once
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundEngineTest, StopAllStopsEveryChannelWithoutCompletions) {
    auto a = engine.play(tone("SE_A", 100));
    auto b = engine.play(tone("SE_B", 200), 0, 3);
    auto c = engine.play(tone("SE_C", 300));
    auto done = countCompletions(*a);
    frame();
    // Drops the three play lines, so the comparison sees only the stops, which come in order of
    // play.
    log.clear();
    engine.stopAll();
    EXPECT_EQ(engine.activeChannels(), 0);
    EXPECT_FALSE(a->playing() || b->playing() || c->playing());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"stop SE_A at=41", "stop SE_B at=41", "stop SE_C at=41"}));
    frames(40);
    EXPECT_EQ(*done, 0);
    EXPECT_EQ(b->position(), 41);
    EXPECT_TRUE(engine.play(tone("SE_D", 100)));  // the engine is still usable
}

TEST_F(SoundEngineTest, VolumeIsClampedAndOnlyChangesOfPlayingChannelsAreLogged) {
    auto ch = engine.play(tone("SE_A", 1000), 0, 0, 1.7);
    EXPECT_EQ(ch->volume(), 1.0);
    frame();
    ch->setVolume(0.5);
    ch->setVolume(0.5);  // no change, no line
    ch->setVolume(2.0);
    ch->setVolume(-1);
    // NaN is taken as 0, so the volume does not change and no line is logged.
    ch->setVolume(std::numeric_limits<double>::quiet_NaN());  // 0 already
    ch->setVolume(0.25);
    EXPECT_EQ(ch->volume(), 0.25);
    ch->stop();
    ch->setVolume(0.75);  // kept, but a stopped channel is not news
    EXPECT_EQ(ch->volume(), 0.75);
    EXPECT_EQ(log.text(),
              "0 play SE_A at=0 loops=0 vol=1\n"
              "41 volume SE_A vol=0.5\n"
              "41 volume SE_A vol=1\n"
              "41 volume SE_A vol=0\n"
              "41 volume SE_A vol=0.25\n"
              "41 stop SE_A at=41\n");
}

// Two passes over 20 to 100 make 160 ms, so A completes at t = 166. B started at 83 and is due at
// 183, which is why there are exactly three entries.
TEST_F(SoundEngineTest, LogNamesChannelsAndClockTimes) {
    auto a = engine.play(tone("SE_A", 100), 20, 1, 0.3);
    frames(2);
    auto b = engine.play(tone("SE_A", 100));
    frames(2);
    const auto& e = log.entries();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].line, "play SE_A at=20 loops=1 vol=0.3");
    EXPECT_EQ(e[0].channel, a->id());
    EXPECT_EQ(e[1].channel, b->id());
    EXPECT_NE(a->id(), b->id());
    EXPECT_EQ(e[2].ms, 166);  // 2 x 80 ms, first frame at or after 160
    EXPECT_EQ(e[2].channel, a->id());
    EXPECT_EQ(e[2].line, "complete SE_A");
}

TEST_F(SoundEngineTest, ClockJumpCompletesEffectsAndWrapsLoops) {
    auto music = engine.play(SoundSynth::make("BGM_1", 1000, "music"), 0, 1000);
    auto fx = engine.play(tone("SE_A", 100));
    auto fxDone = countCompletions(*fx);
    // The jump adds to the clock and the next frame adds 41 ms. The music has wrapped twelve times
    // by then, and 12386 modulo 1000 leaves 386.
    ctx.clock.jump(12345);
    frame();  // t = 12386
    EXPECT_EQ(*fxDone, 1);
    EXPECT_EQ(music->position(), 386);
    EXPECT_TRUE(music->playing());
}

// The engine itself keeps a playing channel alive, so a caller may drop the returned pointer.
TEST_F(SoundEngineTest, FireAndForgetChannelsPlayToTheEnd) {
    engine.play(tone("SE_A", 100));  // nobody keeps the channel
    EXPECT_EQ(engine.activeChannels(), 1);
    frames(3);
    EXPECT_EQ(engine.activeChannels(), 0);
    EXPECT_EQ(log.lines().back(), "complete SE_A");
}

TEST_F(SoundEngineTest, NullSoundGivesNoChannel) {
    EXPECT_EQ(engine.play(nullptr), nullptr);
    EXPECT_EQ(engine.activeChannels(), 0);
    // Unlike a refusal for lack of channels, a null sound leaves no log line.
    EXPECT_TRUE(log.empty());
}

// The engine goes first, while the channel, the log and the clock live on. The channel must then
// count as stopped, and its methods must not reach for the engine. The single log entry is the
// play: neither the engine's end nor the later calls add a line.
TEST(SoundEngineLifetime, ChannelOutlivingItsEngineIsInert) {
    Context ctx;
    SoundLog log;
    std::shared_ptr<SoundChannel> ch;
    {
        SoundEngine engine(ctx.clock);
        engine.setLog(&log);
        ch = engine.play(SoundSynth::make("SE_A", 500, "effect"));
    }
    EXPECT_FALSE(ch->playing());
    ch->stop();
    ch->setVolume(0.1);
    EXPECT_EQ(log.size(), 1u);
}

}  // namespace
}  // namespace rt::test
