#include "src/scene/TitleSelectScene.h"

#include "Main.h"
#include "lib/ButtonManager.h"
#include "lib/ConstantTag.h"
#include "lib/Pro.h"
#include "src/pop/InfoPop.h"
#include "system/AdManager.h"
#include "system/MainShori.h"
#include "system/MyOptIn.h"

std::vector<std::string> TitleSelectScene::requiredNames() { return {"mc_title", "mc_select", "mc_title.button_start"}; }

TitleSelectScene::TitleSelectScene() : SceneBase(CLASS_NAME, requiredNames()) {
    title_ = requiredChild<rt::DisplayObject>("mc_title");
    select_ = requiredChild<rt::DisplayObject>("mc_select");
    startButton_ = requiredChild<rt::DisplayObjectContainer>("mc_title.button_start");
}

TitleSelectScene::~TitleSelectScene() = default;

void TitleSelectScene::_start() {
    registerLoop();
    Main* m = Main::getInstance();
    m->buttonManager->addEventListenerDownUp(startButton_, [this](rt::MouseEvent&) { startTapped_ = true; }, 0.9);
    if (m->pro->isTitleEnd()) {
        title_->setVisible(false);
        titlePassed();
    }
    if (m->adManager->zengamenCnt == 0) m->adManager->showJishaZengamen();
}

void TitleSelectScene::titlePassed() {
    Main* m = Main::getInstance();
    m->adManager->showFooter();
    m->adManager->setHouchiOn(true);
    m->adManager->setChudanFukkiOn(true);
}

void TitleSelectScene::play_loop() {
    // Play progress reaches the store at most once per frame.
    Main::getInstance()->pro->play_loop();
    if (infoPop) {
        infoPop->playLoop();
        if (infoPop->isOpen()) return;
    }
    if (startTapped_) {
        startTapped_ = false;
        Main* m = Main::getInstance();
        m->pro->enableTitleEnd();
        if (m->mainShori && m->mainShori->optIn) m->mainShori->optIn->call();
        title_->setVisible(false);
        titlePassed();
    }
}

void TitleSelectScene::keyDown() {
    if (!infoPop) {
        infoPop = std::make_shared<InfoPop>();
        addChild(infoPop);
    }
    if (infoPop->isOpen()) return;
    infoPop->popOpen(ConstantTag::INFO_EXIT_GAME);
}

void TitleSelectScene::_remove() {
    SceneBase::_remove();
}

void TitleSelectScene::_delete() {
    if (infoPop) infoPop->remove();
    infoPop = nullptr;
    SceneBase::_delete();
}
