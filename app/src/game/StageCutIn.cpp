/*
 * Runs the signboard as a state machine held in cutInAnim: wait for the advertisement, play the
 * animation, hold, fade out, end. init must come first, as it fills the texts and icon, works out
 * the timings and chooses the first state; enterFrame then moves on one step per frame. The report
 * that the stage may start stays set until the owner calls resetAdvanceMoveAnim.
 */
#include "src/game/StageCutIn.h"

#include "Main.h"
#include "Tables.h"
#include "lib/BitmapDataMaster.h"
#include "lib/ConstantTag.h"
#include "lib/Pro.h"
#include "rt/core/runtime.h"
#include "rt/core/text_field.h"
#include "system/AdManager.h"
#include "tessary/utility/McUtil.h"

StageCutIn::StageCutIn() : rt::SymbolClip(CLASS_NAME, requiredNames()) {
    // Everything is halted here so that the board stands on its first pose until startCutIn plays
    // the clips.
    McUtil::stopAllMovieClips(*this);
    kanban_ = std::dynamic_pointer_cast<rt::MovieClip>(getChildByName("anim_kanban"));
    if (frameOfLabel("ANIM_START")) gotoAndStop("ANIM_START");
    if (kanban_ && kanban_->frameOfLabel("ANIM_START")) kanban_->gotoAndStop("ANIM_START");
    stageNoTxt_ = std::dynamic_pointer_cast<rt::TextField>(findByPath("anim_kanban.mc_stageNo.txt_stageNo"));
    titleTxt_ = std::dynamic_pointer_cast<rt::TextField>(findByPath("anim_kanban.mc_stageTitle.txt_title"));
    if (stageNoTxt_) {
        stageNoTxt_->setEmbedFonts(true);
        stageNoTxt_->setMouseEnabled(false);
    }
    iconHolder_ = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(findByPath("anim_kanban.mc_stageIcon"));
    if (iconHolder_) {
        // The drawn contents of the holder go, since init puts the stage's own icon into the
        // bitmap that takes their place.
        iconHolder_->removeChildren();
        stageIconBmp_ = std::make_shared<rt::Bitmap>(nullptr, true);
        iconHolder_->addChild(stageIconBmp_);
    }
}

void StageCutIn::init(int stageNo) {
    Main* m = Main::getInstance();
    if (stageNoTxt_) stageNoTxt_->setText("ステージ" + std::to_string(stageNo));
    if (titleTxt_) titleTxt_->setText(m->dataTables->getStageName(stageNo));
    if (stageIconBmp_) {
        stageIconBmp_->setBitmapData(m->bitmapDataMaster->getCutInStageIconBmp(stageNo));
        // The size is that of the bitmap data just set, so the centring has to come after it.
        stageIconBmp_->setPosition(-stageIconBmp_->width() * 0.5, -stageIconBmp_->height() * 0.5);
    }
    // At 24 frames a second the fade takes 1/12 off the alpha per frame, and the full board is
    // held for 36 frames.
    fadeSpeed = 1.0 / (m->fps * 0.5);
    afterDispCntMax = int(m->fps * 1.5);
    if (!m->pro->isRetry()) {
        startCutInDelay();
    } else {
        // A retry never reaches the fade, which otherwise raises the report, so it is raised here;
        // without it the owner would not learn that the stage may start.
        advanceMoveAnim_ = 1;
        endCutIn();
    }
}

void StageCutIn::startCutInDelay() {
    cutInAnim = CUT_IN_DISP_DELAY;
    animDelayCnt = 0;
}

void StageCutIn::startCutIn() {
    cutInAnim = CUT_IN_ANIM;
    animDelayCnt = 0;
    McUtil::playAllMovieClips(*this);
}

void StageCutIn::startAfterDispDelay() {
    cutInAnim = CUT_IN_AFTER_DISP_DELAY;
    animDelayCnt = 0;
}

void StageCutIn::startAnimFadeOut() {
    cutInAnim = CUT_IN_FADE_OUT;
    animDelayCnt = 0;
    advanceMoveAnim_ = 1;
}

void StageCutIn::endCutIn() {
    setVisible(false);
    // The fade leaves the alpha below zero, so it is set back once the clip is hidden.
    setAlpha(1);
    setX(ConstantTag::OFF_SCREEN_POS);
    cutInAnim = CUT_IN_END;
}

void StageCutIn::enterFrame() {
    switch (cutInAnim) {
        case CUT_IN_DISP_DELAY:
            // The board waits as long as the interstitial is reported as shown, so its animation
            // is not played out behind it.
            if (!Main::getInstance()->adManager->isShownInterAdMC()) startCutIn();
            break;
        case CUT_IN_ANIM:
            // Only the last frame itself counts, so this must be called while the signboard stands
            // there. Without a signboard clip the hold begins at once.
            if (!kanban_ || kanban_->currentFrame() == kanban_->totalFrames()) startAfterDispDelay();
            break;
        case CUT_IN_AFTER_DISP_DELAY:
            if (++animDelayCnt >= afterDispCntMax) startAnimFadeOut();
            break;
        case CUT_IN_FADE_OUT:
            setAlpha(alpha() - fadeSpeed);
            // An alpha of exactly zero is not yet the end; it takes one more frame.
            if (alpha() < 0) endCutIn();
            break;
        default:
            break;
    }
}

void StageCutIn::remove() {
    // The fields are emptied before the references go, because they remain children of this clip
    // and would keep their contents.
    if (stageNoTxt_) stageNoTxt_->setText("");
    if (titleTxt_) titleTxt_->setText("");
    if (stageIconBmp_) {
        stageIconBmp_->setBitmapData(nullptr);
        if (iconHolder_) iconHolder_->removeChild(stageIconBmp_.get());
    }
    stageIconBmp_.reset();
    stageNoTxt_.reset();
    titleTxt_.reset();
    iconHolder_.reset();
    kanban_.reset();
}
