/*
 * Runs the tutorial as a small state machine made of popStat and the timeline's playing state.
 * popOpen() starts a fade-in with the timeline stopped; at full opacity playLoop() starts the
 * timeline, whose last frame stops it and shows the end buttons. From then on the normal state
 * waits for replay or close, and fadeOutStep() finishes by calling frameEnd().
 */
#include "src/pop/HowToPlayPop.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "tessary/utility/McUtil.h"

namespace {
// The fades add tenths: compare with room for the rounding of ten additions.
constexpr double EPS = 1e-9;
}  // namespace

HowToPlayPop::HowToPlayPop() : BasePop(SYMBOL, requiredNames(), Timeline::Own) {
    ok_ = requiredChild<rt::DisplayObjectContainer>("button_ok");
    replay_ = requiredChild<rt::DisplayObjectContainer>("button_replay");
    setFrameScript(1, [this] { showEndButtons(false); });
    // Stopping here makes isPlaying() false, which is what lets playLoop() reach the branch that
    // handles replay.
    setFrameScript(FRAME_LAST, [this] {
        showEndButtons(true);
        stop();
    });
    addButton(replay_, BUTTON_REPLAY);
    addButton(ok_, BUTTON_CLOSE);
    addCloseButton(requiredChild<rt::DisplayObjectContainer>("button_close"), [this] { buttonFlg = BUTTON_CLOSE; });
    // A new dialog stands on frame 1 as its script leaves it.
    stop();
    showEndButtons(false);
}

void HowToPlayPop::showEndButtons(bool shown) {
    ok_->setVisible(shown);
    replay_->setVisible(shown);
}

void HowToPlayPop::popOpen() {
    if (isOpen()) return;
    // The dialog opens without openCommon(), so the open flag, visibility, position and close
    // button are all set here.
    _isOpen = 1;
    setVisible(true);
    setAlpha(0);
    setPosition(0, 0);
    popStat = STAT_FADE_IN;
    McUtil::enableTap(closeButton);
    // The timeline has to stand still, or playLoop() would take its playing branch and never
    // advance the fade-in.
    McUtil::stopAllMovieClips(*this);
}

void HowToPlayPop::startFadeOut() {
    McUtil::stopAllMovieClips(*this);
    popStat = STAT_FADE_OUT;
}

void HowToPlayPop::fadeOutStep() {
    setAlpha(alpha() - FADE_STEP);
    // Ten subtractions of 0.1 from 1 leave about 1.4e-16 in double arithmetic and not 0; an exact
    // test would need an eleventh step.
    if (alpha() <= EPS) {
        setAlpha(1);
        frameEnd();
    }
}

bool HowToPlayPop::playLoop() {
    const int code = takeButton();
    if (!isOpen()) return false;
    if (isPlaying()) {
        if (popStat == STAT_FADE_OUT) {
            fadeOutStep();
        } else {
            soundControler(currentLabel());
            // While the tutorial plays only the close code has an effect; any other code fetched
            // is dropped.
            if (code == BUTTON_CLOSE) startFadeOut();
        }
        return true;
    }
    switch (popStat) {
        case STAT_FADE_IN:
            setAlpha(alpha() + FADE_STEP);
            // Ten additions of 0.1 end just below 1, so the test allows for that and the next line
            // sets the exact value.
            if (alpha() >= 1 - EPS) {
                setAlpha(1);
                gotoAndPlay(LABEL_OPEN);
                popStat = STAT_NORMAL;
            }
            break;
        case STAT_FADE_OUT: fadeOutStep(); break;
        default:
            if (code == BUTTON_REPLAY) {
                gotoAndPlay(LABEL_OPEN);
                // Hidden directly, so the replay does not depend on the timeline passing frame 1,
                // whose script also hides them.
                showEndButtons(false);
            } else if (code == BUTTON_CLOSE) {
                startFadeOut();
            }
            break;
    }
    return true;
}

void HowToPlayPop::soundControler(const std::string& label) {
    // Called on each step of the playing timeline; frames without a label give an empty string and
    // are skipped.
    if (!label.empty()) main->soundMaster->playSEFromLabel(label);
}

void HowToPlayPop::remove() {
    removeButton(replay_);
    removeButton(ok_);
    ok_ = replay_ = nullptr;
    BasePop::remove();
}
