/*
 * Puts a frame change ahead of the clear stamp by keeping the base play_loop() from running until
 * the change clip has ended and a pause has passed. clearAnimActive is up through both parts, so
 * the page sees one continuous clear effect. The bonus tile adds a condition panel that it moves
 * onto the page, so the panel has to be hidden separately from the tile.
 */
#include "src/select/StageFrameExtra.h"

#include "Main.h"
#include "lib/BitmapDataMaster.h"
#include "lib/ConstantTag.h"
#include "lib/Pro.h"
#include "tessary/utility/McUtil.h"

void StageFrameExtraBase::setStageInit(int no) {
    StageFrameBase::setStageInit(no);
    // An unused slot has no parts bound, and the clip stays null; startClearAnim() makes the same
    // test.
    if (!isActive()) return;
    frameChangeMc_ = requiredChild<rt::MovieClip>("anim_clearFrameChange");
    frameChangeMc_->setVisible(false);
    McUtil::stopAllMovieClips(*frameChangeMc_);
    McUtil::disableTap(frameChangeMc_);
}

void StageFrameExtraBase::startClearAnim() {
    if (!isActive()) return;
    clearAnimActive = 1;
    Main::getInstance()->pro->changeStageStat(_stageNo, ConstantTag::STEP_CLEAR);
    // The tile shows its ordinary picture while the cleared one waits inside the clip, so the clip
    // can reveal it.
    changeStageBmp(FRAME_BMP_ANIM_1);
    auto holder = requiredChild<rt::DisplayObjectContainer>("anim_clearFrameChange.mc_frame");
    // Emptied first so that pictures do not pile up in the clip.
    holder->removeChildren();
    auto data = Main::getInstance()->bitmapDataMaster->getOtherBmpTag(
        ConstantTag::TAG_STAGE_SELECT + stageTag + "_" + std::to_string(FRAME_BMP_EXTRA_CLEAR_ANIM_1));
    frameChangeBmp_ = std::make_shared<rt::Bitmap>(data, true);
    if (data) frameChangeBmp_->setPosition(-data->width() / 2.0, -data->height() / 2.0);
    holder->addChild(frameChangeBmp_);
    frameChangeMc_->setVisible(true);
    frameChangeMc_->gotoAndPlay("ANIM_START");
    McUtil::playAllMovieClips(*frameChangeMc_);
    frameChange_ = 1;
    delayCnt_ = 0;
}

void StageFrameExtraBase::play_loop() {
    if (frameChange_) {
        // The wait counts only the frames in which the clip stands on its last frame.
        if (frameChangeMc_->currentFrame() < frameChangeMc_->totalFrames()) return;
        // At 24 frames a second the first 23 frames on the last picture return here. The 24th
        // starts the stamp, and the base call below draws its first step at once.
        if (++delayCnt_ < Main::getInstance()->fps) return;
        frameChange_ = 0;
        beginClearStamp();
    }
    StageFrameBase::play_loop();
}

void StageFrameExtraBase::remove() {
    if (frameChangeBmp_) frameChangeBmp_->setBitmapData(nullptr);
    frameChangeBmp_ = nullptr;
    frameChangeMc_ = nullptr;
    StageFrameBase::remove();
}

void StageFrameSecret::setStageInit(int no) {
    StageFrameExtraBase::setStageInit(no);
    if (!isActive()) return;
    // Looked up before the move, as the path starts at the tile.
    conditions_ = requiredChild<rt::DisplayObjectContainer>("mc_conditions");
    Pro& pro = *Main::getInstance()->pro;
    if (pro.checkStageReleased(no)) {
        conditions_->setVisible(false);
        return;
    }
    // On the page above the tile, its drawn place counting in page coordinates.
    if (auto* page = parent()) page->addChild(conditions_);
    // A clear whose stamp is still due already counts as meeting the first condition.
    const bool quizCleared =
        pro.isStageClearTaiki(ConstantTag::LAST_STAGE) || pro.isStageCleared(ConstantTag::LAST_STAGE);
    const bool cards = pro.getStickerAcquiredNum() >= ConstantTag::BONUS_STAGE_RELEASE_TIMING;
    auto show = [&](const char* n, bool met) {
        if (auto c = std::dynamic_pointer_cast<rt::MovieClip>(conditions_->getChildByName(n)))
            c->gotoAndStop(met ? CONDITIONS_ACHIEVED : CONDITIONS_NOT_ACHIEVED);
    };
    show("mc_conditions1", quizCleared);
    show("mc_conditions2", cards);
}

void StageFrameSecret::startKaihoAnim() {
    StageFrameExtraBase::startKaihoAnim();
    // The panel may no longer be the tile's child, so it would stay over the flip if not hidden
    // here.
    if (isActive() && conditions_) conditions_->setVisible(false);
}
