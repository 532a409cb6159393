/*
 * Ties two volume sliders and one on/off switch to the player's saved settings. Listeners store
 * what the pointer did between frames, and playLoop() spends it later: on the switch if the press
 * landed on its handle, otherwise on both sliders. popOpen() has to run before pointer events are
 * heard, because it is what adds the listeners.
 */
#include "src/pop/SettingPop.h"

#include <initializer_list>
#include <utility>

#include "Main.h"
#include "lib/ConstantTag.h"
#include "lib/Pro.h"
#include "src/pop/BaseSoundSlider.h"
#include "system/MyClickManager.h"
#include "tessary/utility/McUtil.h"

SettingPop::SettingPop() : BasePop(SYMBOL, requiredNames()) {
    bgmSlider = requiredChild<SoundBgmSlider>("mc_dialog.mc_bgmSlider");
    seSlider = requiredChild<SoundSeSlider>("mc_dialog.mc_seSlider");
    switch_ = requiredChild<rt::MovieClip>("mc_dialog.anim_stickerSwitch");
    handler_ = requiredChild<rt::MovieClip>("mc_dialog.anim_stickerSwitch.mc_handler");
    McUtil::disableTap(switch_);
    bgmSlider->checkAlreadyInstalled();
    seSlider->checkAlreadyInstalled();
    seSlider->setTouchSe("SE_BUTTON");
    addCloseButton(part("button_close"), [this] { buttonFlg = BUTTON_CLOSE; });
}

void SettingPop::listen() {
    // popOpen() calls this at every opening; without the guard a second opening would register the
    // handlers again.
    if (listening_) return;
    listening_ = true;
    // The whole dialog, its backdrop included, takes the pointer: a drag that leaves
    // the panel keeps its press. Each handler only records its event.
    MyClickManager& clicks = *main->myClickManager;
    clicks.addEventListenerDownUp(
        self(), [this](rt::MouseEvent& e) { record(ConstantTag::SOUND_TOUCH_DOWN, e); },
        [this](rt::MouseEvent& e) { record(ConstantTag::SOUND_TOUCH_UP, e); });
    clicks.addEventListenerMove(self(), [this](rt::MouseEvent& e) { record(ConstantTag::SOUND_TOUCH_MOVE, e); });
    clicks.addEventListenerOut(self(), [this](rt::MouseEvent& e) { record(ConstantTag::SOUND_TOUCH_OUT, e); });
}

void SettingPop::record(int code, rt::MouseEvent& e) {
    // A release must not be lost when a newer event follows before the next frame. With UP and
    // then DOWN in one frame, the UP is copied to upEvent_ and the DOWN becomes touch_. Other
    // events are simply overwritten by the newer one.
    if (touch_ == ConstantTag::SOUND_TOUCH_UP && code != ConstantTag::SOUND_TOUCH_UP) {
        upPending_ = true;
        upEvent_ = event_;
    }
    touch_ = code;
    event_ = e;
}

void SettingPop::popOpen() {
    listen();
    openCommon();
    bgmSlider->refreshVol();
    seSlider->refreshVol();
    // The switch rests on the label from which the next toggle will play: with the setting on,
    // that is SWITCH_OFF, the start of the animation that toggleSwitch() runs when turning it off.
    if (main->pro->isResultDispAcquiredSticker()) {
        handler_->gotoAndStop(STICKER_ON);
        switch_->gotoAndStop("SWITCH_OFF");
    } else {
        handler_->gotoAndStop(STICKER_OFF);
        switch_->gotoAndStop("SWITCH_ON");
    }
}

void SettingPop::toggleSwitch() {
    // A press while the switch still moves is ignored, so the setting flips at most once per
    // animation.
    if (switch_->isPlaying()) return;
    if (main->pro->isResultDispAcquiredSticker()) {
        main->pro->disableResultDispAcquiredSticker();
        switch_->gotoAndPlay("SWITCH_OFF");
        McUtil::playAllMovieClips(*switch_);
        // The handle is a child of the switch, so it is stopped on its frame only after
        // playAllMovieClips(); the other way round it would be set running again.
        handler_->gotoAndStop(STICKER_OFF);
    } else {
        main->pro->enableResultDispAcquiredSticker();
        switch_->gotoAndPlay("SWITCH_ON");
        McUtil::playAllMovieClips(*switch_);
        handler_->gotoAndStop(STICKER_ON);
    }
    Main::playSE("SE_BUTTON");
}

bool SettingPop::playLoop() {
    int code = takeButton();
    // Taken and cleared before the early returns, so an event that arrives while the dialog is
    // closed or animating is dropped and not acted on later.
    int touch = touch_;
    touch_ = 0;
    const bool upFirst = std::exchange(upPending_, false);
    if (!isOpen()) return false;
    if (isAnimating()) return true;
    if (code == BUTTON_CLOSE) closeCommon();
    bgmSlider->playLoop();
    seSlider->playLoop();
    // The extra playLoop() lets each slider act on the earlier release before the newer event
    // reaches it below.
    if (upFirst) {
        for (BaseSoundSlider* s : std::initializer_list<BaseSoundSlider*>{bgmSlider.get(), seSlider.get()}) {
            s->onUp(upEvent_);
            s->playLoop();
        }
    }
    switch (touch) {
        case ConstantTag::SOUND_TOUCH_DOWN: {
            // The press is turned into the handle's own coordinates, so the hit area follows the
            // handle wherever it is placed.
            auto box = handler_->getBounds(nullptr);
            auto at = handler_->globalToLocal({event_.stageX, event_.stageY});
            if (box.contains(at.x, at.y)) {
                toggleSwitch();
            } else {
                bgmSlider->onDown(event_);
                seSlider->onDown(event_);
            }
            break;
        }
        case ConstantTag::SOUND_TOUCH_UP:
            bgmSlider->onUp(event_);
            seSlider->onUp(event_);
            break;
        case ConstantTag::SOUND_TOUCH_OUT:
            bgmSlider->onOut(event_);
            seSlider->onOut(event_);
            break;
        case ConstantTag::SOUND_TOUCH_MOVE:
            bgmSlider->onMove(event_);
            seSlider->onMove(event_);
            break;
        default:
            break;
    }
    return true;
}

void SettingPop::remove() {
    // The dialog's own record holds the dialog: drop it, not only its listeners.
    if (listening_ && main) main->myClickManager->removeEventListener(self());
    listening_ = false;
    if (bgmSlider) bgmSlider->remove();
    if (seSlider) seSlider->remove();
    bgmSlider = nullptr;
    seSlider = nullptr;
    switch_ = handler_ = nullptr;
    BasePop::remove();
}
