/*
 * Shows one answer picture and hands its slides, fades and size pulses to a tween helper, which
 * enterFrame advances one step per call. init has to run first, because it supplies the main
 * pointer, the helper and the resting position that the other methods rely on, and remove gives
 * them up again. For a question, changePanel swaps the picture and displayAnswer puts the panel
 * back in place, after which one of the two end slides can run.
 */
#include "src/stage/mc/QuizChoicePanel.h"

#include "Main.h"
#include "lib/BitmapDataMaster.h"
#include "lib/SoundMaster.h"
#include "system/MyClickManager.h"

QuizChoicePanel::QuizChoicePanel() : rt::SymbolClip(SYMBOL) {}

// A length in whole frames, fraction dropped: 25 fps gives 12.
int QuizChoicePanel::halfSecond() const { return int(main->fps * 0.5); }

void QuizChoicePanel::init(int panelNo) {
    main = Main::getInstance();
    choicesNo = panelNo;
    // Measured while the drawn children are still there; the hint pulse and the return to normal
    // size both work from these numbers.
    defaultWidth = int(width());
    defaultHeight = int(height());
    removeChildren();
    panelBmp = std::make_shared<rt::Bitmap>();
    panelBmp->setSmoothing(true);
    panelBmp->setPixelSnapping(true);
    addChild(panelBmp);
    dispPos = {x(), y()};
    hideAnswer();
    animHelper = std::make_unique<AnimHelperManager>();
    main->myClickManager->addEventListener(self(), [this](rt::MouseEvent& e) { onTap(e); });
}

void QuizChoicePanel::remove() {
    if (panelBmp) {
        panelBmp->setBitmapData(nullptr);
        if (panelBmp->parent() == this) removeChild(panelBmp.get());
    }
    panelBmp.reset();
    dispPos = {};
    if (animHelper) animHelper->remove();
    animHelper.reset();
    main = nullptr;
}

void QuizChoicePanel::enterFrame() {
    if (!animHelper) return;
    // hintModeDelay counts frames: at 30 fps it starts at 150, so 149 calls return early and the
    // 150th goes on. Resetting it to 0 keeps later calls passing, as the next decrement gives -1.
    if (isHintMode == 1) {
        // The tweens stand still until the delay is over.
        if (--hintModeDelay > 0) return;
        hintModeDelay = 0;
        if (!animHelper->isMove()) {
            // stretchStat holds the phase started last, so each finished tween starts the opposite
            // one: a width of 200 swings between 220 and 180.
            const bool grow = stretchStat == STRETCH_ZOOM_OUT;
            stretchStat = grow ? STRETCH_ZOOM_IN : STRETCH_ZOOM_OUT;
            const double k = grow ? 1.1 : 0.9;
            animHelper->setScalingGradually(self(), defaultWidth * k, defaultHeight * k, halfSecond());
        }
    }
    animHelper->play_loop();
}

void QuizChoicePanel::changePanel(int questionNo) {
    auto picture = main->bitmapDataMaster->getQuizPanelBmp(questionNo, choicesNo);
    panelBmp->setBitmapData(picture);
    if (picture) panelBmp->setPosition(-picture->width() / 2.0, -picture->height() / 2.0);
}

void QuizChoicePanel::displayAnswer() {
    // Whatever slide or pulse the last question left running ends here.
    if (animHelper) animHelper->moveAllStop(true);
    setScale(1);
    setPosition(dispPos.x, dispPos.y);
    setVisible(true);
}

// Also undoes the fade of a panel that was not chosen, as displayAnswer itself does not set the
// alpha.
void QuizChoicePanel::hideAnswer() {
    setVisible(false);
    setAlpha(1);
}

void QuizChoicePanel::leaveHintMode() {
    if (isHintMode != 1) return;
    isHintMode = 0;
    animHelper->setScalingGradually(self(), defaultWidth, defaultHeight, halfSecond());
}

void QuizChoicePanel::startChosenAnim() {
    leaveHintMode();
    animHelper->setMoveGradually(self(), SELECTED_POS, y(), halfSecond());
    animHelper->setEndCallBack([this] { main->soundMaster->playSE("SE_TO_BE_ANNOUNCED"); });
}

void QuizChoicePanel::startNotChosenAnim() {
    leaveHintMode();
    const double endX = choicesNo == CHOICES_LEFT ? 0 : Main::stageWidth;
    animHelper->setMoveGradually(self(), endX, y(), halfSecond());
    animHelper->setAlphaEasing(self(), 0, 0.8);
}

void QuizChoicePanel::activeHintMode() {
    isHintMode = 1;
    hintModeDelay = main->fps * 5;
    stretchStat = STRETCH_ZOOM_IN;
    animHelper->setScalingGradually(self(), defaultWidth * 1.1, defaultHeight * 1.1, halfSecond());
}

void QuizChoicePanel::onTap(rt::MouseEvent&) { tapFlg = 1; }
