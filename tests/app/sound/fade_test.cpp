// Music fades, stepped by the channel position: one step per new 100 ms of playback
// that a tick sees, so a fade pauses with its sound.
#include "fixture.h"

using namespace gsound;

namespace {

// Runs each fade test with the sound facade already started. The base set-up has to come first: it
// creates main without sound, and startSound() then hangs the facade on that main.
class GameSoundFade : public GameSoundTest {
protected:
    void SetUp() override {
        GameSoundTest::SetUp();
        startSound();
    }
};

TEST_F(GameSoundFade, TitleFadeInStartsSilentAndRisesATenthPerStepToItsFullLevel) {
    frames(3);
    // Taken right before the play and after a few frames, so step times below count from the start
    // of playback, not from the start of the runtime.
    const int64_t t0 = now();
    master().playFadeBGM("BGM_MAIN");  // the title's default of 1000 ms
    auto plays = entries("BGM_MAIN", "play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].num("vol"), 0);
    EXPECT_EQ(plays[0].fields.at("loops"), "0");

    // About 1666 ms, well past the fade's 1000, so an eleventh step would show up in the count.
    frames(40);
    auto steps = entries("BGM_MAIN", "volume");
    ASSERT_EQ(steps.size(), 10u);
    // One frame at 24 fps, rounded up: 41 + 1 = 42 ms. Ticks come only once a frame, so a step may
    // lag its 100 ms boundary by that much; step 2 is due after 100 ms and falls on the tick near
    // 125 ms.
    const int64_t frameMs = 1000 / 24 + 1;
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(k);
        const auto& e = steps[static_cast<size_t>(k - 1)];
        EXPECT_NEAR(e.num("vol"), 0.05 * k, 1e-9);
        // The first tick whose position lies in a new 100 ms step.
        EXPECT_GT(e.ms - t0, (k - 1) * 100);
        EXPECT_LE(e.ms - t0, (k - 1) * 100 + frameMs);
    }
    // Compared exactly, unlike the steps before it: the fade must end on the full level itself,
    // without a rounding remainder.
    EXPECT_EQ(steps.back().num("vol"), 0.5);
    EXPECT_FALSE(engine().findBGM("BGM_MAIN")->isFade());
}

TEST_F(GameSoundFade, FadeInPausesWithItsSoundAndGoesOnFromTheStepItReached) {
    master().playFadeBGM("BGM_MAIN");
    frames(7);  // 291 ms: steps 1 to 3
    ASSERT_EQ(entries("BGM_MAIN", "volume").size(), 3u);
    master().chudanBGM(true);
    auto stops = entries("BGM_MAIN", "stop");
    ASSERT_EQ(stops.size(), 1u);
    const std::string pausedAt = stops[0].fields.at("at");

    // Two seconds of pause, longer than the whole fade; a fade driven by the clock would finish
    // here.
    frames(48);
    EXPECT_EQ(entries("BGM_MAIN", "volume").size(), 3u);
    EXPECT_EQ(entries("BGM_MAIN", "play").size(), 1u);

    master().rePlayBGM(true);
    auto plays = entries("BGM_MAIN", "play");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].fields.at("at"), pausedAt);
    // Three steps of 0.05: the sound resumes at the level it had reached, neither silent nor full.
    EXPECT_NEAR(plays[1].num("vol"), 0.15, 1e-9);
    frames(40);
    auto steps = entries("BGM_MAIN", "volume");
    // Three steps from before the pause plus seven after it, so none is repeated or skipped.
    ASSERT_EQ(steps.size(), 10u);
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(steps[i].num("vol"), 0.05 * double(i + 1), 1e-9);
}

TEST_F(GameSoundFade, FadeOutOf500msStepsDownByFifthsThenStopsAndNoTrackIsCurrent) {
    master().playBGM("BGM_END");
    frames(24);
    master().stopFadeBGM(500);
    // A fading track stays current until its last step.
    EXPECT_EQ(engine().currentBGMName(), "BGM_END");
    // Asking for the fading track again changes nothing.
    master().playBGM("BGM_END");
    frames(20);
    auto steps = entries("BGM_END", "volume");
    // 500 ms make five steps of 0.1, but only four log a volume (0.4 down to 0.1); the fifth would
    // be 0 and appears as the stop.
    ASSERT_EQ(steps.size(), 4u);
    for (int k = 1; k <= 4; ++k) EXPECT_NEAR(steps[size_t(k - 1)].num("vol"), 0.5 - 0.1 * k, 1e-9);
    EXPECT_EQ(entries("BGM_END", "stop").size(), 1u);
    EXPECT_EQ(entries("BGM_END", "play").size(), 1u);
    EXPECT_EQ(engine().currentBGMName(), "");
}

TEST_F(GameSoundFade, AnotherTrackCutsAFadingOneAtOnceAndStartsWithoutAFade) {
    master().playBGM("BGM_MAIN");
    frames(5);
    master().stopFadeBGM();
    // Roughly 125 ms, so the fade-out is still under way when the next track is asked for.
    frames(3);
    master().playBGM("BGM_QUIZ");
    EXPECT_EQ(entries("BGM_MAIN", "stop").size(), 1u);
    EXPECT_EQ(engine().currentBGMName(), "BGM_QUIZ");
    auto plays = entries("BGM_QUIZ", "play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_DOUBLE_EQ(plays[0].num("vol"), 0.4);
    frames(30);
    // No volume entry at all means the new track inherited nothing from the fade it interrupted.
    EXPECT_TRUE(entries("BGM_QUIZ", "volume").empty());
    EXPECT_EQ(engine().currentBGMName(), "BGM_QUIZ");
}

TEST_F(GameSoundFade, AVolumeChangeDuringAFadeInRebuildsItTowardTheNewLevel) {
    master().playFadeBGM("BGM_MAIN");
    frames(5);  // steps 1 and 2 at 0.05 and 0.1
    // Halves the full level from 0.5 to 0.25 and writes the new volume at once, before another
    // frame runs.
    master().bgmVol(0.5);
    auto steps = entries("BGM_MAIN", "volume");
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_NEAR(steps.back().num("vol"), 0.05, 1e-9);  // step 2 of a fade toward 0.25
    frames(40);
    EXPECT_DOUBLE_EQ(entries("BGM_MAIN", "volume").back().num("vol"), 0.25);
}

TEST_F(GameSoundFade, WhileSwitchedOffAFadeOutNeverEndsAndTheTrackStaysCurrent) {
    master().playBGM("BGM_MAIN");
    frames(2);
    master().volOffBGM();
    master().stopFadeBGM();
    frames(96);
    EXPECT_EQ(engine().currentBGMName(), "BGM_MAIN");
    EXPECT_TRUE(engine().findBGM("BGM_MAIN")->isPlay());
    EXPECT_TRUE(entries("BGM_MAIN", "stop").empty());
    auto vols = entries("BGM_MAIN", "volume");
    // The single entry is the switch-off itself; the fade-out adds no steps in four seconds.
    ASSERT_EQ(vols.size(), 1u);
    EXPECT_EQ(vols[0].num("vol"), 0);
}

TEST_F(GameSoundFade, AFadeShorterThanOneStepReachesItsEndAtTheFirstStep) {
    master().playFadeBGM("BGM_MAIN", 50);
    EXPECT_EQ(entries("BGM_MAIN", "play")[0].num("vol"), 0);
    frames(2);  // the first frame still sees position 0
    auto steps = entries("BGM_MAIN", "volume");
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].num("vol"), 0.5);
    master().stopFadeBGM(50);
    frames(2);
    EXPECT_EQ(entries("BGM_MAIN", "stop").size(), 1u);
    EXPECT_EQ(engine().currentBGMName(), "");
}

// A suspend that meets a fade-out ends it: the track stops for good, and a resume or
// a later start does not revive the old fade.
TEST_F(GameSoundFade, ASuspendDuringAFadeOutEndsTheFadeOutright) {
    master().playBGM("BGM_MAIN");
    frames(5);
    master().stopFadeBGM();
    frames(3);
    master().chudanBGM(true);
    // The suspend clears the current track immediately, with no frame run, which leaves the resume
    // below nothing to replay.
    EXPECT_EQ(engine().currentBGMName(), "");
    master().rePlayBGM(true);
    EXPECT_EQ(entries("BGM_MAIN", "play").size(), 1u);
    master().playBGM("BGM_MAIN");
    // Long enough for a leftover fade to show itself by stopping the restarted track.
    frames(48);
    MySound* s = engine().findBGM("BGM_MAIN");
    EXPECT_TRUE(s->isPlay());
    EXPECT_FALSE(s->isFade());
    EXPECT_EQ(engine().currentBGMName(), "BGM_MAIN");
}

}  // namespace
