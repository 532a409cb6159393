#include "src/pop/InfoPop.h"

#include "Main.h"
#include "lib/ButtonManager.h"
#include "lib/ConstantTag.h"
#include "lib/SoundMaster.h"
#include "rt/core/runtime.h"
#include "src/scene/TitleSelectScene.h"
#include "system/SceneController.h"

InfoPop::InfoPop() : rt::SymbolClip(CLASS_NAME, requiredNames()) {
    setPosition(Main::stageWidth / 2.0, Main::stageHeight / 2.0);
    dialog_ = requiredChild<rt::MovieClip>("mc_dialog");
    yes_ = requiredChild<rt::DisplayObjectContainer>("mc_dialog.button_yes");
    no_ = requiredChild<rt::DisplayObjectContainer>("mc_dialog.button_no");
    ButtonManager& buttons = *Main::getInstance()->buttonManager;
    buttons.addEventListenerDownUp(yes_, [this](rt::MouseEvent&) { buttonCode_ = BUTTON_YES; }, 0.9);
    buttons.addEventListenerDownUp(no_, [this](rt::MouseEvent&) { buttonCode_ = BUTTON_CLOSE; }, 0.9);
    setVisible(false);
}

void InfoPop::popOpen(int form) {
    infoType = form;
    dialog_->gotoAndStop(form);
    setVisible(true);
    isOpen_ = true;
    if (parent()) parent()->setChildIndex(this, parent()->numChildren() - 1);
    Main::playSE("SE_BUTTON");
}

void InfoPop::playLoop() {
    int code = buttonCode_;
    buttonCode_ = 0;
    if (!isOpen_ || code == 0) return;
    if (code == BUTTON_CLOSE) {
        closeCommon();
        return;
    }
    switch (infoType) {
        case ConstantTag::INFO_TO_SELECT:
            // The scene change removes the dialog.
            Main::getInstance()->sceneController->toScene(SceneClass::named(TitleSelectScene::CLASS_NAME));
            Main::playSE("SE_BUTTON");
            break;
        case ConstantTag::INFO_EXIT_GAME:
            if (auto* rt = rt::Runtime::current()) rt->platform().exit(0);
            break;
        default:
            break;
    }
}

void InfoPop::closeCommon() {
    isOpen_ = false;
    setVisible(false);
}

void InfoPop::remove() {
    ButtonManager& buttons = *Main::getInstance()->buttonManager;
    buttons.removeEventListenerSingle(yes_);
    buttons.removeEventListenerSingle(no_);
}
