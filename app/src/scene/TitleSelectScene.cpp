#include "src/scene/TitleSelectScene.h"

#include "Main.h"
#include "lib/ButtonManager.h"
#include "lib/ConstantTag.h"
#include "lib/Pro.h"
#include "src/pop/InfoPop.h"
#include "system/AdManager.h"
#include "system/MainShori.h"
#include "system/MyOptIn.h"

TitleSelectScene::TitleSelectScene() : SceneBase(CLASS_NAME) {
    title_ = getChildByName("mc_title");
    select_ = getChildByName("mc_select");
    if (auto t = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(title_))
        startButton_ = t->child<rt::DisplayObjectContainer>("button_start");
}

TitleSelectScene::~TitleSelectScene() = default;

void TitleSelectScene::_start() {
    registerLoop();
    Main* m = Main::getInstance();
    if (startButton_ && m->buttonManager)
        m->buttonManager->addEventListenerDownUp(startButton_, [this](rt::MouseEvent&) { startTapped_ = true; }, 0.9);
    if (m->pro && m->pro->isTitleEnd()) {
        if (title_) title_->setVisible(false);
        titlePassed();
    }
    if (m->adManager && m->adManager->zengamenCnt == 0) m->adManager->showJishaZengamen();
}

void TitleSelectScene::titlePassed() {
    Main* m = Main::getInstance();
    if (!m->adManager) return;
    m->adManager->showFooter();
    m->adManager->setHouchiOn(true);
    m->adManager->setChudanFukkiOn(true);
}

void TitleSelectScene::play_loop() {
    // Play progress reaches the store at most once per frame.
    if (Main::getInstance()->pro) Main::getInstance()->pro->play_loop();
    if (infoPop) {
        infoPop->playLoop();
        if (infoPop->isOpen()) return;
    }
    if (startTapped_) {
        startTapped_ = false;
        Main* m = Main::getInstance();
        m->pro->enableTitleEnd();
        if (m->mainShori && m->mainShori->optIn) m->mainShori->optIn->call();
        if (title_) title_->setVisible(false);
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
