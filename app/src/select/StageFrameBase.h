#pragma once
// A stage tile of the select pages: the stage's picture, number, title and card strip,
// and its progress (locked, opening pending, open, cleared). It plays the opening flip
// and the clear stamp that the page starts, each moving the stage's state at once, and
// pulses while selected. A press and release on it reports its stage number; what a tap
// then does is the scene's decision. Every operation but remove() does nothing until
// setStageInit() has bound the tile to a stage of the table.
#include <memory>
#include <string>
#include <vector>

#include "rt/core/symbol_clip.h"
#include "rt/geom.h"

namespace rt {
class Bitmap;
}
class CardAcquisitionInfo;

class StageFrameBase : public rt::SymbolClip {
public:
    static constexpr double KAIHO_LIGHTNESS = 0;
    static constexpr double MIKAIHO_LIGHTNESS = -0.5;
    static constexpr double TOUCH_LIGHTNESS = -0.3;
    static constexpr int STAGE_FRAME_CHANGE_BORDER = 10;
    static constexpr int FRAME_BMP_ANIM_1 = 1;
    static constexpr int FRAME_BMP_ANIM_2 = 2;
    static constexpr int FRAME_BMP_EXTRA_CLEAR_ANIM_1 = 3;
    static constexpr int FRAME_BMP_EXTRA_CLEAR_ANIM_2 = 4;
    static constexpr int CLEAR_ANIM_FRAMES = 19;
    static constexpr int CLEAR_SE_FRAME = 18;

    static std::vector<std::string> requiredNames() {
        return {"mc_stageNo",   "mc_stageNo.txt_no", "mc_stageTitle", "mc_stageTitle.txt_title",
                "mc_stageTitle.mc_stageTitleFrame",  "mc_clearMark",  "mc_notClear",
                "anim_newMark", "mc_selectFrame",    "hitArea_touch", "mc_frame"};
    }

    explicit StageFrameBase(const std::string& symbol, const std::vector<std::string>& required = requiredNames());

    virtual void setStageInit(int no);
    virtual void play_loop();
    void startSelectAnim();
    void stopSelectAnim();
    virtual void startClearAnim();
    virtual void startKaihoAnim();
    bool touchDown(rt::Point stagePoint);
    void touchMove(rt::Point stagePoint);
    void touchUp(rt::Point stagePoint);
    virtual void remove();

    bool isClearAnim() const { return clearAnimActive > 0; }
    bool isKaihoAnim() const { return releaseActive_ > 0; }
    bool isSelectAnimActive() const { return selectActive_ > 0; }
    bool isActive() const { return active_ > 0; }
    int stageNo() const { return _stageNo; }
    int pictureIndex() const { return stageFrameBmpIdx; }

    // Stage number of the last completed tap; the page reads and clears it.
    int selectNotifi = 0;

protected:
    void changeStageBmp(int idx);
    void stageFrameAnimLoop();
    void dispAfterReleaseAnimation();
    // The stamp itself (the variants run their frame change first).
    void beginClearStamp();
    bool tappable() const { return mouseEnabled() && mouseChildren(); }
    static void lightness(rt::DisplayObject& o, double l);

    int clearAnimActive = 0;
    int _stageNo = 0;
    std::string stageTag;
    int stageFrameBmpIdx = FRAME_BMP_ANIM_1;

private:
    void clearStep();
    void releaseStep();
    void selectStep();

    int active_ = 0;
    int selectActive_ = 0, selectStep_ = 0;
    int clearStep_ = 0;
    int releaseActive_ = 0, releaseCnt_ = 0, releaseLimit_ = 24;
    int frameAnimActive_ = 0, frameAnimCnt_ = 0;
    int pressed_ = 0;
    std::shared_ptr<rt::DisplayObjectContainer> stageNoMc_, titleMc_, clearMark_, notClear_, selectFrame_, hitArea_,
        frame_;
    std::shared_ptr<rt::MovieClip> newMark_;
    std::shared_ptr<rt::Bitmap> bmp_;
    std::shared_ptr<CardAcquisitionInfo> cardFrame_;
};
