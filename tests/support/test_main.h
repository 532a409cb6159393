#pragma once
// The one way a test builds the game's root object. It runs no start-up (no save
// files, network or data loading): it builds Main on the current runtime, puts it on
// the stage, and gives it the in-process services that every screen relies on, built
// as the start-up builds them, so game code never meets a missing manager. A test
// replaces a service with its own where it needs to.
#include <memory>

#include "Main.h"
#include "Tables.h"
#include "lib/BitmapDataMaster.h"
#include "lib/ButtonManager.h"
#include "lib/McInBmpDisposer.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "rt/core/runtime.h"
#include "system/AdManager.h"
#include "system/MainShori.h"
#include "system/MyClickManager.h"
#include "system/SaveData/BaseSaveStore.h"

namespace zvtest {

struct MainSetup {
    // The save store; empty: an in-memory store that writes nothing.
    std::shared_ptr<BaseSaveStore> store;
    // The lifecycle service, built before Main as at launch; empty: none.
    std::shared_ptr<MainShori> mainShori;
    bool onStage = true;
    // The sound facade reads and writes its settings in the store when built; a
    // test of that builds it itself.
    bool sound = true;

    MainSetup& withStore(std::shared_ptr<BaseSaveStore> s) {
        store = std::move(s);
        return *this;
    }
    MainSetup& withLifecycle(std::shared_ptr<MainShori> s) {
        mainShori = std::move(s);
        return *this;
    }
    MainSetup& withoutSound() {
        sound = false;
        return *this;
    }
    MainSetup& offStage() {
        onStage = false;
        return *this;
    }
};

inline std::shared_ptr<Main> makeMain(const MainSetup& s = {}) {
    auto main = Main::createWithoutStartup();
    main->mainShori = s.mainShori;
    main->so = s.store ? s.store : std::make_shared<BaseSaveStore>();
    main->adManager = std::make_shared<AdManager>();
    main->myClickManager = std::make_shared<MyClickManager>();
    main->pro = std::make_shared<Pro>();
    if (s.sound) main->soundMaster = std::make_shared<SoundMaster>();
    main->bitmapDataMaster = std::make_shared<BitmapDataMaster>();
    main->dataTables = std::make_shared<Tables>();
    Main* m = main.get();
    main->bitmapDataMaster->stageTagOf = [m](int n) { return m->dataTables->getStageTag(n); };
    main->bitmapDataMaster->stickerTagOf = [m](int n) { return m->pro->getStickerTag(n); };
    main->bitmapDataMaster->maximumStageNum = [m] { return m->dataTables->maximumStageNum(); };
    main->buttonManager = std::make_shared<ButtonManager>();
    main->mcInBmpDisposer = std::make_shared<McInBmpDisposer>();
    if (s.onStage)
        if (auto* rt = rt::Runtime::current()) rt->stage().addChild(main);
    return main;
}

}  // namespace zvtest
