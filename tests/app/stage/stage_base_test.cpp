// The stage base: the pause and resume of a stage's clips, clip services, sound and cue
// labels, the shake, the ending services and the check of the names a stage requires.
#include <gtest/gtest.h>

#include <algorithm>

#include "lib/SoundMaster.h"
#include "rt/sys/log.h"
#include "stage_env.h"

namespace stagetest {
namespace {

using Clips = std::vector<rt::MovieClipPtr>;

bool logged(const std::string& text) { return rt::LogSink::current()->contains(text); }

TEST_F(StageEnv, PauseSweepsTwiceThenResumesEverythingInStopOrder) {
    auto s = probe();
    auto a = s->clip("anim_a"), inner = s->clip("anim_a.anim_inner"), b = s->clip("anim_b");
    auto still = s->clip("anim_still");
    s->setStartAnim(a);
    s->setStopAnim(b, true);
    s->setStopAnim(still, true);
    main->soundMaster->playSE("SE_RAIN");
    frames(1);

    s->mcAllStop();
    EXPECT_EQ(s->allStopFlg(), 1);
    EXPECT_EQ(s->moveAnimClips(), (Clips{a, inner}));
    EXPECT_FALSE(a->isPlaying() || inner->isPlaying());
    EXPECT_EQ(soundLines("stop SE_RAIN"), 1);

    // Something started while paused is caught by the second sweep; a third changes nothing.
    b->play();
    s->mcAllStop();
    EXPECT_EQ(s->allStopFlg(), 2);
    s->mcAllStop();
    EXPECT_EQ(s->allStopFlg(), 2);
    EXPECT_EQ(s->moveAnimClips(), (Clips{a, inner, b}));
    EXPECT_EQ(soundLines("stop SE_RAIN"), 1);

    const int aFrame = a->currentFrame();
    frames(3);
    EXPECT_EQ(a->currentFrame(), aFrame);

    s->mcMove();
    EXPECT_EQ(s->allStopFlg(), 0);
    EXPECT_TRUE(s->moveAnimClips().empty());
    EXPECT_TRUE(a->isPlaying() && inner->isPlaying() && b->isPlaying());
    // A registered clip that stood still at the pause stands still after it.
    EXPECT_FALSE(still->isPlaying());
    EXPECT_EQ(soundLines("play SE_RAIN"), 2);

    // Without a pause, resuming touches nothing.
    s->mcMove();
    EXPECT_EQ(soundLines("play SE_RAIN"), 2);
}

TEST_F(StageEnv, ComingBackToTheForegroundWhilePausedSuspendsTheEffectsAgain) {
    auto s = probe();
    s->onActivate();
    main->soundMaster->playSE("SE_RAIN");
    EXPECT_EQ(soundLines("stop SE_RAIN"), 0);
    s->mcAllStop();
    main->soundMaster->rePlaySEAll(false);  // something else let them play on
    s->onActivate();
    EXPECT_EQ(soundLines("stop SE_RAIN"), 2);
}

TEST_F(StageEnv, OneFrameClipsAreOnlyShownOrHiddenAndNeverRegistered) {
    auto s = probe();
    auto one = s->clip("mc_one");
    s->setStartAnim(one, false);
    EXPECT_FALSE(one->visible());
    EXPECT_FALSE(one->mouseEnabled());
    s->setStopAnim(one, true);
    EXPECT_TRUE(one->visible());
    EXPECT_TRUE(s->animClips().empty());
    s->setStartAnim(nullptr);
    s->startAnim(nullptr);
    s->stopAnim(nullptr, 3);
    EXPECT_TRUE(s->animClips().empty());
}

TEST_F(StageEnv, StartAnimGoesToTheStartLabelOrPlaysOnFromWhereTheClipStands) {
    auto s = probe();
    auto cue = s->clip("anim_cue"), b = s->clip("anim_b");
    cue->gotoAndStop(5);
    b->gotoAndStop(7);
    s->stopAnim(cue);
    EXPECT_FALSE(cue->visible());
    s->startAnim(cue);
    s->startAnim(b);
    EXPECT_TRUE(cue->visible());
    EXPECT_EQ(cue->currentFrame(), 1);
    EXPECT_TRUE(cue->isPlaying());
    EXPECT_EQ(b->currentFrame(), 7);
    EXPECT_TRUE(b->isPlaying());
    // startAnim does not register; stopAnim with a frame stops there.
    EXPECT_TRUE(s->animClips().empty());
    s->stopAnim(b, 2);
    EXPECT_EQ(b->currentFrame(), 2);
    EXPECT_FALSE(b->isPlaying());
}

TEST_F(StageEnv, SoundLabelsLoseOneTrailingDuplicateSuffix) {
    struct Case {
        const char* label;
        const char* sound;
    };
    const Case cases[] = {
        {"SE_REACTION", "SE_REACTION"},     {"SE_REACTION_2", "SE_REACTION"}, {"SE_REACTION_10", "SE_REACTION"},
        {"SE_REACTION_11", "SE_REACTION_11"}, {"SE_REACTION_0", "SE_REACTION_0"}, {"SE_A_1_2", "SE_A_1"},
        {"FADE_START", ""},                  {"", ""},                         {"ANIM_START", ""},
    };
    auto s = probe();
    for (const auto& c : cases) EXPECT_EQ(ProbeStage::soundNameOfLabel(c.label), c.sound) << c.label;
    s->playSe("SE_BUTTON_10");
    s->playSe("HIDE_SH");
    s->playSe("SE_NO_SUCH_SOUND_3");
    EXPECT_EQ(soundLines("play SE_BUTTON"), 1);
    EXPECT_EQ(soundLines("play"), 1);
}

TEST_F(StageEnv, ACueLabelActsOnceOnArrivalNotWhileTheClipRestsOrAfterAPause) {
    auto s = probe();
    auto cue = s->clip("anim_cue");
    s->setStopAnim(cue);
    s->startAnim(cue);
    std::vector<std::string> seen;
    for (int f = 0; f < 10; ++f) {
        frames(1);
        seen.push_back(s->frameLabel(cue));
        if (f == 2) {
            // Asked twice in one frame: the same answer; then a dialog pauses the stage on that frame.
            EXPECT_EQ(s->frameLabel(cue), "SE_BUTTON_2");
            s->mcAllStop();
        }
        if (f == 4) s->mcMove();
    }
    // The new clip shows frame 1 on the first pass, reaches the cue on frame 3, stands
    // there paused, then plays on to its last frame and rests.
    const std::vector<std::string> expected = {"ANIM_START", "", "SE_BUTTON_2", "", "", "", "", "", "", ""};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(cue->currentFrame(), 6);
    // Started again, it cues again.
    s->startAnim(cue);
    frames(2);
    EXPECT_EQ(s->frameLabel(cue), "SE_BUTTON_2");
}

TEST_F(StageEnv, AWatchedClipSoundsItsCueOnceAndEndsOnItsLastFrame) {
    auto s = probe();
    auto cue = s->clip("anim_cue");
    s->setStopAnim(cue);
    s->startAnim(cue);
    std::vector<int> ended;
    for (int f = 1; f <= 8; ++f) {
        frames(1);
        if (s->watchClip(cue)) ended.push_back(cue->currentFrame());
    }
    EXPECT_EQ(soundLines("play SE_BUTTON"), 1);
    // Resting on its last frame, it stays ended.
    EXPECT_EQ(ended, (std::vector<int>{6, 6, 6}));
    EXPECT_FALSE(s->watchClip(nullptr));
}

TEST_F(StageEnv, AShakeRunsSixPointsAndEndsWhereItBegan) {
    auto s = probe();
    s->setPosition(-640, 0);
    s->startShakeScreen();
    ASSERT_TRUE(s->isScreenShake());
    std::vector<rt::Point> path;
    for (int i = 0; i < 6; ++i) {
        s->shakeAnimEnterFrame();
        path.push_back({s->x(), s->y()});
    }
    EXPECT_FALSE(s->isScreenShake());
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(path[i].x, -640 + STAGE_BASE::screenShakeXs[i]);
        EXPECT_DOUBLE_EQ(path[i].y, STAGE_BASE::screenShakeYs[i]);
    }
    EXPECT_DOUBLE_EQ(s->x(), -640);
    EXPECT_DOUBLE_EQ(s->y(), 0);
    s->shakeAnimEnterFrame();
    EXPECT_DOUBLE_EQ(s->x(), -640);

    // Looping: a second start keeps the first origin; a stop mid-way puts the stage back.
    s->enableShakeAnimLoop();
    s->startShakeScreen();
    for (int i = 0; i < 8; ++i) s->shakeAnimEnterFrame();
    EXPECT_TRUE(s->isScreenShake());
    s->startShakeScreen();
    s->shakeAnimEnterFrame();
    s->stopShakeAnim();
    EXPECT_FALSE(s->isScreenShake());
    EXPECT_EQ(s->isShakeLoop, 0);
    EXPECT_DOUBLE_EQ(s->x(), -640);
    EXPECT_DOUBLE_EQ(s->y(), 0);
    s->stopShakeAnim();
    EXPECT_DOUBLE_EQ(s->x(), -640);
}

TEST_F(StageEnv, TheEndingServicesSetTheEndTagTheBarAndTheArrows) {
    auto s = probe();
    s->gotoResult(ConstantTag::RESULT_BAD, 3);
    EXPECT_EQ(s->endTag, "BAD3");
    EXPECT_EQ(s->animStat, STAGE_BASE::STAT_RESULT);
    s->gotoResult(ConstantTag::RESULT_GOOD);
    EXPECT_EQ(s->endTag, "GOOD1");
    s->endFooterDown();
    EXPECT_EQ(s->footerCheckFlg, ConstantTag::FOOTER_DOWN);
    EXPECT_EQ(s->moveButtonActivateCheckFlg & ConstantTag::MOVE_BUTTON_ALL_HIDE, ConstantTag::MOVE_BUTTON_ALL_HIDE);
}

TEST_F(StageEnv, APhotoHidesItsPiecesAndGivesBackWhatEachShowed) {
    auto s = probe();
    auto shown = s->clip("anim_a"), hidden = s->clip("anim_b"), twice = s->clip("mc_one");
    hidden->setVisible(false);
    s->hideForPhoto(shown);
    s->hideForPhoto(hidden);
    // The same piece named twice (one clip in two roles) still ends as it was at first.
    s->hideForPhoto(twice);
    s->hideForPhoto(twice);
    s->hideForPhoto(nullptr);
    EXPECT_FALSE(shown->visible() || hidden->visible() || twice->visible());
    s->restoreAfterPhoto();
    EXPECT_TRUE(shown->visible());
    EXPECT_FALSE(hidden->visible());
    EXPECT_TRUE(twice->visible());
    // Restored once: a later photo starts from what the story shows then.
    shown->setVisible(false);
    s->restoreAfterPhoto();
    EXPECT_FALSE(shown->visible());
}

TEST_F(StageEnv, StatesRememberTheOneBeforeAndAPanReturnsToIt) {
    auto s = probe();
    EXPECT_EQ(s->animStat, STAGE_BASE::STAT_RECEPTION);
    EXPECT_EQ(s->oldAnimStat, 0);
    s->statDelayCnt = 9;
    s->changeAnimStat(STAGE_BASE::STAT_RECEPTION);
    EXPECT_EQ(s->oldAnimStat, STAGE_BASE::STAT_RECEPTION);
    EXPECT_EQ(s->statDelayCnt, 0);
    // An ending entered in the frame a pan was asked for: the pan ends in the ending.
    s->changeAnimStat(201);
    s->cameraRightMoveNotice();
    EXPECT_EQ(s->animStat, STAGE_BASE::STAT_CAMERA_MOVE);
    s->cameraMoveEnd();
    EXPECT_EQ(s->animStat, 201);
    // A fade needs the fade picture.
    s->fadeStart();
    EXPECT_EQ(s->animStat, 201);
    s->fadeMC = s->clip("mc_fade");
    s->fadeMC->setVisible(false);
    s->fadeStart();
    EXPECT_EQ(s->animStat, STAGE_BASE::STAT_FADE_IN);
    EXPECT_EQ(s->oldAnimStat, 201);
    EXPECT_TRUE(s->fadeMC->visible());
    EXPECT_DOUBLE_EQ(s->fadeMC->alpha(), 0);
}

TEST_F(StageEnv, TheFadePhasesLastTwentyStepsAndAnOpaqueSecondEach) {
    auto s = probe();
    s->fadeMC = s->clip("mc_fade");
    s->fadeStart();
    const int fps = main->fps;
    // Calls until a phase reports its end (the ending call included).
    auto callsUntil = [](auto step) {
        int n = 1;
        while (!step() && n < 1000) ++n;
        return n;
    };
    // Twenty steps to opaque; the frame that reached it is the first of the fps held.
    EXPECT_EQ(callsUntil([&] { return s->fadeInStep(); }), 20 + fps - 1);
    EXPECT_DOUBLE_EQ(s->fadeMC->alpha(), 1);
    EXPECT_EQ(s->statDelayCnt, 0);
    EXPECT_EQ(callsUntil([&] { return s->fadeDelayStep(); }), fps);
    EXPECT_TRUE(s->fadeMC->visible());
    EXPECT_EQ(callsUntil([&] { return s->fadeOutStep(); }), 20);
    EXPECT_FALSE(s->fadeMC->visible());
    EXPECT_DOUBLE_EQ(s->fadeMC->alpha(), 1);
    EXPECT_EQ(s->statDelayCnt, 0);
}

TEST_F(StageEnv, CardReservationsWithinTheStagesRowsAndNoneBeyond) {
    auto s = probe();
    Pro& pro = *main->pro;
    const int cards = main->dataTables->getStickerNum(s->stageNo);
    ASSERT_GT(cards, 1);
    pro.stickersReset();
    s->addReservationCard(ConstantTag::STICKER_GOOD);
    s->addReservationCard(2);
    s->addReservationCard(2);
    EXPECT_EQ(pro.resultStickers,
              (std::vector<int>{pro.getStickerSeiriNo(ConstantTag::STICKER_GOOD), pro.getStickerSeiriNo(2)}));
    for (int bad : {0, cards + 1, ConstantTag::MAX_ONE_STAGE_STICKER + 1}) {
        s->addReservationCard(bad);
        EXPECT_TRUE(logged("addReservationCard() @ STAGE_PROBE にカード " + std::to_string(bad) + " はありません")) << bad;
    }
    EXPECT_EQ(pro.resultStickers.size(), 2u);
}

TEST_F(StageEnv, AStageSceneWithoutARequiredChildOrWithAnEmptyOneIsRefused) {
    EXPECT_NO_THROW(ProbeStage({"anim_a", "anim_a.anim_inner", "mc_fade"}));
    try {
        ProbeStage({"anim_a", "hitArea_useKeyDoor"});
        FAIL() << "a missing child was accepted";
    } catch (const rt::AssetError& e) {
        EXPECT_STREQ(e.what(), "symbol STAGE_PROBE has no child hitArea_useKeyDoor");
    }
    try {
        ProbeStage({"mc_empty"});
        FAIL() << "an empty child was accepted";
    } catch (const StageLoadError& e) {
        EXPECT_STREQ(e.what(), "symbol STAGE_PROBE: the child mc_empty has no size");
    }
    EXPECT_THROW(ProbeStage({}, "STAGE_NOWHERE"), rt::AssetError);
}

TEST_F(StageEnv, RemovalLeavesNothingBehind) {
    auto s = probe();
    s->setStartAnim(s->clip("anim_a"));
    s->fadeMC = s->clip("mc_fade");
    s->mcAllStop();
    s->remove();
    EXPECT_EQ(s->numChildren(), 0);
    EXPECT_TRUE(s->animClips().empty());
    EXPECT_TRUE(s->moveAnimClips().empty());
    EXPECT_FALSE(s->fadeMC);
}

}  // namespace
}  // namespace stagetest
