/*
 * Shows one card as a small cell in one of three states: owned picture, plain frame, or animated
 * frame. setStickerNo reads the card's data and its owned state and rebuilds the whole cell, so a
 * later change of state shows only after another call. enableResultMode then strips parts from the
 * result.
 */
#include "src/sticker/StickerMC.h"

#include "Main.h"
#include "Tables.h"
#include "lib/BitmapDataMaster.h"
#include "lib/ConstantTag.h"
#include "lib/Pro.h"
#include "tessary/utility/McUtil.h"

StickerMC::StickerMC() : rt::SymbolClip(CLASS_NAME, requiredNames()) {
    textNo_ = requiredChild<rt::TextField>("text_no");
    rt::TextFormat f = textNo_->defaultTextFormat();
    f.letterSpacing = 3;
    textNo_->setDefaultTextFormat(f);
    // Number and stars take no mouse events of their own, so they do not become the target of a
    // tap on the cell.
    textNo_->setMouseEnabled(false);
    for (int i = 0; i < 3; ++i) {
        stars_[i] = requiredChild<rt::DisplayObject>("mc_rarityStar" + std::to_string(i + 1));
        stars_[i]->setMouseEnabled(false);
    }
    edge_ = requiredChild<rt::DisplayObjectContainer>("mc_edge");
    sticker_ = requiredChild<rt::DisplayObjectContainer>("mc_sticker");
    frame_ = requiredChild<rt::DisplayObjectContainer>("mc_frame");
    rareFrame_ = requiredChild<rt::MovieClip>("anim_rareFrame");
    rareFrame_->setVisible(false);
    McUtil::stopAllMovieClips(*rareFrame_);
}

void StickerMC::setStickerNo(int no) {
    Main* m = Main::getInstance();
    _stickerNo = no;
    title_ = m->dataTables->getStickerName(no);
    hint_ = m->dataTables->getStickerHint(no);
    rarity_ = m->dataTables->getStickerRarity(no);
    textNo_->setText(Pro::hoseiStickerNo(no));
    for (int i = 0; i < 3; ++i) stars_[i]->setVisible(i < rarity_);
    edgeView_.show(*edge_, m->bitmapDataMaster->getStickerEdge(rarity_));
    // All three states are switched off first, and the branches below turn on exactly one; a cell
    // given a new number thus keeps nothing of its old state.
    sticker_->setVisible(false);
    frame_->setVisible(false);
    rareFrame_->setVisible(false);
    McUtil::stopAllMovieClips(*rareFrame_);
    if (m->pro->getStickerStat(no) == ConstantTag::STICKER_STEP_KAIHO) {
        sticker_->setVisible(true);
        stickerView_.show(*sticker_, m->bitmapDataMaster->getStickerBmp(no, STICKER_SCALE));
    } else if (rarity_ >= ConstantTag::RATIRY_PRISM) {
        rareFrame_->setVisible(true);
        McUtil::playAllMovieClips(*rareFrame_);
    } else {
        frame_->setVisible(true);
        frameView_.show(*frame_, m->bitmapDataMaster->getStickerFrame(rarity_));
    }
}

// Call it after setStickerNo, which would make the stars, and for an unowned prism card the
// animated frame, visible again.
void StickerMC::enableResultMode() {
    textNo_->setVisible(false);
    for (auto& s : stars_) s->setVisible(false);
    McUtil::stopAllMovieClips(*rareFrame_);
    rareFrame_->setVisible(false);
}

void StickerMC::remove() {
    // Releasing the views first detaches the cached pictures from holders that this object's
    // members still keep alive.
    edgeView_.release();
    stickerView_.release();
    frameView_.release();
    McUtil::stopAllMovieClips(*rareFrame_);
    removeChildren();
}
