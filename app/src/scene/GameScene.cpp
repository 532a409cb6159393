#include "src/scene/GameScene.h"

#include "Main.h"
#include "lib/ConstantTag.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "system/AdManager.h"

GameScene::GameScene() : SceneBase(CLASS_NAME) {}

void GameScene::_start() {
    registerLoop();
    Main* m = Main::getInstance();
    // The quiz stage shows no banner.
    if (m->pro->stageSelectNo != ConstantTag::LAST_STAGE) m->adManager->showFooter();
}

void GameScene::_remove() {
    SceneBase::_remove();
    if (Main::getInstance()->soundMaster) Main::getInstance()->soundMaster->stopSEAll();
}

void GameScene::_chudan() {
    unregisterLoop();
    stageStopped_ = true;
}

void GameScene::_active() {
    registerLoop();
    stageStopped_ = false;
}

void GameScene::virtualityKeyDown() {
    if (cutInPlaying_) return;
    menuPressed_ = true;
}

void GameScene::play_loop() {
    // Play progress reaches the store at most once per frame.
    Main* m = Main::getInstance();
    if (m->pro) m->pro->play_loop();
    // The stage halts while an interstitial or a house advertisement covers it.
    auto& ad = *m->adManager;
    if (ad.isShownInterAdMC() || ad.isShownJishaWall() || ad.isShownJishaZengamen()) return;
    // The in-game menu is not built yet: a press is taken and dropped.
    menuPressed_ = false;
}
