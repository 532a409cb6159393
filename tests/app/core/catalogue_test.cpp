// The class catalogue: every row builds headless from its symbol, and the symbol holds
// the names the class requires; lookups find rows by name and kind. A new scene,
// dialog, stage or clip is checked here by its row alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "Main.h"
#include "Tables.h"
#include "catalogue_rows.h"
#include "lib/Loading.h"
#include "lib/Pro.h"
#include "rt/core/symbol_clip.h"
#include "src/pop/InfoPop.h"
#include "src/scene/GameScene.h"
#include "system/MainShori.h"
#include "system/MyAnalytics.h"
#include "src/stage/base/STAGE_BASE.h"
#include "src/scene/TitleSelectScene.h"
#include "system/ClassCatalogue.h"
#include "system/SceneController.h"
#include "temp_runtime.h"
#include "test_main.h"

namespace {

struct Catalogue : ::testing::Test {
    zvtest::TempRuntime rt{std::filesystem::path(ZV_SOURCE_DIR "/assets")};
    std::shared_ptr<Main> main;

    void SetUp() override {
        zvtest::addCatalogueFixtures();
        rt->assets().loadSymbols(zvtest::catalogueFixtureSymbols());
        main = zvtest::makeMain();
    }
    void TearDown() override {
        main->sceneController.reset();
        main.reset();
    }
};

}  // namespace

TEST_F(Catalogue, EveryRowBuildsFromItsSymbolWhichHoldsItsRequiredNames) {
    auto& assets = rt->assets();
    std::set<std::string> names;
    for (const CatalogueEntry& e : ClassCatalogue::get().entries()) {
        SCOPED_TRACE(e.name);
        EXPECT_TRUE(names.insert(e.name).second) << "two rows of one name";
        ASSERT_TRUE(assets.hasSymbol(e.symbol)) << "no symbol " << e.symbol;
        // On every frame of a fresh instance, since a child may be present on some frames only.
        EXPECT_EQ(assets.missingNames(e.symbol, e.requiredNames), std::vector<std::string>{});
        rt::MovieClipPtr built;
        try {
            built = e.make();
        } catch (const rt::AssetError& err) {
            ADD_FAILURE() << err.what();
            continue;
        }
        ASSERT_NE(built, nullptr);
        if (e.kind == ClassKind::Scene) {
            EXPECT_NE(std::dynamic_pointer_cast<IFScene>(built), nullptr);
        }
        if (e.kind == ClassKind::Stage) {
            EXPECT_EQ(e.name.rfind(GameScene::STAGE_PREFIX, 0), 0u);
        }
    }
    EXPECT_TRUE(names.count("STAGE_FIXTURE") && names.count("FixturePop")) << "the test rows take part";
}

TEST_F(Catalogue, LookupsFindRowsByNameKindAndType) {
    ClassCatalogue& c = ClassCatalogue::get();
    EXPECT_EQ(c.find("NoSuchClass"), nullptr);
    ASSERT_NE(c.find("STAGE_FIXTURE"), nullptr);
    EXPECT_EQ(c.find("STAGE_FIXTURE")->kind, ClassKind::Stage);

    EXPECT_NE(c.create<InfoPop>(InfoPop::CLASS_NAME), nullptr);
    EXPECT_EQ(c.create<InfoPop>("NoSuchClass"), nullptr);
    EXPECT_EQ(c.create<InfoPop>("ErrorPop"), nullptr) << "a row of another type";

    std::vector<std::string> scenes;
    for (const CatalogueEntry* e : c.ofKind(ClassKind::Scene)) scenes.push_back(e->name);
    EXPECT_EQ(scenes, (std::vector<std::string>{"TitleSelectScene", "GameScene", "StickerScene"}));
    EXPECT_TRUE(SceneClass::named("GameScene"));
    EXPECT_FALSE(SceneClass::named("InfoPop")) << "a dialog is no scene";
    EXPECT_FALSE(SceneClass::named("NoSuchScene"));
}

// The game scene finds the stage class by the stage's tag, and goes back to the
// select when there is none.
TEST_F(Catalogue, GameSceneBuildsTheStageOfTheSelectedTagOrReturnsToTheSelect) {
    std::ifstream in(ZV_SOURCE_DIR "/assets/textfile/StageData.txt", std::ios::binary);
    std::string shipped(std::istreambuf_iterator<char>(in), {});
    // The shipped table with one more stage, tagged for the test stage, and stage 4
    // retagged with a tag that no class carries.
    const std::string fourth = "\tGRIMREAPER\t";
    ASSERT_NE(shipped.find(fourth), std::string::npos);
    shipped.replace(shipped.find(fourth), fourth.size(), "\tUNBUILT\t");
    main->dataTables->setTextData("StageData.txt", shipped + (shipped.back() == '\n' ? "" : "\n") +
                                                      "99\tFIXTURE\tテスト\t1\t1\t1\t1\t0\t0\t0\n");
    main->dataTables->loadStageData("test");
    const int fixtureStage = main->dataTables->maximumStageNum();
    const int unbuiltStage = 4;
    ASSERT_EQ(main->dataTables->getStageTag(fixtureStage), "FIXTURE");
    ASSERT_EQ(main->dataTables->getStageTag(unbuiltStage), "UNBUILT");

    // A play reports its start to the analytics of the lifecycle service.
    auto shori = std::make_shared<MainShori>();
    shori->analytics = std::make_shared<MyAnalytics>();
    main->mainShori = shori;
    auto sc = std::make_shared<SceneController>(main.get(), main->adManager, nullptr);
    main->sceneController = sc;
    for (const CatalogueEntry* e : ClassCatalogue::get().ofKind(ClassKind::Scene))
        sc->registScence(SceneClass::named(e->name));
    auto settle = [&] {
        for (int i = 0; i < 400 && !(sc->is_start && !sc->loading->isShown()); ++i) rt->runFrame();
    };

    struct Case {
        int stage;
        const char* endScene;
        const char* stageClass;  // nullptr: none
    } cases[] = {{fixtureStage, "GameScene", "STAGE_FIXTURE"}, {unbuiltStage, "TitleSelectScene", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        main->pro->setStageSelectNo(c.stage);
        sc->toScene(SceneClass::named(GameScene::CLASS_NAME));
        settle();
        settle();
        EXPECT_EQ(sc->getStartClass().name, c.endScene);
        if (!c.stageClass) continue;
        auto game = std::dynamic_pointer_cast<GameScene>(sc->getStartScene());
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->stage(), nullptr);
        EXPECT_EQ(game->stage()->name(), c.stageClass);
        EXPECT_EQ(game->stage()->parent(), game.get());
    }
}
