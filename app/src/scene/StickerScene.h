#pragma once
// The card album: every card in album order on pages of 12 cells, a counter, the
// complete mark, two page arrows and a page slider. A tapped cell opens the card
// viewer on that card; the viewer's share button opens the share dialog above it.
// Pointer handlers only store codes and points; the per-frame loop acts on them.
#include <memory>
#include <string>
#include <vector>

#include "rt/geom.h"
#include "src/scene/SceneBase.h"

namespace rt {
class TextField;
}
class InfoPop;
class SharePop;
class StickerPop;
class StickerListMC;

class StickerScene : public SceneBase {
public:
    static constexpr const char* CLASS_NAME = "StickerScene";
    static constexpr int BUTTON_LEFT = 1, BUTTON_RIGHT = 2, BUTTON_BACK = 3;
    static constexpr int SLIDER_DOWN = 1, SLIDER_UP = 2, SLIDER_MOVE = 3;
    // The horizontal offset from which a page slides in for an arrow.
    static constexpr double PAGE_SHIFT = 760;
    // The counter's y when the complete mark shows.
    static constexpr double COMP_Y = 187;
    static std::vector<std::string> requiredNames() {
        return {"mc_header.button_back", "button_left.mc_notClear", "button_right.mc_notClear",
                "mc_pageContainer.mc_dummyStickerList", "mc_collectionRate.txt_stickerMax",
                "mc_collectionRate.txt_stickerPossession", "mc_compExplanatoryText", "mc_complete", "mc_slider",
                "mc_sliderHitArea", "mc_scrollButton", "mc_per.text_per"};
    }

    StickerScene();

    void _start() override;
    void _delete() override;
    // The back key: the question whether to return to the stage select, on top of the
    // viewer or the share dialog when one is open.
    void keyDown();

    int pageNo = 1;
    int listMax = 0;
    int pageJumpFlg = 0;
    StickerListMC* page(int no) const;
    StickerPop* viewer() const { return stickerPop_.get(); }

    std::shared_ptr<InfoPop> infoPop;
    std::shared_ptr<SharePop> sharePop;

protected:
    void play_loop() override;

private:
    bool runDialogs();
    void stepSlide();
    void startSlide(int to, double fromX);
    void pageMove(int request);
    void pageJump(int to);
    void sliderInput(int code);
    void scrollButtonPosCorrection(bool sound);
    void instantlyScrollButtonMove();
    double spacing() const;
    void showArrows();

    std::vector<std::shared_ptr<StickerListMC>> pages_;  // page p at index p − 1
    std::shared_ptr<StickerPop> stickerPop_;
    std::shared_ptr<rt::DisplayObjectContainer> left_, right_, back_, pageContainer_, slider_, knob_, per_;
    std::shared_ptr<rt::DisplayObject> hitArea_;
    std::shared_ptr<rt::TextField> perText_;
    double defaultPageX = 0, defaultPageY = 0;
    int moveFlg = 0, moveFlgOld = 0;
    double moveSpeedX = 0;
    int pageMoveFlg = 0;
    int sliderInputFlg = 0;
    // A release since the previous frame: it ends a drag even when a later press took
    // `sliderInputFlg`, a dialog is open or a slide runs.
    bool sliderReleased_ = false;
    int useSliderFlg = 0;
    rt::Point touch_{0, 0};
};
