/*
 * Turns pointer input on a drawn gauge into a volume and shows that volume as handle position,
 * mask width and number. The event handlers only store a touch code and a position. playLoop()
 * consumes them once per call and, while a press is held, passes the position through
 * volFromPointer() to changeVol(), which talks to the sound service through the two virtual
 * accessors of the subclass. checkAlreadyInstalled() has to run before anything is shown, because
 * it finds the children and measures the scale that the other methods divide by.
 */
#include "src/pop/BaseSoundSlider.h"

#include <cmath>

#include "Main.h"
#include "lib/ConstantTag.h"
#include "lib/McInBmpDisposer.h"
#include "lib/SoundMaster.h"
#include "rt/core/text_field.h"
#include "tessary/core/Log.h"

void BaseSoundSlider::checkAlreadyInstalled() {
    gauge_ = getChildByName("mc_gauge");
    mask_ = getChildByName("mc_gaugeMask");
    handler_ = getChildByName("mc_handler");
    text_ = child<rt::TextField>("txt_vol");
    for (auto* o : {gauge_.get(), mask_.get(), handler_.get()})
        if (o) o->setMouseEnabled(false);
    if (auto* c = dynamic_cast<rt::DisplayObjectContainer*>(gauge_.get())) c->setMouseChildren(false);
    if (text_) {
        text_->setMouseEnabled(false);
        text_->setEmbedFonts(true);
    }
    // Measured before showVol() first rescales the mask. Read later, the width would be that of
    // the current volume and not the full scale.
    if (mask_) gaugeWidth_ = mask_->width();
    if (gauge_ && mask_) gauge_->setMask(mask_);
}

void BaseSoundSlider::onDown(const rt::MouseEvent& e) {
    touch_ = ConstantTag::SOUND_TOUCH_DOWN;
    pressStage_ = {e.stageX, e.stageY};
    // Converted through the gauge and not the mask, because the mask's own scale changes with each
    // volume shown.
    if (gauge_) pointerX_ = gauge_->globalToLocal(pressStage_).x;
}

void BaseSoundSlider::onUp(const rt::MouseEvent&) { touch_ = ConstantTag::SOUND_TOUCH_UP; }

void BaseSoundSlider::onOut(const rt::MouseEvent&) { touch_ = ConstantTag::SOUND_TOUCH_OUT; }

void BaseSoundSlider::onMove(const rt::MouseEvent& e) {
    touch_ = ConstantTag::SOUND_TOUCH_MOVE;
    if (gauge_) pointerX_ = gauge_->globalToLocal({e.stageX, e.stageY}).x;
}

void BaseSoundSlider::playLoop() {
    int touch = touch_;
    // Cleared at once so that one event is acted on in one frame only. A pointer held still leaves
    // 0 here and changes nothing.
    touch_ = 0;
    switch (touch) {
        case ConstantTag::SOUND_TOUCH_DOWN:
            // A press elsewhere moves nothing, and it ends a press whose release was lost.
            pressed_ = hitTestPoint(pressStage_.x, pressStage_.y);
            if (pressed_) volFromPointer();
            break;
        case ConstantTag::SOUND_TOUCH_UP:
            // The sound belongs to a press that began on the slider and is still held. After an
            // out event pressed_ is already false, so the release stays silent.
            if (pressed_) {
                pressed_ = false;
                if (!touchSe_.empty()) Main::playSE(touchSe_);
            }
            break;
        case ConstantTag::SOUND_TOUCH_OUT:
            pressed_ = false;
            break;
        case ConstantTag::SOUND_TOUCH_MOVE:
            if (pressed_) volFromPointer();
            break;
        default:
            break;
    }
}

void BaseSoundSlider::volFromPointer() {
    // A gauge drawn without width has no scale to read: the volume stays as it is.
    if (gaugeWidth_ <= 0) {
        Log::logWarning(name(), "gauge mask has no width; volume unchanged");
        return;
    }
    // Cuts to whole hundredths: a pointer at 57 on a gauge 200 wide gives 0.285, then 28.5, then
    // 28, and so 0.28. Nothing is clamped here, so a pointer left of the gauge gives a negative
    // value.
    changeVol(std::trunc(pointerX_ / gaugeWidth_ * 100) / 100);
}

void BaseSoundSlider::showVol(double v) {
    vol = v;
    const double x = gaugeWidth_ * vol;
    if (handler_) handler_->setX(x);
    if (mask_ && gaugeWidth_ > 0) mask_->setScaleX(x / gaugeWidth_);
    // The small addition makes up for binary rounding: 0.29 * 100 comes out just below 29, and the
    // cast alone would show 28.
    if (text_) text_->setText(std::to_string(int(vol * 100 + 1e-9)));
}

void BaseSoundSlider::remove() {
    gauge_ = mask_ = handler_ = nullptr;
    text_ = nullptr;
    if (Main* m = Main::getInstance(); m && m->mcInBmpDisposer) m->mcInBmpDisposer->deleteDisplayObject(this, true);
    else if (parent()) parent()->removeChild(this);
}

void BaseSoundSlider::changeVol(double v) {
    showVol(v);
    setServiceVol(vol);
    refreshVol();
}

// Needs a living Main with its soundMaster, as do the three accessors below; neither pointer is
// tested.
double SoundBgmSlider::serviceVol() const { return Main::getInstance()->soundMaster->bgmVol(); }

void SoundBgmSlider::setServiceVol(double v) { Main::getInstance()->soundMaster->bgmVol(v); }

double SoundSeSlider::serviceVol() const { return Main::getInstance()->soundMaster->seVol(); }

void SoundSeSlider::setServiceVol(double v) { Main::getInstance()->soundMaster->seVol(v); }
