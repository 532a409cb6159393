// The effect cache, repetitions by replay, suspension and mute per source, and the
// delayed save of the player volumes.
#include "fixture.h"

using namespace gsound;

namespace {

// Starts the sound before each test as a first run, so the player volumes begin at 1 and one flush
// has already been counted. A test that counts flushes therefore has to compare with a value taken
// at its own start.
class GameSoundEngine : public GameSoundTest {
protected:
    void SetUp() override {
        GameSoundTest::SetUp();
        startSound();
    }
};

// Effects of at least 500 ms that are still sounding a dozen frames later.
const std::vector<std::string> kLong = {"SE_RAIN",      "SE_THINKING_TIME", "SE_LAUGHTER",  "SE_UFO",
                                        "SE_SHAKUHACHI", "SE_ALARM",         "SE_OWL",       "SE_YATTA",
                                        "SE_KIRAKIRA",   "SE_CORRECT",       "SE_PIANO1"};

TEST_F(GameSoundEngine, AnEleventhDistinctEffectStopsTheOldestCachedOneAndLeavesTenPlaying) {
    // Ten distinct effects fit without a stop. The order of starting is the order of eviction, so
    // SE_RAIN at index 0 is the next to go.
    for (size_t i = 0; i < 10; ++i) {
        master().playSE(kLong[i]);
        frames(1);
    }
    EXPECT_TRUE(entries("", "stop").empty());
    master().playSE(kLong[10]);
    // The rain loop, first started, is cut even though it still sounds.
    auto stops = entries("", "stop");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].name, "SE_RAIN");
    auto cached = engine().cachedSE();
    EXPECT_EQ(cached.size(), 10u);
    EXPECT_EQ(std::count(cached.begin(), cached.end(), "SE_RAIN"), 0);
    for (size_t i = 1; i <= 10; ++i) {
        SCOPED_TRACE(kLong[i]);
        MySound* s = engine().findSE(kLong[i]);
        EXPECT_TRUE(s->isPlay());
        ASSERT_TRUE(s->soundChannel());
        EXPECT_TRUE(s->soundChannel()->playing());
    }
    EXPECT_FALSE(engine().findSE("SE_RAIN")->isPlay());
}

TEST_F(GameSoundEngine, ReplayingACachedEffectRestartsItAndEvictsNothing) {
    for (size_t i = 0; i < 10; ++i) {
        master().playSE(kLong[i]);
        frames(1);
    }
    master().playSE("SE_RAIN");  // now the most recently started
    auto plays = entries("SE_RAIN", "play");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].fields.at("at"), "0");
    EXPECT_EQ(entries("", "stop").size(), 1u);  // only the restart's own channel
    master().playSE(kLong[10]);
    auto stops = entries("", "stop");
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[1].name, "SE_THINKING_TIME");
}

TEST_F(GameSoundEngine, LoopsAreReplaysOfSinglePlaysUntilStopped) {
    master().playSE("SE_RAIN");  // 1500 ms, 300000 plays
    master().playBGM("BGM_EMERGENCY");
    // At 24 frames a second this is 4 s: the 1500 ms rain starts at about 0, 1.5 and 3 s, which
    // gives three plays, of which two have completed.
    frames(24 * 4);
    EXPECT_EQ(entries("SE_RAIN", "play").size(), 3u);
    EXPECT_EQ(entries("SE_RAIN", "complete").size(), 2u);
    master().stopSE("SE_RAIN");
    EXPECT_EQ(entries("SE_RAIN", "stop").size(), 1u);
    frames(24 * 22);  // past the end of the 24 s track
    // 4 + 22 = 26 s have passed, so the 24 s track has started over once, while the stopped rain
    // still has its three plays.
    EXPECT_EQ(entries("BGM_EMERGENCY", "play").size(), 2u);
    EXPECT_EQ(entries("SE_RAIN", "play").size(), 3u);
    for (const auto& e : entries("", "play")) EXPECT_EQ(e.fields.at("loops"), "0") << e.name;
}

TEST_F(GameSoundEngine, AnEffectThatEndedByItselfPlaysOnceWhenStartedAgain) {
    engine().addSE("SE_TWICE", "SE_BUTTON", 0, 2, 1.0);
    master().playSE("SE_TWICE");
    frames(12);
    EXPECT_EQ(entries("SE_BUTTON", "play").size(), 2u);
    EXPECT_FALSE(engine().findSE("SE_TWICE")->isPlay());
    master().playSE("SE_TWICE");
    frames(12);
    // The second start adds one play, not two: 2 + 1 = 3. Repetitions used up by a natural end are
    // not given back by starting again.
    EXPECT_EQ(entries("SE_BUTTON", "play").size(), 3u);
}

TEST_F(GameSoundEngine, ASuspensionByBothSourcesResumesOnlyWhenBothHaveResumed) {
    master().playSE("SE_RAIN");
    master().playSE("SE_THINKING_TIME");
    master().playBGM("BGM_MAIN");
    frames(10);
    master().chudanSEAll();      // the stage pausing its clips
    master().chudanSEAll(true);  // the app going to the background
    master().chudanBGM(true);
    master().chudanBGM(false);
    // Three sounds give three stops although four suspensions were asked for: the second source
    // only adds its hold to sounds already stopped. The effects also leave the cache.
    EXPECT_EQ(entries("", "stop").size(), 3u);
    EXPECT_TRUE(engine().cachedSE().empty());
    frames(10);

    // Only the app's hold is lifted here; the game's remains, so the count of plays stays at
    // three.
    master().rePlaySEAll(true);
    master().rePlayBGM(true);
    EXPECT_EQ(entries("", "play").size(), 3u);

    master().rePlaySEAll();
    master().rePlayBGM(false);
    auto plays = entries("", "play");
    ASSERT_EQ(plays.size(), 6u);
    auto stops = entries("", "stop");
    for (size_t i = 0; i < 3; ++i) {
        // Each resumes from where it was suspended.
        bool found = false;
        for (size_t j = 3; j < 6; ++j)
            if (plays[j].name == stops[i].name) {
                EXPECT_EQ(plays[j].fields.at("at"), stops[i].fields.at("at")) << plays[j].name;
                found = true;
            }
        EXPECT_TRUE(found) << stops[i].name;
    }
    // A resumed effect is not cached until it is started again.
    EXPECT_TRUE(engine().cachedSE().empty());
}

TEST_F(GameSoundEngine, EffectsStayPausedWhileTheAppIsSuspendedEvenWithBothFlagsClear) {
    master().playSE("SE_RAIN");
    master().chudanSEAll(true);
    // This field holds effects back independently of the two source flags. The resume below clears
    // the app's flag yet starts nothing; only the one made after the field is back to 0 produces
    // the second play.
    main->chudanFlg = 1;
    master().rePlaySEAll(true);
    master().playSE("SE_BUTTON");  // refused while suspended
    EXPECT_EQ(entries("", "play").size(), 1u);
    main->chudanFlg = 0;
    master().rePlaySEAll(true);  // the flag was already cleared: this resume goes through
    EXPECT_EQ(entries("SE_RAIN", "play").size(), 2u);
}

TEST_F(GameSoundEngine, ASceneChangeWhileSuspendedByTheGameStopsTheEffectsForGood) {
    master().playSE("SE_RAIN");
    master().playSE("SE_BUTTON");
    frames(8);  // the button has ended; the rain plays on
    master().chudanSEAll();
    // A suspended effect does not count as playing, so the scene change drops it and the resume
    // below finds nothing to restart; the count of plays stays at one.
    master().sm->no_play_del_all();
    master().rePlaySEAll();
    EXPECT_EQ(entries("SE_RAIN", "play").size(), 1u);
    EXPECT_FALSE(engine().findSE("SE_RAIN")->isPlay());
}

TEST_F(GameSoundEngine, ASceneChangeKeepsPlayingSoundsAndDropsTheRest) {
    master().playSE("SE_RAIN");
    master().playSE("SE_BUTTON");
    frames(8);
    master().sm->no_play_del_all();
    EXPECT_EQ(engine().cachedSE(), (std::vector<std::string>{"SE_RAIN"}));
    EXPECT_TRUE(engine().findSE("SE_RAIN")->isPlay());
}

TEST_F(GameSoundEngine, AStartedSuspendedEffectKeepsItsMarkAndTheResumeRestartsItFromThere) {
    master().playSE("SE_RAIN");
    frames(6);
    master().chudanSEAll();
    const std::string pausedAt = entries("SE_RAIN", "stop")[0].fields.at("at");
    // Starting a suspended effect plays it but leaves the suspension's position in place. The
    // resume then makes a third play that jumps to pausedAt, not to the point reached three frames
    // on.
    master().playSE("SE_RAIN");
    frames(3);
    master().rePlaySEAll();
    auto plays = entries("SE_RAIN", "play");
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[2].fields.at("at"), pausedAt);
}

TEST_F(GameSoundEngine, AnUnmuteTakesEffectAtOnceWhateverTheOtherSourceHolds) {
    master().playBGM("BGM_MAIN");
    master().playSE("SE_RAIN");
    engine().mute(false);
    engine().mute(true);
    EXPECT_EQ(engine().findBGM("BGM_MAIN")->soundChannel()->volume(), 0);
    EXPECT_EQ(engine().findSE("SE_RAIN")->soundChannel()->volume(), 0);
    // A start while muted is silent but remembers its level.
    master().playSE("SE_CORRECT");
    EXPECT_EQ(entries("SE_CORRECT", "play")[0].num("vol"), 0);
    frames(3);
    const int64_t t = now();
    engine().unMute(true);
    // The other source still holds its mute, so isMuted stays true even though the volumes have
    // come back.
    EXPECT_TRUE(engine().isMuted());
    auto vols = entries("BGM_MAIN", "volume");
    // One entry is for the first mute and one for the unmute; the second mute changed nothing. The
    // restored level is logged at time t, before another frame has run.
    ASSERT_EQ(vols.size(), 2u);
    EXPECT_EQ(vols[1].ms, t);
    EXPECT_EQ(vols[1].num("vol"), 0.5);
    EXPECT_EQ(engine().findSE("SE_RAIN")->soundChannel()->volume(), 1);
    EXPECT_EQ(engine().findSE("SE_CORRECT")->soundChannel()->volume(), 1);
}

TEST_F(GameSoundEngine, AVolumeChangeWhileMutedIsHeardOnlyFromTheNextStart) {
    master().playSE("SE_RAIN");
    engine().mute(true);
    master().seVol(0.5);
    // Muting remembers the channel's level, here 1, and the unmute puts that back and not the new
    // 0.5. The new level applies from the next repetition, which comes after 1.5 s and so within
    // the two seconds run below.
    engine().unMute(true);
    EXPECT_EQ(engine().findSE("SE_RAIN")->soundChannel()->volume(), 1);
    frames(24 * 2);  // the rain's next play
    EXPECT_EQ(engine().findSE("SE_RAIN")->soundChannel()->volume(), 0.5);
}

TEST_F(GameSoundEngine, AVolumeIsSavedOnTheFpsthFrameAfterTheLastChange) {
    ASSERT_EQ(engine().delayedSaveMax(), 24);
    const int before = store->flushes;
    // A slider dragged through twenty values, one a frame.
    for (int i = 0; i < 20; ++i) {
        // Every change restarts the count of 24 ticks, so the drag causes no flush. The last
        // change is followed by the frame in this loop and 22 more, 23 in all, and the single
        // flush comes on the next one.
        master().bgmVol(0.95 - 0.01 * i);
        frames(1);
    }
    EXPECT_EQ(store->flushes, before);
    frames(22);  // 23 ticks since the last change
    EXPECT_EQ(store->flushes, before);
    frames(1);
    EXPECT_EQ(store->flushes, before + 1);
    frames(48);
    EXPECT_EQ(store->flushes, before + 1);
    EXPECT_DOUBLE_EQ(store->get("bgmVol").toNumber(), master().bgmVol());
}

TEST_F(GameSoundEngine, VolumesAreCutToWholeHundredthsAndClampedAndReadBackSo) {
    struct Case {
        double written, stored;
    };
    // The cut works on the binary product: 0.29 x 100 is 28.999999999999996, which leaves 28 and
    // so 0.28. Values beyond the ends are held at 0 and 1.
    const Case cases[] = {{0.29, 0.28}, {0.57, 0.56}, {0.58, 0.57}, {0.555, 0.55}, {1.5, 1},
                          {-0.2, 0},    {0.5, 0.5},   {1, 1},       {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        master().bgmVol(c.written);
        master().seVol(c.written);
        EXPECT_DOUBLE_EQ(master().bgmVol(), c.stored);
        EXPECT_DOUBLE_EQ(master().seVol(), c.stored);
        // No frame has run, yet the store already holds the value; only the flush waits for the
        // delay.
        EXPECT_DOUBLE_EQ(store->get("bgmVol").toNumber(), c.stored);
        EXPECT_DOUBLE_EQ(store->get("seVol").toNumber(), c.stored);
    }
}

TEST_F(GameSoundEngine, AVolumeChangeReachesAPlayingSoundAtOnce) {
    master().playSE("SE_RAIN");
    master().seVol(0.29);
    auto vols = entries("SE_RAIN", "volume");
    ASSERT_EQ(vols.size(), 1u);
    EXPECT_DOUBLE_EQ(vols[0].num("vol"), 0.28);
}

TEST_F(GameSoundEngine, ATrackThatGotNoChannelIsStillCurrentAndAFadeOutStopsItAtOnce) {
    runtime->sound().setMaxChannels(1);
    master().playSE("SE_RAIN");
    master().playBGM("BGM_MAIN");
    EXPECT_EQ(entries("", "busy").size(), 1u);
    EXPECT_EQ(engine().currentBGMName(), "BGM_MAIN");
    master().playBGM("BGM_MAIN");
    // The track counts as current, so asking for it again does nothing and no second busy entry
    // appears.
    EXPECT_EQ(entries("", "busy").size(), 1u);
    master().stopFadeBGM();
    // With no channel there is nothing to fade, so the track is dropped without waiting for a
    // frame.
    EXPECT_EQ(engine().currentBGMName(), "");
}

TEST_F(GameSoundEngine, RegistrationIgnoresEmptyAndRepeatedNamesAndBoundsTheVolume) {
    engine().addSE("", "SE_BUTTON", 0, 1, 1);
    engine().addSE("SE_BUTTON", "SE_CAMERA", 0, 5, 0.1);
    // Out-of-range values are corrected, not refused: 0 loops become 1, and a volume of 9 is held
    // at 2.5.
    engine().addSE("SE_LOUD", "SE_BUTTON", 0, 0, 9);
    engine().addBGM("SE_BUTTON", "SE_BUTTON", 0, 1, 1);  // the maps are separate
    EXPECT_EQ(engine().findSE("")  , nullptr);
    EXPECT_EQ(engine().findSE("SE_BUTTON")->soundClass(), "SE_BUTTON");
    EXPECT_EQ(engine().findSE("SE_LOUD")->defVol(), 2.5);
    EXPECT_EQ(engine().findSE("SE_LOUD")->loops, 1);
    EXPECT_NE(engine().findBGM("SE_BUTTON"), nullptr);
}

TEST_F(GameSoundEngine, AFadeInAndOutEnvelopeRisesAndFallsWithinEveryPlay) {
    engine().setLoopFedeBGM("BGM_EMERGENCY", 1000);  // 24 s, level 0.3
    MySound* s = engine().findBGM("BGM_EMERGENCY");
    EXPECT_TRUE(s->isName());
    EXPECT_TRUE(s->isLoop());
    // One level per 100 ms: 24 s make 240 steps, with a closing entry at index 240. The 1000 ms
    // fade takes 10 steps, so indexes 5 and 235 both stand halfway, at 0.3 x 5 / 10 = 0.15.
    ASSERT_EQ(s->soundLen(), 240);
    EXPECT_EQ(s->volumeArr[0], 0);
    EXPECT_NEAR(s->volumeArr[5], 0.15, 1e-9);
    EXPECT_NEAR(s->volumeArr[100], 0.3, 1e-9);
    EXPECT_NEAR(s->volumeArr[235], 0.15, 1e-9);
    EXPECT_EQ(s->volumeArr[240], 0);
    master().playBGM("BGM_EMERGENCY");
    frames(24);
    auto vols = entries("BGM_EMERGENCY", "volume");
    ASSERT_FALSE(vols.empty());
    EXPECT_NEAR(vols.back().num("vol"), 0.3, 1e-9);
    EXPECT_EQ(entries("BGM_EMERGENCY", "play")[0].num("vol"), 0);
}

}  // namespace
