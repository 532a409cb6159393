// The root object and its scenes leave nothing behind on the objects that outlive them
// (the stage, the application, the mediation wrapper): a root rebuilt in the same
// process, as a relaunch does, must not be reached through its predecessor's listeners.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "Main.h"
#include "headless/GameRelaunch.h"
#include "jp/quorvane/max/Max.h"
#include "jp/quorvane/max/MaxEvent.h"
#include "jp/quorvane/max/stub/MaxStub.h"
#include "jp/quorvane/max/stub/MaxStubVideoAdView.h"
#include "lib/Pro.h"
#include "rt/core/runtime.h"
#include "src/scene/GameScene.h"
#include "src/scene/StickerScene.h"
#include "src/scene/TitleSelectScene.h"
#include "system/Ad/AppLovinMax.h"
#include "system/AdManager.h"
#include "system/SceneController.h"
#include "temp_runtime.h"

namespace {

struct Counts {
    size_t stage, application, max;
    bool operator==(const Counts&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Counts& c) {
    return os << "stage " << c.stage << ", application " << c.application << ", mediation " << c.max;
}

struct RootLifetime : ::testing::Test {
    zvtest::TempRuntime rt{std::filesystem::path(ZV_SOURCE_DIR "/assets")};

    Counts counts() { return {rt->stage().listenerCount(), rt->application().listenerCount(), Max::service().listenerCount()}; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt->runFrame();
    }
    std::shared_ptr<Main> launch() {
        auto main = Main::create(1);
        rt->stage().addChild(main);
        for (int i = 0; i < 400 && !main->sceneController->getStartScene(); ++i) frames(1);
        return main;
    }
    // What the headless relaunch does to the old root.
    void drop(std::shared_ptr<Main>& main) {
        main.reset();
        auto failed = GameRelaunch::end(*rt);
        ASSERT_FALSE(failed) << *failed;
    }
};

}  // namespace

TEST_F(RootLifetime, AGoneRootLeavesNoListenerOnTheStageTheApplicationOrTheMediationWrapper) {
    const Counts before = counts();
    auto main = launch();
    ASSERT_TRUE(main->sceneController->getStartScene()) << "the title never started";
    // Every scene once, so that whatever a scene registers outside itself is there too.
    for (const SceneClass& to : {SceneClass::of<StickerScene>(), SceneClass::of<TitleSelectScene>()}) {
        main->sceneController->toScene(to);
        frames(60);
    }
    ASSERT_GT(counts().stage, before.stage) << "the root listens to the stage's back key";
    drop(main);
    EXPECT_EQ(counts(), before);

    // The back key, a pause and a resume reach nothing that is gone (ASan sees any that do).
    rt::KeyboardEvent key(rt::ev::KEY_DOWN);
    key.keyCode = rt::key::BACK;
    rt->stage().dispatchEvent(key);
    rt::Event deactivate(rt::ev::DEACTIVATE), activate(rt::ev::ACTIVATE);
    rt->application().dispatchEvent(deactivate);
    rt->application().dispatchEvent(activate);
    frames(2);

    // A second root on the same stage answers the back key itself, once.
    main = launch();
    ASSERT_TRUE(main->sceneController->getStartScene());
    frames(12);
    rt::KeyboardEvent again(rt::ev::KEY_DOWN);
    again.keyCode = rt::key::BACK;
    rt->stage().dispatchEvent(again);
    EXPECT_TRUE(again.isDefaultPrevented()) << "the new root takes the back key";
    drop(main);
    EXPECT_EQ(counts(), before);
}

// A start of the SDK that failed once the mediation wrapper was set up, then a relaunch:
// the new game gets a wrapper of its own, whose rewarded video loads and plays above
// the new game (the old wrapper's simulation had lost its frames and its place).
TEST_F(RootLifetime, AFailedSdkStartLeavesNothingToTheNextGame) {
    const char* units = "max_in_and=IS-1&max_re_and=RV-1&max_ban_and=BN-1&max_rec_and=MR-1";
    auto main = launch();
    frames(60);
    ASSERT_TRUE(main->adManager->maxAd->idfa) << "the opt-in never set the advertising up";
    // The SDK's start fails inside the wrapper, after its set-up.
    std::shared_ptr<Max> failing = Max::servicePtr();
    rt::ListenerId fail = failing->addEventListener(
        MaxEvent::DID_INITIALIZE_SDK, [](rt::Event&) { throw std::runtime_error("the SDK did not start"); });
    main->adManager->maxAd->apiSuccessHandler(units);
    ASSERT_TRUE(rt->log().contains("initSDK() @ SDK 初期化失敗: the SDK did not start"));
    failing->removeEventListener(fail);
    drop(main);

    main = launch();
    frames(60);
    main->adManager->maxAd->apiSuccessHandler(units);
    EXPECT_NE(Max::servicePtr(), failing) << "the failed wrapper answers the new game";
    ASSERT_TRUE(main->adManager->maxAd->isInitializedSDK);
    frames(6 * main->fps);
    ASSERT_TRUE(main->adManager->isReadyRewardedAd()) << "the rewarded video never loaded";
    main->adManager->playRewardedAd("Relaunch", {}, main->lifetime());
    MaxStub* stub = Max::service().stub();
    ASSERT_TRUE(stub && stub->videoView() && stub->videoView()->parent()) << "no video shows";
    EXPECT_GT(rt->stage().getChildIndex(stub->adLayer().get()), rt->stage().getChildIndex(main.get()))
        << "the video is beneath the game";
    drop(main);
}
