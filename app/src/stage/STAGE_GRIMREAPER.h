#pragma once
// Stage 4, the grim reaper: the hero sleeps while a reaper comes for his soul. Every
// curtain tap, pick-up and use of an item costs one step of the reaper; its fourth step
// brings it to the bed and it takes the soul (BAD), unless a balloon with a drawn face is
// tied to the hero: the reaper takes the balloon home instead and the hero wakes up in the
// morning (GOOD, through a fade). Tapping the hero wakes him, and he faints as the reaper
// takes his soul (BAD).
//
// The reaper and the soul stay off the in-game photo: the photo hooks hide their clips for
// the capture and give each back the visibility it had.
#include <string>
#include <vector>

#include "src/stage/base/STAGE_BASE.h"
#include "src/stage/base/StageSceneRules.h"

class STAGE_GRIMREAPER : public STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_GRIMREAPER";
    static std::vector<std::string> requiredNames();
    static StageScene::Rules sceneRules();

    static constexpr int STAT_BALLOON_GRAFFITI = 1;
    static constexpr int STAT_SH_GRAFFITI = 2;
    static constexpr int STAT_GRIM_MOVE = 3;
    static constexpr int STAT_GRIM_DELAY = 4;
    static constexpr int STAT_BALLOON_GRAFFITI_B = 10;
    static constexpr int STAT_GRIM_CLEAR_DELAY = 40;
    static constexpr int STAT_END_SOUL_TAKE_OUT = 101;
    static constexpr int STAT_END_BALLOON_TAKE_OUT = 201;
    static constexpr int STAT_END_WAKE_UP = 202;

    static constexpr int ITEM_BALLOON = 1;
    static constexpr int ITEM_PEN = 2;
    static constexpr int ITEM_BALLOON_GRAFFITI = 3;

    static constexpr int TAP_CURTAIN = 1;
    static constexpr int TAP_SH = 2;
    static constexpr int TAP_ITEM_BALLOON = 11;
    static constexpr int TAP_ITEM_PEN = 12;

    static constexpr int RESULT_TAKE_OUT_DONT_NOTICE = 1;
    static constexpr int RESULT_TAKE_OUT_DONT_NOTICE_REMAINING_STRINGS = 2;
    static constexpr int RESULT_TAKE_OUT_DONT_NOTICE_GRAFFITI = 3;
    static constexpr int RESULT_TAKE_OUT_FAINTING = 4;
    static constexpr int RESULT_TAKE_OUT_FAINTING_GRAFFITI = 5;

    static constexpr int CURTAIN_CLOSE = 1;
    static constexpr int CURTAIN_OPEN = 2;
    static constexpr int MAX_GRIM_CLOSENESS = 3;

    STAGE_GRIMREAPER();

    void init() override;
    void playLoop() override { runFrame(); }
    void callBackItemGet(int itemNo) override;
    void startCameraProcess() override;
    void remove() override;

    // ---- play state (public: read by tests and the headless checks) ----
    int grimCloseness = -1;  // -1 at the start, 3 at the bed
    int grimDelay = 0;
    int shTiedBalloon = 0;   // 0, ITEM_BALLOON or ITEM_BALLOON_GRAFFITI
    int isBalloonGraffiti = 0;
    int isShGraffiti = 0;
    int isShFainted = 0;
    int isGrimWarp = 0;

private:
    static const StageChild<STAGE_GRIMREAPER> kChildren[];
    // The reaper's steps to the bed (0..3) and its vanishings from where it stands (-1..2).
    static rt::MovieClipPtr STAGE_GRIMREAPER::* const kGrimMoves[4];
    static rt::MovieClipPtr STAGE_GRIMREAPER::* const kGrimWarps[4];
    // The n-th clip of a series (nullptr beyond it).
    rt::MovieClipPtr ofSeries(rt::MovieClipPtr STAGE_GRIMREAPER::* const (&series)[4], int n) const;

    void onTap(int tap) override;
    bool onDrop(ItemMC& item) override;
    void stateStep(int state) override;
    // One step nearer the bed, at once or `delay` frames later.
    void grimMove(int delay = 0);
    // Straight to the bed (the drawn balloon tied to the hero), at once or `delay` frames later.
    void clearGrimMove(int delay = 0);
    void grimArrival();
    void startFaint();
    // The three clips of a soul take-out: the main one (hero, sounds, cues), the reaper, the soul.
    void startSoulTakeOut(const rt::MovieClipPtr& ending, const rt::MovieClipPtr& grim, const rt::MovieClipPtr& soul,
                          int result, int card);
    void soulTakeOutLoop();
    void balloonTakeOutLoop();
    void onFadeDelayEnd(int from) override;

    rt::MovieClipPtr dispGrim;
    rt::MovieClipPtr dispTiedBalloon;
    rt::MovieClipPtr soulTakeOutEndAnim, soulTakeOutEndAnimGrim, soulTakeOutEndAnimSoul;

    rt::MovieClipPtr bed, curtain, itemBalloon, itemPen, balloonGraffitiFace, tiedBalloon, tiedBalloonGraffiti,
        remainingStrings, endBg;
    rt::MovieClipPtr shGraffiti, effectSleep, faintBeard, balloonGraffiti, balloonGraffitiB, balloonFlyAway,
        balloonFlyAwayNoStrings;
    rt::MovieClipPtr grimMove0, grimMove1, grimMove2, grimMove3, grimWarpM1, grimWarp0, grimWarp1, grimWarp2;
    rt::MovieClipPtr endTakeHomeBalloon, endTakeHomeBalloonGrim, endWakeUp;
    rt::MovieClipPtr endDontNotice, endDontNoticeGrim, endDontNoticeSoul, endFaceGraffiti, endFaceGraffitiGrim,
        endFaceGraffitiSoul, endFaint, endFaintGrim, endFaintSoul;
    rt::DisplayObjectPtr hitItemBalloon, hitItemPen, usePenBalloon, useItemSh, usePen;
};
