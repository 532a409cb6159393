/*
 * Builds the full view of an owned card from table data and cached pictures. The constructor
 * records the drawn star places, title width and font size, and setSticker starts from these each
 * time, so nothing from the previous card carries over. The NEW mark is separate: setSticker
 * clears it, so dispNewMark has to come afterwards. Both animated clips are stopped whenever they
 * are hidden.
 */
#include "src/sticker/StickerFrameMC.h"

#include "Main.h"
#include "Tables.h"
#include "lib/BitmapDataMaster.h"
#include "lib/ConstantTag.h"
#include "lib/Pro.h"
#include "tessary/utility/McUtil.h"

namespace {
// Changes the default format only, which applies to text set afterwards; callers therefore set the
// text again after calling this.
void setSpacing(rt::TextField& field, double size, double spacing) {
    rt::TextFormat f = field.defaultTextFormat();
    f.size = size;
    f.letterSpacing = spacing;
    field.setDefaultTextFormat(f);
}
}  // namespace

StickerFrameMC::StickerFrameMC() : StickerFrameBase(CLASS_NAME, requiredNames()) {
    McUtil::disableTap(this);
    textNo_ = requiredChild<rt::TextField>("text_no");
    textTitle_ = requiredChild<rt::TextField>("text_title");
    sticker_ = requiredChild<rt::DisplayObjectContainer>("mc_sticker");
    frame_ = requiredChild<rt::DisplayObjectContainer>("mc_frame");
    edge_ = requiredChild<rt::DisplayObjectContainer>("mc_edge");
    type_ = requiredChild<rt::DisplayObjectContainer>("mc_type");
    for (size_t i = 0; i < 3; ++i) {
        stars_[i] = requiredChild<rt::DisplayObject>("mc_rarityStar" + std::to_string(i + 1));
        // The drawn places are kept because setSticker moves the stars for cards with one or two
        // of them.
        starX_[i] = stars_[i]->x();
    }
    newMark_ = requiredChild<rt::MovieClip>("anim_new");
    reflection_ = requiredChild<rt::MovieClip>("anim_reflectionLight");
    for (auto& t : {textNo_, textTitle_}) {
        t->setWordWrap(false);
        t->setMultiline(false);
    }
    textNo_->setAutoSize(rt::TextField::AutoSize::Left);
    textTitle_->setAutoSize(rt::TextField::AutoSize::Center);
    // The title field's drawn width, as sized to its drawn placeholder text.
    titleDefaultWidth = textTitle_->fieldWidth();
    defaultFontSize = textTitle_->defaultTextFormat().size;
    setSpacing(*textNo_, textNo_->defaultTextFormat().size, defaultLetterSpacing);
    newMark_->setVisible(false);
    McUtil::stopAllMovieClips(*newMark_);
    reflection_->setVisible(false);
    McUtil::stopAllMovieClips(*reflection_);
    // Every view shows card 1 until its first card.
    Main* m = Main::getInstance();
    // With an empty card table there is no card 1 to look up, so the holders keep their drawn
    // content.
    if (m->dataTables->getStickerMax() > 0) {
        stickerView_.show(*sticker_, m->bitmapDataMaster->getStickerBmp(1));
        frameView_.show(*frame_, m->bitmapDataMaster->getStickerFrameExpansion(m->dataTables->getStickerRarity(1)));
        edgeView_.show(*edge_, m->bitmapDataMaster->getStickerEdgeExpansion(m->dataTables->getStickerType(1)));
        typeView_.show(*type_, m->bitmapDataMaster->getStickerTypeExpansion(m->dataTables->getStickerType(1)));
    }
}

void StickerFrameMC::setSticker(int no) {
    Main* m = Main::getInstance();
    Tables& t = *m->dataTables;
    setVisible(true);
    _stickerNo = no;
    _stageNo = t.getStickerStageNo(no);
    newMark_->setVisible(false);
    McUtil::stopAllMovieClips(*newMark_);

    textNo_->setText(Pro::hoseiStickerNo(no));
    textNo_->setX(-textNo_->width() / 2);

    title_ = t.getStickerName(no);
    // Full size comes back first, because the previous card may have left the smaller format in
    // place.
    setSpacing(*textTitle_, defaultFontSize, defaultLetterSpacing);
    textTitle_->setText(title_);
    // A title wider than the drawn field is set again 5 points smaller and without letter spacing.
    // The step is taken once: a size of 30 becomes 25, and the width is not compared again.
    if (textTitle_->width() > titleDefaultWidth) {
        setSpacing(*textTitle_, defaultFontSize - SMALLER_TITLE, 0);
        textTitle_->setText(title_);
    }
    // Centred last, when the final font size has settled the width.
    textTitle_->setX(-textTitle_->width() / 2);

    const int rarity = t.getStickerRarity(no);
    frameView_.show(*frame_, m->bitmapDataMaster->getStickerFrameExpansion(rarity));
    // Both branches set visibility and playback, so a plain card shown after a prism card also
    // ends the running reflection.
    if (rarity >= ConstantTag::RATIRY_PRISM) {
        reflection_->setVisible(true);
        McUtil::playAllMovieClips(*reflection_);
    } else {
        reflection_->setVisible(false);
        McUtil::stopAllMovieClips(*reflection_);
    }
    const std::string kind = t.getStickerType(no);
    edgeView_.show(*edge_, m->bitmapDataMaster->getStickerEdgeExpansion(kind));
    typeView_.show(*type_, m->bitmapDataMaster->getStickerTypeExpansion(kind));
    stickerView_.show(*sticker_, m->bitmapDataMaster->getStickerBmp(no));

    // The stars shown stay centred between the three drawn places.
    for (size_t i = 0; i < 3; ++i) {
        stars_[i]->setVisible(int(i) < rarity);
        stars_[i]->setX(starX_[i]);
    }
    // With places at -30, 0 and 30, a single star goes to 0 and two stars go to -15 and 15,
    // halfway between neighbours. Three stars stay where they were drawn.
    if (rarity == 1) {
        stars_[0]->setX(starX_[1]);
    } else if (rarity == 2) {
        stars_[0]->setX(starX_[0] + (starX_[1] - starX_[0]) / 2);
        stars_[1]->setX(starX_[1] + (starX_[2] - starX_[1]) / 2);
    }
}

void StickerFrameMC::dispNewMark() {
    newMark_->setVisible(true);
    McUtil::playAllMovieClips(*newMark_);
}

// The reflection would otherwise keep playing while parked; the next setSticker starts it again if
// the rarity calls for it.
void StickerFrameMC::animEnd() {
    StickerFrameBase::animEnd();
    reflection_->setVisible(false);
    McUtil::stopAllMovieClips(*reflection_);
}

void StickerFrameMC::remove() {
    // The four views let go of their cached pictures before the base class drops the holders.
    for (auto* v : {&stickerView_, &frameView_, &edgeView_, &typeView_}) v->release();
    McUtil::stopAllMovieClips(*reflection_);
    StickerFrameBase::remove();
}
