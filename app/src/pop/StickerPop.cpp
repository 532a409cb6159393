/*
 * Pages through a list of cards using four views: a centre and a next view for owned cards, and
 * the same pair for hints. A page turn fills a next view, slides it in while the centre one slides
 * out, then copies its card into the centre view of the same kind, which frees the next view for
 * another turn. setStickers() belongs before popOpen(), which looks the card up in the list to set
 * the page position and the arrows.
 */
#include "src/pop/StickerPop.h"

#include <algorithm>

#include "Main.h"
#include "Tables.h"
#include "lib/ConstantTag.h"
#include "lib/Pro.h"
#include "src/scene/GameScene.h"
#include "src/sticker/HintFrameMC.h"
#include "src/sticker/StickerFrameMC.h"
#include "system/AdManager.h"
#include "system/MyClickManager.h"
#include "system/SceneController.h"
#include "tessary/utility/McUtil.h"

StickerPop::StickerPop() : BasePop(CLASS_NAME, requiredNames()) {
    bg_ = requiredChild<rt::MovieClip>("mc_bg");
    closeArea_ = requiredChild<rt::DisplayObjectContainer>("mc_closeHitArea");
    left_ = part("button_left");
    right_ = part("button_right");
    share_ = part("button_share");
    gotoStage_ = part<rt::MovieClip>("button_gotoStage");
    frameCenter_ = part<StickerFrameMC>("mc_frameCenter");
    frameNext_ = part<StickerFrameMC>("mc_frameNext");
    hintCenter_ = part<HintFrameMC>("mc_hintCenter");
    hintNext_ = part<HintFrameMC>("mc_hintNext");
    if (!frameCenter_ || !frameNext_ || !hintCenter_ || !hintNext_ || !gotoStage_)
        throw rt::AssetError(CLASS_NAME, "mc_dialog card and hint views");
    addButton(left_, BUTTON_LEFT);
    addButton(right_, BUTTON_RIGHT);
    addButton(share_, BUTTON_SHARE);
    addButton(gotoStage_, BUTTON_GOTO_STAGE);
    main->myClickManager->addEventListener(closeArea_, [this](rt::MouseEvent&) { buttonFlg = BUTTON_CLOSE; });
    // A slide lasts 0.3 seconds, counted in frames: 18 at 60 frames per second.
    moveCntMax = int(main->fps * 0.3);
    // The drawn height is kept because popOpen() moves the arrows to 0 for a hint in result mode
    // and must be able to put them back.
    moveButtonDefaultY = left_->y();
    stickerNos_.reserve(size_t(std::max(0, main->dataTables->getStickerMax())));
}

void StickerPop::setStickers(const std::vector<int>* list) {
    stickerNos_.clear();
    // A negative count would become a huge size_t, hence the floor of 0. A longer list is cut to
    // this many cards.
    const size_t room = size_t(std::max(0, main->dataTables->getStickerMax()));
    if (list) {
        for (int n : *list)
            if (stickerNos_.size() < room) stickerNos_.push_back(n);
        // A copy, so cards earned after this call are not marked until the list is set again.
        newStickerNos_ = std::set<int>(main->pro->resultStickers.begin(), main->pro->resultStickers.end());
        hasNewSet_ = true;
    } else {
        for (int n = 1; n <= int(room); ++n) stickerNos_.push_back(n);
    }
}

std::array<StickerFrameBase*, 4> StickerPop::views() const {
    return {frameCenter_.get(), frameNext_.get(), hintCenter_.get(), hintNext_.get()};
}

// Just this one state counts as owned; a card in another state is shown as a hint.
bool StickerPop::owned(int no) const { return main->pro->getStickerStat(no) == ConstantTag::STICKER_STEP_KAIHO; }

void StickerPop::checkNew(StickerFrameBase& view) {
    if (hasNewSet_ && newStickerNos_.count(view.stickerNo())) view.dispNewMark();
}

void StickerPop::dispGotoStageButton(int stageNo) {
    if (isResultMode) return;
    gotoStage_->setVisible(true);
    // Starts locked, with frame and tap both off, and is opened below only when the stage is
    // released. Both must change together, or the button would look different from how it reacts.
    gotoStage_->gotoAndStop(GOTO_BUTTON_CANTPUSH);
    McUtil::disableTap(gotoStage_);
    if (main->pro->isStageReleased(stageNo)) {
        McUtil::enableTap(gotoStage_);
        gotoStage_->gotoAndStop(GOTO_BUTTON_PUSHABLE);
    }
}

void StickerPop::setArrows() {
    const int n = int(stickerNos_.size());
    // Positions count from 1. With five cards, position 1 shows only the right arrow and position
    // 5 only the left; a list of one shows neither.
    left_->setVisible(n >= 2 && stickerIndex_ > 1);
    right_->setVisible(n >= 2 && stickerIndex_ < n);
}

void StickerPop::popOpen(int no) {
    openCommon();
    Main::playSE("SE_BUTTON");
    left_->setVisible(false);
    right_->setVisible(false);
    frameNext_->setVisible(false);
    share_->setVisible(false);
    gotoStage_->setVisible(false);
    for (StickerFrameBase* v : views()) v->animEnd();
    bg_->gotoAndStop(BG_LONG);
    if (owned(no)) {
        centerMC_ = frameCenter_.get();
        frameCenter_->setSticker(no);
        checkNew(*frameCenter_);
        share_->setVisible(true);
        // Undoes the height a hint may have left behind in result mode.
        left_->setY(moveButtonDefaultY);
        right_->setY(moveButtonDefaultY);
    } else {
        centerMC_ = hintCenter_.get();
        hintCenter_->setHint(no);
        dispGotoStageButton(hintCenter_->stageNo());
        // Result mode has no go-to-stage button, so the short background is used and hints and
        // arrows move to height 0.
        if (isResultMode) {
            hintCenter_->setY(0);
            hintNext_->setY(0);
            left_->setY(0);
            right_->setY(0);
            bg_->gotoAndStop(BG_SHORT);
        }
    }
    // A slide can leave the outgoing centre view SLIDE_DISTANCE to the side, so it is brought back
    // before it is shown again.
    centerMC_->setX(0);
    // Without a list there is nothing to page through, and the arrows stay hidden as set above.
    if (stickerNos_.empty()) return;
    // A card that is not in the list keeps the position as it was.
    auto it = std::find(stickerNos_.begin(), stickerNos_.end(), no);
    if (it != stickerNos_.end()) stickerIndex_ = int(it - stickerNos_.begin()) + 1;
    setArrows();
    main->adManager->closeRectan();
}

void StickerPop::setMoveDialog(int no) {
    // The buttons switch to the incoming card at the start of the slide, not at its end.
    share_->setVisible(false);
    gotoStage_->setVisible(false);
    if (owned(no)) {
        nextMC_ = frameNext_.get();
        frameNext_->setSticker(no);
        checkNew(*frameNext_);
        share_->setVisible(true);
    } else {
        nextMC_ = hintNext_.get();
        hintNext_->setHint(no);
        dispGotoStageButton(hintNext_->stageNo());
    }
}

void StickerPop::setMoveEndDialog() {
    moveFlg = 0;
    share_->setVisible(false);
    gotoStage_->setVisible(false);
    const int no = nextMC_->stickerNo();
    StickerFrameBase* target;
    if (nextMC_ == frameNext_.get()) {
        target = frameCenter_.get();
        frameCenter_->setSticker(no);
        checkNew(*frameCenter_);
        share_->setVisible(true);
    } else {
        target = hintCenter_.get();
        hintCenter_->setHint(no);
        dispGotoStageButton(hintCenter_->stageNo());
    }
    // The centre view takes over the exact place of the next view before that one ends, so the
    // card does not jump at the handover.
    target->setPosition(nextMC_->x(), nextMC_->y());
    nextMC_->animEnd();
    centerMC_ = target;
    setArrows();
}

bool StickerPop::playLoop() {
    const int code = takeButton();
    if (!isOpen()) return false;
    if (isAnimating()) return true;
    if (centerMC_) centerMC_->playLoop();
    if (moveFlg != 0) {
        ++moveCnt;
        const double dx = moveFlg == MOVE_LEFT ? moveSpeedX : -moveSpeedX;
        centerMC_->setX(centerMC_->x() + dx);
        nextMC_->setX(nextMC_->x() + dx);
        if (moveCnt >= moveCntMax) setMoveEndDialog();
        // Returning here drops a button pressed during a slide, so a second page turn cannot start
        // over a running one.
        return true;
    }
    const int n = int(stickerNos_.size());
    // The caller has already moved stickerIndex_ to the new card. The speed is positive both ways
    // and playLoop() adds the direction: from -690 to a centre at 0 in 18 frames gives about 38.3
    // a frame to the right, and from 690 the same to the left.
    auto startSlide = [&](int flag, double from) {
        const int no = stickerNos_[size_t(stickerIndex_ - 1)];
        setMoveDialog(no);
        nextMC_->setX(from);
        moveNo = no;
        moveSpeedX = flag == MOVE_LEFT ? (centerMC_->x() - from) / moveCntMax : (from - centerMC_->x()) / moveCntMax;
        moveCnt = 0;
        moveFlg = flag;
        setArrows();
    };
    switch (code) {
        case BUTTON_CLOSE:
            closeCommon();
            Main::playSE("SE_BUTTON");
            break;
        case BUTTON_LEFT:
            // Keeps stickerIndex_ within 1 to n even if a press arrives for an arrow that is
            // hidden; startSlide() indexes the list with it.
            if (stickerIndex_ > 1) {
                --stickerIndex_;
                startSlide(MOVE_LEFT, -SLIDE_DISTANCE);
            }
            break;
        case BUTTON_RIGHT:
            if (stickerIndex_ < n) {
                ++stickerIndex_;
                startSlide(MOVE_RIGHT, SLIDE_DISTANCE);
            }
            break;
        case BUTTON_SHARE:
            if (n > 0) openShareFlg = stickerNos_[size_t(stickerIndex_ - 1)];
            break;
        case BUTTON_GOTO_STAGE:
            // Stored before the scene change, since GameScene reads stageSelectNo when it starts.
            main->pro->setStageSelectNo(centerMC_->stageNo());
            main->sceneController->toScene(SceneClass::named(GameScene::CLASS_NAME));
            break;
        default:
            break;
    }
    return true;
}

void StickerPop::remove() {
    for (StickerFrameBase* v : views())
        if (v) v->remove();
    for (auto& b : {left_, right_, share_, std::static_pointer_cast<rt::DisplayObjectContainer>(gotoStage_)}) removeButton(b);
    main->myClickManager->removeEventListenerAll(closeArea_);
    stickerNos_.clear();
    newStickerNos_.clear();
    // These are plain pointers into the shared views released just below, so they are cleared with
    // them.
    centerMC_ = nextMC_ = nullptr;
    frameCenter_ = frameNext_ = nullptr;
    hintCenter_ = hintNext_ = nullptr;
    BasePop::remove();
}
