#pragma once
// The card viewer: one card large, paged left and right through a list of album
// numbers. An owned card shows in a card view (with share), a card not owned in a hint
// view (with go-to-stage outside result mode). Requests reach the owner through
// moveNo (the card just paged to) and openShareFlg (the card to share).
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "src/pop/BasePop.h"

class StickerFrameBase;
class StickerFrameMC;
class HintFrameMC;

class StickerPop : public BasePop {
public:
    static constexpr const char* CLASS_NAME = "StickerPop";
    static constexpr int BUTTON_LEFT = 1, BUTTON_RIGHT = 2, BUTTON_SHARE = 3, BUTTON_GOTO_STAGE = 4;
    static constexpr int MOVE_LEFT = 1, MOVE_RIGHT = 2;
    static constexpr double SLIDE_DISTANCE = 690;
    static constexpr int BG_SHORT = 1, BG_LONG = 2;
    static constexpr int GOTO_BUTTON_PUSHABLE = 1, GOTO_BUTTON_CANTPUSH = 2;
    static std::vector<std::string> requiredNames() {
        return {"mc_bg",
                "mc_closeHitArea",
                "mc_dummy",
                "mc_dialog.button_left",
                "mc_dialog.button_right",
                "mc_dialog.button_share",
                "mc_dialog.button_gotoStage",
                "mc_dialog.mc_frameCenter",
                "mc_dialog.mc_frameNext",
                "mc_dialog.mc_hintCenter",
                "mc_dialog.mc_hintNext"};
    }

    StickerPop();
    // With a list: those cards, and the cards first earned in this play marked NEW.
    // Without: every card in album order.
    void setStickers(const std::vector<int>* list = nullptr);
    void enableResultMode() { isResultMode = 1; }
    void popOpen(int no);
    bool playLoop();
    void remove() override;

    int moveNo = 0;
    int openShareFlg = 0;

    const std::vector<int>& stickerNos() const { return stickerNos_; }
    int stickerIndex() const { return stickerIndex_; }
    StickerFrameBase* centerMC() const { return centerMC_; }
    bool isSliding() const { return moveFlg != 0; }

private:
    void setArrows();
    void checkNew(StickerFrameBase& view);
    void dispGotoStageButton(int stageNo);
    void setMoveDialog(int no);
    void setMoveEndDialog();
    bool owned(int no) const;
    std::array<StickerFrameBase*, 4> views() const;

    std::vector<int> stickerNos_;  // position p of the list at index p − 1
    int stickerIndex_ = 1;
    std::set<int> newStickerNos_;
    bool hasNewSet_ = false;
    StickerFrameBase* centerMC_ = nullptr;
    StickerFrameBase* nextMC_ = nullptr;
    int moveFlg = 0, moveCnt = 0, moveCntMax = 0;
    double moveSpeedX = 0;
    int isResultMode = 0;
    double moveButtonDefaultY = 0;
    std::shared_ptr<rt::MovieClip> bg_, gotoStage_;
    std::shared_ptr<rt::DisplayObjectContainer> left_, right_, share_, closeArea_;
    std::shared_ptr<StickerFrameMC> frameCenter_, frameNext_;
    std::shared_ptr<HintFrameMC> hintCenter_, hintNext_;
};
