/*
 * Runs a stage tile as a small set of step counters that play_loop() advances, one animation per
 * call. setStageInit() binds the drawn parts, picks the marks from the saved progress and sets
 * active_, which the other operations test before they touch those parts. The start methods change
 * the saved progress and reset the counters they need, and the step methods then read scales and
 * opacities from the tables by counter. Touches go through pressed_: a press sets it, leaving the
 * hit area clears it, and a release that finds it set fills selectNotifi.
 */
#include "src/select/StageFrameBase.h"

#include "Main.h"
#include "Tables.h"
#include "common/MyUtil.h"
#include "lib/BitmapDataMaster.h"
#include "lib/ConstantTag.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "rt/core/text_field.h"
#include "src/select/CardAcquisitionInfo.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

namespace {
// Eleven entries for steps 0 to 10. The first and last are both 1, so the pulse rests at full size
// for two frames as it wraps.
constexpr double kSelectAnimScales[] = {1, 1.01, 1.02, 1.03, 1.04, 1.05, 1.04, 1.03, 1.02, 1.01, 1};
// Horizontal scales, where a negative value shows the tile mirrored; the sequence reads as a tile
// turning over and back every ten frames.
constexpr double kReleaseAnimScales[] = {1, 0.5, 0.2, -0.2, -0.5, -1, -0.5, -0.2, 0.2, 0.5};
// This table and the opacities below need CLEAR_ANIM_FRAMES entries each, as clearStep() indexes
// both with the same counter.
constexpr double kClearAnimScales[] = {3.39, 3.39, 3.39, 3.38, 3.36, 3.34, 3.3,  3.25, 3.18, 3.09,
                                       2.98, 2.84, 2.68, 2.49, 2.27, 2.01, 1.71, 1.38, 1};
constexpr double kClearAnimAlphas[] = {0.43, 0.46, 0.49, 0.52, 0.55, 0.58, 0.62, 0.65, 0.68, 0.71,
                                       0.74, 0.77, 0.81, 0.84, 0.87, 0.9,  0.93, 0.96, 1};
}  // namespace

StageFrameBase::StageFrameBase(const std::string& symbol, const std::vector<std::string>& required)
    : rt::SymbolClip(symbol, required) {
    // One second's worth of frames, so the flip lasts equally long at any frame rate. Main must
    // exist before a tile is built.
    releaseLimit_ = Main::getInstance()->fps;
}

void StageFrameBase::lightness(rt::DisplayObject& o, double l) { MyUtil::meidoChange(o, l); }

void StageFrameBase::setStageInit(int no) {
    Main* m = Main::getInstance();
    _stageNo = no;
    // A slot past the end of the table stays invisible and inactive, with its parts unbound;
    // isActive() is how the page and the derived tiles recognise it.
    if (no > m->dataTables->stageNum()) {
        setVisible(false);
        return;
    }
    active_ = 1;
    stageTag = m->dataTables->getStageTag(no);

    stageNoMc_ = requiredChild<rt::DisplayObjectContainer>("mc_stageNo");
    titleMc_ = requiredChild<rt::DisplayObjectContainer>("mc_stageTitle");
    clearMark_ = requiredChild<rt::DisplayObjectContainer>("mc_clearMark");
    notClear_ = requiredChild<rt::DisplayObjectContainer>("mc_notClear");
    newMark_ = requiredChild<rt::MovieClip>("anim_newMark");
    selectFrame_ = requiredChild<rt::DisplayObjectContainer>("mc_selectFrame");
    hitArea_ = requiredChild<rt::DisplayObjectContainer>("hitArea_touch");
    frame_ = requiredChild<rt::DisplayObjectContainer>("mc_frame");
    for (auto* c : {stageNoMc_.get(), titleMc_.get(), clearMark_.get(), notClear_.get(),
                    static_cast<rt::DisplayObjectContainer*>(newMark_.get()), selectFrame_.get(), frame_.get()})
        McUtil::disableTap(c);
    clearMark_->setVisible(false);
    notClear_->setVisible(false);
    newMark_->setVisible(false);
    McUtil::stopAllMovieClips(*newMark_);
    selectFrame_->setVisible(false);
    hitArea_->setVisible(false);
    // The drawn content gives way to one empty bitmap, which changeStageBmp() fills and centres.
    frame_->removeChildren();
    bmp_ = std::make_shared<rt::Bitmap>(nullptr, true);
    frame_->addChild(bmp_);

    // A drawing without a strip, or one that fails, leaves the tile without it.
    try {
        cardFrame_ = child<CardAcquisitionInfo>("mc_cardFrame");
        if (cardFrame_) {
            cardFrame_->init();
            cardFrame_->setCard(no);
        }
    } catch (const std::exception& e) {
        Log::logWarning(name(), std::string("card strip left out: ") + e.what());
        if (cardFrame_) cardFrame_->setVisible(false);
        cardFrame_ = nullptr;
    }

    Pro& pro = *m->pro;
    if (pro.isStageReleaseTaikiMore(no)) {
        McUtil::disableTap(this);
        lightness(*this, MIKAIHO_LIGHTNESS);
        // The title of a locked stage beyond NORMAL_STAGE_MAX stays hidden until the tile is
        // selected or its opening flip ends.
        if (no > ConstantTag::NORMAL_STAGE_MAX) titleMc_->setVisible(false);
    } else if (pro.isStageCleared(no)) {
        clearMark_->setVisible(true);
    } else if (pro.isStageReleased(no) && !pro.isStageStatTaiki(no)) {
        notClear_->setVisible(true);
    }
    changeStageBmp(FRAME_BMP_ANIM_1);

    auto no_ = requiredChild<rt::TextField>("mc_stageNo.txt_no");
    auto title = requiredChild<rt::TextField>("mc_stageTitle.txt_title");
    for (auto* t : {no_.get(), title.get()}) {
        t->setMouseEnabled(false);
        t->setEmbedFonts(true);
    }
    no_->setText(std::to_string(no));
    title->setAutoSize(rt::TextField::AutoSize::Left);
    // Measured with the drawn placeholder text, after auto size is on, so the difference is what
    // the real name adds. A title growing from 100 to 140 widens its plate by 40 + 10; a shorter
    // name leaves the plate as drawn.
    const double before = titleMc_->width();
    title->setText(m->dataTables->getStageName(no));
    const double grown = titleMc_->width() - before;
    if (grown > 0) {
        auto plate = requiredChild<rt::DisplayObject>("mc_stageTitle.mc_stageTitleFrame");
        plate->setWidth(plate->width() + grown + 10);
    }
}

void StageFrameBase::changeStageBmp(int idx) {
    stageFrameBmpIdx = idx;
    if (!bmp_) return;
    // Drawn when the tile is first shown: a run sees few of the select pages.
    auto size = Main::getInstance()->bitmapDataMaster->showOtherBmpTag(
        *bmp_, ConstantTag::TAG_STAGE_SELECT + stageTag + "_" + std::to_string(idx));
    // Half the size to the left and up puts the picture's middle on the frame's origin: 200 by 120
    // goes to (-100, -60). Without a size the position is kept.
    if (size) bmp_->setPosition(-size->first / 2.0, -size->second / 2.0);
}

void StageFrameBase::play_loop() {
    if (!active_) return;
    // The stamp goes before the flip and the flip before the pulse. A selected tile therefore
    // holds its pulse during the other two and resumes it afterwards.
    if (clearAnimActive) clearStep();
    else if (releaseActive_) releaseStep();
    else if (selectActive_) selectStep();
}

void StageFrameBase::clearStep() {
    ++clearStep_;
    // Runs from 1 to 19, hence the k - 1 below. beginClearStamp() must have reset the counter, or
    // the index would pass the end of the tables.
    const int k = clearStep_;
    clearMark_->setScale(kClearAnimScales[k - 1]);
    clearMark_->setAlpha(kClearAnimAlphas[k - 1]);
    // One frame before the stamp reaches its final size.
    if (k == CLEAR_SE_FRAME) Main::playSE("SE_CLEAR_STAMP");
    if (k >= CLEAR_ANIM_FRAMES) clearAnimActive = 0;
}

void StageFrameBase::releaseStep() {
    ++releaseCnt_;
    if (releaseCnt_ <= releaseLimit_) {
        // Count 1 reads 0.5, count 5 reads -1 and count 10 wraps to entry 0, full width. The limit
        // need not be a multiple of ten, so the width is set back to 1 once the flip is over.
        setScaleX(kReleaseAnimScales[releaseCnt_ % 10]);
        return;
    }
    releaseActive_ = 0;
    setScaleX(1);
    McUtil::enableTap(this);
    lightness(*this, KAIHO_LIGHTNESS);
    notClear_->setVisible(true);
    newMark_->setVisible(true);
    newMark_->gotoAndPlay("ANIM_START");
    McUtil::playAllMovieClips(*newMark_);
    // Onto the page, above its tiles, where it stood on the tile.
    if (auto* page = parent()) {
        // The mark's place was relative to the tile, so the tile's own position is added: a mark
        // at (-40, -50) on a tile at (200, 150) goes to (160, 100). addChild() then takes it off
        // the tile.
        newMark_->setPosition(newMark_->x() + x(), newMark_->y() + y());
        page->addChild(newMark_);
    }
    dispAfterReleaseAnimation();
}

void StageFrameBase::selectStep() {
    // In this state the tile keeps its selection frame but neither pulses nor swaps pictures.
    if (Main::getInstance()->pro->isStageStatTaiki(_stageNo)) return;
    setScale(kSelectAnimScales[selectStep_]);
    selectStep_ = selectStep_ >= 10 ? 0 : selectStep_ + 1;
    stageFrameAnimLoop();
}

void StageFrameBase::stageFrameAnimLoop() {
    if (!frameAnimActive_) return;
    // Pictures swap on every tenth call. A picture outside the current pair is left alone.
    if (++frameAnimCnt_ < STAGE_FRAME_CHANGE_BORDER) return;
    frameAnimCnt_ = 0;
    const bool clearedExtra = _stageNo > ConstantTag::NORMAL_STAGE_MAX && Main::getInstance()->pro->isStageCleared(_stageNo);
    const int a = clearedExtra ? FRAME_BMP_EXTRA_CLEAR_ANIM_1 : FRAME_BMP_ANIM_1;
    const int b = clearedExtra ? FRAME_BMP_EXTRA_CLEAR_ANIM_2 : FRAME_BMP_ANIM_2;
    if (stageFrameBmpIdx == a) changeStageBmp(b);
    else if (stageFrameBmpIdx == b) changeStageBmp(a);
}

void StageFrameBase::dispAfterReleaseAnimation() {
    stageNoMc_->setVisible(true);
    titleMc_->setVisible(true);
}

void StageFrameBase::startSelectAnim() {
    if (!active_) return;
    selectActive_ = 1;
    titleMc_->setVisible(true);
    selectFrame_->setVisible(true);
    frameAnimActive_ = 1;
}

void StageFrameBase::stopSelectAnim() {
    if (!active_) return;
    selectActive_ = 0;
    // The pulse can stop at any step, such as 1.03, so the size is put back by hand.
    setScale(1);
    selectFrame_->setVisible(false);
    frameAnimActive_ = 0;
    const bool clearedExtra = _stageNo > ConstantTag::NORMAL_STAGE_MAX && Main::getInstance()->pro->isStageCleared(_stageNo);
    changeStageBmp(clearedExtra ? FRAME_BMP_EXTRA_CLEAR_ANIM_1 : FRAME_BMP_ANIM_1);
}

void StageFrameBase::beginClearStamp() {
    clearAnimActive = 1;
    clearStep_ = 0;
    clearMark_->setVisible(true);
    // Invisible until the first step sets the size, otherwise the mark would show for a moment at
    // its final scale.
    clearMark_->setAlpha(0);
    // Brought to the front, because the stamp starts at more than three times its size and would
    // pass under neighbouring tiles.
    if (auto* page = parent()) page->setChildIndex(this, page->numChildren() - 1);
}

void StageFrameBase::startClearAnim() {
    if (!active_) return;
    Main::getInstance()->pro->changeStageStat(_stageNo, ConstantTag::STEP_CLEAR);
    beginClearStamp();
}

void StageFrameBase::startKaihoAnim() {
    if (!active_) return;
    // The progress moves on at the start, so it holds even if the flip is never played to its end.
    Main::getInstance()->pro->changeStageStat(_stageNo, ConstantTag::STEP_TAIKI);
    releaseActive_ = 1;
    releaseCnt_ = 0;
    if (auto* page = parent()) page->setChildIndex(this, page->numChildren() - 1);
}

bool StageFrameBase::touchDown(rt::Point p) {
    // The invisible hit area decides, not the tile's outline. active_ is tested first because an
    // unused slot has no hit area.
    if (!active_ || !tappable() || !hitArea_ || !hitArea_->hitTestPoint(p.x, p.y, true)) return false;
    pressed_ = 1;
    lightness(*this, TOUCH_LIGHTNESS);
    return true;
}

void StageFrameBase::touchMove(rt::Point p) {
    if (!pressed_ || !active_ || !tappable()) return;
    if (!hitArea_->hitTestPoint(p.x, p.y, true)) {
        // Leaving cancels the tap for good; sliding back on does not revive it.
        pressed_ = 0;
        lightness(*this, KAIHO_LIGHTNESS);
    }
}

// The release point is not needed, since touchMove() has already cleared pressed_ if the finger
// left.
void StageFrameBase::touchUp(rt::Point) {
    if (!pressed_ || !active_ || !tappable()) return;
    pressed_ = 0;
    selectNotifi = _stageNo;
    lightness(*this, KAIHO_LIGHTNESS);
}

void StageFrameBase::remove() {
    if (bmp_) {
        bmp_->setBitmapData(nullptr);
        if (frame_) frame_->removeChild(bmp_);
    }
    bmp_ = nullptr;
    if (cardFrame_) cardFrame_->remove();
    cardFrame_ = nullptr;
    stageNoMc_ = titleMc_ = clearMark_ = notClear_ = selectFrame_ = hitArea_ = frame_ = nullptr;
    newMark_ = nullptr;
    // With active_ down, later calls return before they reach the parts dropped above.
    active_ = 0;
}
