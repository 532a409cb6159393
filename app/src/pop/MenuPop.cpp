/*
 * Runs the menu as a set of button codes: the constructor ties each button to a code, and playLoop
 * takes one code per call and acts on it once the menu is open and at rest. Hint and share only
 * leave a request in openFlg, which nothing here clears. Retry and stage select go through
 * leaveTo, which changes the scene directly.
 */
#include "src/pop/MenuPop.h"

#include "Main.h"
#include "Tables.h"
#include "lib/ButtonManager.h"
#include "lib/ConstantTag.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "src/scene/GameScene.h"
#include "src/scene/TitleSelectScene.h"
#include "system/MyClickManager.h"
#include "system/SceneController.h"

MenuPop::MenuPop() : BasePop(SYMBOL, requiredNames()) {
    hintButton = part("button_hint");
    retryButton = part("button_retry");
    stageButton = part("button_stage");
    shareButton = part("button_share");
    addButton(hintButton, BUTTON_HINT);
    addButton(retryButton, BUTTON_RETRY);
    addButton(stageButton, BUTTON_STAGE);
    addButton(shareButton, BUTTON_SHARE);
    // These two end the play: their actions stop every effect first and then click.
    main->buttonManager->changeSoundEfect(retryButton, "");
    main->buttonManager->changeSoundEfect(stageButton, "");
    addCloseButton(part("button_close"), [this] { buttonFlg = BUTTON_CLOSE; });
}

void MenuPop::popOpen() {
    openCommon();
    if (main->dataTables->getHintNum(main->pro->stageSelectNo) <= 0) {
        hintButton->setVisible(false);
        // These are absolute positions, so opening the menu again gives the same layout instead of
        // moving the buttons further.
        retryButton->setY(NO_HINT_RETRY_Y);
        stageButton->setY(NO_HINT_STAGE_Y);
        shareButton->setY(NO_HINT_SHARE_Y);
    }
}

bool MenuPop::playLoop() {
    // Taken before the checks, so a code that arrives during an animation is dropped.
    const int code = takeButton();
    if (!isOpen()) return false;
    if (isAnimating()) return true;
    switch (code) {
        case BUTTON_CLOSE: closeCommon(); break;
        case BUTTON_HINT: openFlg = ConstantTag::POP_OPEN_HINT; break;
        case BUTTON_SHARE: openFlg = ConstantTag::POP_OPEN_SHARE; break;
        case BUTTON_RETRY:
            // Set before the change: the next game scene skips its cut-in and keeps the music.
            main->pro->enableRetry();
            leaveTo(GameScene::CLASS_NAME);
            break;
        case BUTTON_STAGE: leaveTo(TitleSelectScene::CLASS_NAME); break;
        default: break;
    }
    return true;
}

void MenuPop::leaveTo(const std::string& sceneClass) {
    // Read by the advertising timing of the scene change.
    main->pro->setSceneChangeTiming("menu");
    main->sceneController->toScene(SceneClass::named(sceneClass));
    main->soundMaster->stopSEAll();
    // Has to follow stopSEAll, which would otherwise cut off this sound as well.
    Main::playSE("SE_BUTTON");
    main->myClickManager->removeEventListenerAll(this);
}

void MenuPop::remove() {
    // Goes over the addresses of the members, so that setting null clears the fields themselves
    // and not copies.
    for (auto* b : {&hintButton, &retryButton, &stageButton, &shareButton}) {
        removeButton(*b);
        *b = nullptr;
    }
    BasePop::remove();
}
