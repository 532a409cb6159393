/*
 * Asks one of several yes/no questions and carries out the answer. popOpen() keeps the form in
 * infoType, which selects the drawn question and later tells playLoop() what "yes" means. "No"
 * only closes the dialog.
 */
#include "src/pop/InfoPop.h"

#include "Main.h"
#include "lib/ConstantTag.h"
#include "src/scene/TitleSelectScene.h"
#include "system/MainShori.h"
#include "system/SceneController.h"

InfoPop::InfoPop() : BasePop(SYMBOL, requiredNames()) {
    yes_ = part("button_yes");
    addButton(yes_, BUTTON_YES);
    addCloseButton(part("button_no"), [this] { buttonFlg = BUTTON_CLOSE; });
}

void InfoPop::popOpen(int form) {
    openCommon();
    infoType = form;
    // The form serves directly as the frame number, so the ConstantTag values and the frames of
    // mc_dialog have to stay in step.
    if (dialogMC) dialogMC->gotoAndStop(form);
    Main::playSE("SE_BUTTON");
}

void InfoPop::playLoop() {
    // Fetched before the return, so an answer fetched while the dialog is moving is discarded.
    int code = takeButton();
    if (!isOpen() || isAnimating()) return;
    if (code == BUTTON_CLOSE) {
        closeCommon();
    } else if (code == BUTTON_YES) {
        if (infoType == ConstantTag::INFO_TO_SELECT) {
            // The scene change removes the dialog.
            main->sceneController->toScene(SceneClass::named(TitleSelectScene::CLASS_NAME));
            Main::playSE("SE_BUTTON");
        } else if (infoType == ConstantTag::INFO_EXIT_GAME) {
            // What waits for a later frame (progress, volumes) is written first.
            main->mainShori->exit();
        }
    }
}

void InfoPop::remove() {
    // Unregistered while yes_ still holds the button.
    removeButton(yes_);
    yes_ = nullptr;
    BasePop::remove();
}
