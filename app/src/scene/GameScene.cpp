#include "src/scene/GameScene.h"

#include "Main.h"
#include "lib/ConstantTag.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "Tables.h"
#include "src/scene/TitleSelectScene.h"
#include "system/AdManager.h"
#include "system/ClassCatalogue.h"
#include "system/SceneController.h"
#include "tessary/core/Log.h"

GameScene::GameScene() : SceneBase(CLASS_NAME) {}

void GameScene::_start() {
    registerLoop();
    Main* m = Main::getInstance();
    const std::string name = STAGE_PREFIX + m->dataTables->getStageTag(m->pro->stageSelectNo);
    const CatalogueEntry* entry = ClassCatalogue::get().find(name);
    if (!entry || entry->kind != ClassKind::Stage) {
        Log::logWarning("GameScene", name + "というステージクラスはありません。");
        m->sceneController->toScene(SceneClass::named(TitleSelectScene::CLASS_NAME));
        return;
    }
    stage_ = entry->make();
    stage_->setPosition(0, 0);
    addChild(stage_);
    // The quiz stage shows no banner.
    if (m->pro->stageSelectNo != ConstantTag::LAST_STAGE) m->adManager->showFooter();
}

void GameScene::_remove() {
    SceneBase::_remove();
    Main::getInstance()->soundMaster->stopSEAll();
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
    m->pro->play_loop();
    // The stage halts while an interstitial or a house advertisement covers it.
    auto& ad = *m->adManager;
    if (ad.isShownInterAdMC() || ad.isShownJishaWall() || ad.isShownJishaZengamen()) return;
    // The in-game menu is not built yet: a press is taken and dropped.
    menuPressed_ = false;
}
