#pragma once
// The signboard that opens every play: stage number, title and icon. While it runs the
// game scene does nothing else; when it begins to fade it reports, once, that the stage
// may start its opening animations. A retry skips it.
#include <memory>
#include <string>
#include <vector>

#include "rt/core/symbol_clip.h"

namespace rt {
class Bitmap;
class TextField;
}  // namespace rt

class StageCutIn : public rt::SymbolClip {
public:
    static constexpr const char* CLASS_NAME = "StageCutIn";
    static std::vector<std::string> requiredNames() { return {"anim_kanban", "anim_kanban.mc_stageNo.txt_stageNo", "anim_kanban.mc_stageIcon", "anim_kanban.mc_stageTitle.txt_title"}; }
    static constexpr int CUT_IN_END = 0;
    static constexpr int CUT_IN_DISP_DELAY = 1;
    static constexpr int CUT_IN_ANIM = 2;
    static constexpr int CUT_IN_AFTER_DISP_DELAY = 3;
    static constexpr int CUT_IN_FADE_OUT = 4;

    StageCutIn();
    void init(int stageNo);
    void enterFrame();
    bool isCutIn() const { return cutInAnim > CUT_IN_END; }
    bool isAdvanceMoveAnim() const { return advanceMoveAnim_ == 1; }
    void resetAdvanceMoveAnim() { advanceMoveAnim_ = 0; }
    void remove();

    void startCutInDelay();
    void startCutIn();
    void startAfterDispDelay();
    void startAnimFadeOut();
    void endCutIn();

    int cutInAnim = CUT_IN_END;
    int animDelayCnt = 0;
    double fadeSpeed = 0;
    int afterDispCntMax = 0;

private:
    rt::MovieClipPtr kanban_;
    std::shared_ptr<rt::TextField> stageNoTxt_, titleTxt_;
    std::shared_ptr<rt::DisplayObjectContainer> iconHolder_;
    std::shared_ptr<rt::Bitmap> stageIconBmp_;
    int advanceMoveAnim_ = 0;
};
