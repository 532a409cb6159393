#include "src/scene/StickerScene.h"

#include "Main.h"
#include "lib/ConstantTag.h"
#include "system/AdManager.h"
#include "src/pop/InfoPop.h"

StickerScene::StickerScene() : SceneBase(CLASS_NAME) {}

void StickerScene::_start() {
    registerLoop();
    Main::getInstance()->adManager->showFooter();
}

void StickerScene::keyDown() {
    if (!infoPop) {
        infoPop = std::make_shared<InfoPop>();
        addChild(infoPop);
    }
    if (infoPop->isOpen()) return;
    infoPop->popOpen(ConstantTag::INFO_TO_SELECT);
}

void StickerScene::play_loop() {
    if (infoPop) infoPop->playLoop();
}

void StickerScene::_delete() {
    if (infoPop) infoPop->remove();
    infoPop = nullptr;
    SceneBase::_delete();
}
