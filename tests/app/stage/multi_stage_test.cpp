// The multi-screen stage kit: the tap latch and camera guards, drops, the fade states
// with a stage's dark-time steps, two-frame switches, and the names its rules require.
#include <gtest/gtest.h>

#include "lib/ConstantTag.h"
#include "rt/core/input.h"
#include "src/game/ItemMC.h"
#include "src/stage/base/MULTI_STAGE_BASE.h"
#include "stage_env.h"

namespace {

using stagetest::StageEnv;

// The stage built here is two screens wide, one 640-unit tile for each column, and the x of an
// area says which tile it lies on: hitArea_left at 100 is on column 1, hitArea_right at 740 on
// column 2, where it appears at 740 - 640 = 100. hitArea_anywhere spans 600 to 700 and so crosses
// the border. The tests tap and drop at coordinates worked out from these rectangles, so moving
// one means changing them too.
nlohmann::json kitScene() {
    return nlohmann::json::parse(R"({
      "frames": 1,
      "children": [
        {"name": "mc_fade", "kind": "clip", "children": [{"name": "mc_black", "kind": "picture", "rect": [0, 0, 1280, 1120]}]},
        {"name": "anim_loop", "kind": "clip", "frames": 10, "children": [{"name": "mc_p", "kind": "picture", "rect": [0, 0, 10, 10]}]},
        {"name": "mc_switch", "kind": "clip", "frames": 2, "playing": false, "children": [{"name": "mc_p", "kind": "picture", "rect": [0, 0, 10, 10]}]},
        {"name": "hitArea_left", "kind": "tapArea", "rect": [100, 100, 100, 100]},
        {"name": "hitArea_right", "kind": "tapArea", "rect": [740, 100, 100, 100]},
        {"name": "hitArea_anywhere", "kind": "tapArea", "rect": [600, 300, 100, 100]},
        {"name": "hitArea_button", "kind": "tapArea", "rect": [800, 300, 100, 100]},
        {"name": "hitArea_useRight", "kind": "tapArea", "rect": [700, 500, 100, 100]},
        {"name": "hitArea_useFree", "kind": "tapArea", "rect": [100, 500, 100, 100]}
      ]
    })");
}

// Records what the base reports instead of playing a story: the hooks append to public vectors,
// and two flags choose how a fade goes on.
class KitStage : public MULTI_STAGE_BASE {
public:
    // A code must be unique, because the latch holds a bare number; TAP_PRESS and TAP_RELEASE come
    // from one and the same area.
    static constexpr int TAP_LEFT = 1, TAP_RIGHT = 2, TAP_ANYWHERE = 3, TAP_PRESS = 4, TAP_RELEASE = 5;
    static constexpr int STAT_REACT = 1, STAT_END_TWO_PART = 201, STAT_END_SECOND = 202;

    // The number after an area's name is the column from which it counts, and without one the area
    // counts from both. hitArea_button also names a second code, TAP_PRESS, stored on the press,
    // while TAP_RELEASE is stored when the finger leaves it.
    static StageScene::Rules sceneRules() {
        return {{{TAP_LEFT, "hitArea_left", 1},
                 {TAP_RIGHT, "hitArea_right", 2},
                 {TAP_ANYWHERE, "hitArea_anywhere"},
                 {TAP_RELEASE, "hitArea_button", 2, 0, TAP_PRESS}},
                {{"hitArea_useRight", 2}, {"hitArea_useFree"}},
                {},
                {}};
    }
    // The rules come by value, so a test can pass an altered copy, for instance one naming a
    // target that the scene lacks.
    explicit KitStage(StageScene::Rules rules = sceneRules()) : MULTI_STAGE_BASE("STAGE_KIT", {"mc_fade"}, std::move(rules), 2) {}

    using MULTI_STAGE_BASE::atLastFrame;
    using MULTI_STAGE_BASE::clip;
    using MULTI_STAGE_BASE::dropOn;
    using MULTI_STAGE_BASE::fadeMC;
    using MULTI_STAGE_BASE::fadeStart;
    using MULTI_STAGE_BASE::changeFooterHaveItem;
    using MULTI_STAGE_BASE::initScene;
    using MULTI_STAGE_BASE::pickUpItem;
    using MULTI_STAGE_BASE::setStartAnim;
    using MULTI_STAGE_BASE::toggleSwitch;

    std::vector<int> taps, steps;
    std::vector<rt::Point> points;
    std::vector<std::string> fadeEvents;
    bool holdDark = false;
    bool secondPart = true;

protected:
    // The point is read in the same call as the code, so taps and points stay parallel and
    // points[0] belongs to taps[0].
    void onTap(int code) override {
        taps.push_back(code);
        points.push_back(latchedTapPoint());
    }
    void stateStep(int stat) override { steps.push_back(stat); }
    // The second target is tried only when the first has refused the item, whether for its place
    // or for its column guard.
    bool onDrop(ItemMC& item) override { return dropOn(item, "hitArea_useRight") || dropOn(item, "hitArea_useFree"); }
    // Returning true keeps the picture dark for a further second, which ends in onFadeDelayEnd.
    // This happens only for STAT_END_TWO_PART, so a fade asked for by another state goes straight
    // on even with holdDark set.
    bool onFadeDark(int from) override {
        fadeEvents.push_back("dark " + std::to_string(from) + " at " + std::to_string(frame));
        return holdDark && from == STAT_END_TWO_PART;
    }
    void onFadeDelayEnd(int from) override { fadeEvents.push_back("delay " + std::to_string(from) + " at " + std::to_string(frame)); }
    // With secondPart the stage names its next state here; without it the base has to fall back on
    // the state that asked for the fade.
    void onFadeCleared(int from) override {
        fadeEvents.push_back("clear " + std::to_string(from) + " at " + std::to_string(frame));
        if (secondPart) changeAnimStat(STAT_END_SECOND);
    }

public:
    // Counted by KitEnv::step alone; a test that calls playLoop directly leaves it unchanged, and
    // the fade events would then show a stale number.
    int frame = 0;
};

class KitEnv : public StageEnv {
protected:
    void SetUp() override {
        // The base must go first, because it creates the runtime whose assets receive the kit's
        // scene.
        StageEnv::SetUp();
        (*runtime)->assets().addSymbol("STAGE_KIT", kitScene());
    }
    // The stage joins the tree before initScene runs. The caller's pointer and main both hold it,
    // so a test that makes several stages removes each one from main.
    std::shared_ptr<KitStage> kit() {
        auto s = std::make_shared<KitStage>();
        main->addChild(s);
        s->initScene();
        return s;
    }
    // One frame of the game: the clips advance, then the stage's frame.
    void step(KitStage& s) {
        frames(1);
        // Counted before playLoop, so that an event recorded by a hook carries the number of the
        // frame it happened in, starting from 1.
        ++s.frame;
        s.playLoop();
    }
};

// The guards are tried by writing the latch directly, without input, so a refusal can come only
// from the state, the column or the code.
TEST_F(KitEnv, ATapCountsInOneFrameOnlyInReceptionAndOnTheTileOfItsArea) {
    struct Case {
        const char* what;
        int state, column, code;
        bool acted;
    };
    const Case cases[] = {
        {"left area on column 1", STAGE_BASE::STAT_RECEPTION, 1, KitStage::TAP_LEFT, true},
        {"left area seen from column 2", STAGE_BASE::STAT_RECEPTION, 2, KitStage::TAP_LEFT, false},
        {"right area on column 2", STAGE_BASE::STAT_RECEPTION, 2, KitStage::TAP_RIGHT, true},
        {"an area without a guard", STAGE_BASE::STAT_RECEPTION, 2, KitStage::TAP_ANYWHERE, true},
        {"during a reaction", KitStage::STAT_REACT, 1, KitStage::TAP_LEFT, false},
        {"during a pan (the guard already sees the target)", STAGE_BASE::STAT_CAMERA_MOVE, 2, KitStage::TAP_RIGHT, false},
        {"during a fade", STAGE_BASE::STAT_FADE_DELAY, 1, KitStage::TAP_LEFT, false},
        {"after the result", STAGE_BASE::STAT_RESULT, 1, KitStage::TAP_LEFT, false},
        {"the press half of a press-release area", STAGE_BASE::STAT_RECEPTION, 2, KitStage::TAP_PRESS, true},
        {"the press half off its tile", STAGE_BASE::STAT_RECEPTION, 1, KitStage::TAP_PRESS, false},
        {"a code no area stores", STAGE_BASE::STAT_RECEPTION, 1, 9, false},
    };
    for (const auto& c : cases) {
        // A fresh stage for each case keeps taps empty at the start, so the expected size is
        // simply 1 or 0.
        auto s = kit();
        s->animStat = c.state;
        s->currentLeftRightCameraNo = c.column;
        s->buttonFlg = c.code;
        s->playLoop();
        EXPECT_EQ(s->taps.size(), c.acted ? 1u : 0u) << c.what;
        // The latch is emptied by a refused tap as well; otherwise a tap made during a reaction
        // would fire as soon as reception returned.
        EXPECT_EQ(s->buttonFlg, 0) << c.what;
        // Dropped, not kept for a later frame in reception.
        s->animStat = STAGE_BASE::STAT_RECEPTION;
        // An accepted tap must not act twice either, so the count stays at 1 or 0 after this
        // second frame.
        s->playLoop();
        EXPECT_EQ(s->taps.size(), c.acted ? 1u : 0u) << c.what << " (next frame)";
        main->removeChild(s.get());
    }
    auto s = kit();
    s->buttonFlg = KitStage::TAP_RIGHT;
    s->buttonFlg = KitStage::TAP_LEFT;  // a second tap before the frame replaces the first
    s->playLoop();
    EXPECT_EQ(s->taps, std::vector<int>{KitStage::TAP_LEFT});
    s->animStat = KitStage::STAT_REACT;
    s->playLoop();
    // One entry after two frames: the reception frame handled a tap and gave no state step, the
    // reaction frame gave one.
    EXPECT_EQ(s->steps, std::vector<int>{KitStage::STAT_REACT});
}

TEST_F(KitEnv, TheAreasHandlersStoreTheirCodesAndWhereTheFingerWas) {
    auto s = kit();
    auto input = [&](rt::InputRecord::Kind kind, double x, double y) {
        (*runtime)->input().push({kind, x, y});
        frames(1);
    };
    using K = rt::InputRecord::Kind;
    input(K::Press, 150, 150);
    // The release is two units right of the press and one below it, so the point checked further
    // down shows that the release position is kept, not that of the press.
    input(K::Release, 152, 151);
    frames(1);
    s->playLoop();
    ASSERT_EQ(s->taps, std::vector<int>{KitStage::TAP_LEFT});
    EXPECT_DOUBLE_EQ(s->points[0].x, 152);
    EXPECT_DOUBLE_EQ(s->points[0].y, 151);
    // The press-release area on column 2: the press code on the press, the release code
    // when the finger slides off it.
    s->setX(-640);
    // The position and the column number are set together, since the finger is tested against
    // where the area lies on screen and the guard against the number. hitArea_button, at 800 to
    // 900 in the stage, is now at 160 to 260 on screen, so a press at 200 lands on it.
    s->currentLeftRightCameraNo = 2;
    input(K::Press, 200, 350);
    frames(1);
    s->playLoop();
    // On screen 400 is 1040 in the stage, past the area's right edge at 900, so the finger has
    // slid off without being lifted.
    input(K::Move, 400, 350);
    frames(1);
    s->playLoop();
    EXPECT_EQ(s->taps, (std::vector<int>{KitStage::TAP_LEFT, KitStage::TAP_PRESS, KitStage::TAP_RELEASE}));
    input(K::Release, 400, 350);
    frames(1);
    s->playLoop();
    EXPECT_EQ(s->taps.size(), 3u) << "no release follows a slide-off";
}

TEST_F(KitEnv, DropsCountInReceptionOnTheirTargetsWhateverTheirVisibility) {
    auto s = kit();
    // Both targets are hidden once the scene is set up, so the drops accepted below prove that the
    // check ignores visibility.
    EXPECT_FALSE(s->findByPath("hitArea_useRight")->visible());
    EXPECT_FALSE(s->findByPath("hitArea_useFree")->visible());
    ItemMC item;
    // The item is not a child of the stage, so its position does not shift when the stage is
    // moved.
    auto dropAt = [&](double x, double y) {
        item.setPosition(x, y);
        return s->hitCheck(item);
    };
    // Column 1 on screen: the guarded target is off its tile, the free one counts.
    EXPECT_FALSE(dropAt(750, 550));
    EXPECT_TRUE(dropAt(150, 550));
    EXPECT_FALSE(dropAt(400, 550));
    // Column 2: the stage stands at -640, so the targets lie 640 further left on screen.
    s->setX(-640);
    s->currentLeftRightCameraNo = 2;
    // 110 on screen is 110 + 640 = 750 in the stage, inside hitArea_useRight, which spans 700 to
    // 800.
    EXPECT_TRUE(dropAt(110, 550));
    // The same spot that lay over the target from column 1 is now 1390 in the stage, beyond every
    // target.
    EXPECT_FALSE(dropAt(750, 550));
    s->animStat = KitStage::STAT_REACT;
    EXPECT_FALSE(dropAt(110, 550));
}

TEST_F(KitEnv, AFadeDarkensHoldsASecondAndClearsWithTheStagesStepsInTheDark) {
    const int fps = main->fps;
    for (bool hold : {false, true}) {
        SCOPED_TRACE(hold ? "held in the dark" : "straight out");
        auto s = kit();
        s->holdDark = hold;
        auto loop = s->clip("anim_loop");
        s->setStartAnim(loop);
        ASSERT_TRUE(loop->isPlaying());
        // The asking state has to be set before fadeStart, which remembers it; the hooks receive
        // it as their from argument.
        s->changeAnimStat(KitStage::STAT_END_TWO_PART);
        s->fadeStart();
        int darkAt = 0;
        // The limit only stops a fade that never ends from hanging the test. The normal way out is
        // onFadeCleared, which sets STAT_END_SECOND.
        for (int i = 0; i < 200 && s->animStat != KitStage::STAT_END_SECOND; ++i) {
            step(*s);
            // Takes the first frame that ends outside STAT_FADE_IN, and the zero test keeps later
            // frames from overwriting it.
            if (!darkAt && s->animStat != STAGE_BASE::STAT_FADE_IN) darkAt = s->frame;
            if (s->animStat == STAGE_BASE::STAT_FADE_DELAY || s->animStat == STAGE_BASE::STAT_FADE_OUT) {
                EXPECT_EQ(s->oldAnimStat, KitStage::STAT_END_TWO_PART);
            }
        }
        // 20 steps of 0.05 to full dark, then one second.
        EXPECT_EQ(darkAt, 20 + fps - 1);
        // Nothing in the test stops this clip: the fade did, because setStartAnim had registered
        // it.
        EXPECT_FALSE(loop->isPlaying());
        std::vector<std::string> expected{"dark 201 at " + std::to_string(darkAt)};
        const int delayEnd = darkAt + (hold ? fps : 0);
        if (hold) expected.push_back("delay 201 at " + std::to_string(delayEnd));
        expected.push_back("clear 201 at " + std::to_string(delayEnd + 20));
        EXPECT_EQ(s->fadeEvents, expected);
        EXPECT_FALSE(s->fadeMC->visible());
        // The picture ends hidden but with its alpha back at 1, not at the 0 that the fade-out
        // reached.
        EXPECT_DOUBLE_EQ(s->fadeMC->alpha(), 1);
        main->removeChild(s.get());
    }
}

TEST_F(KitEnv, AFadeWhoseStageNamesNoNextStateReturnsToTheStateThatAskedForIt) {
    auto s = kit();
    s->secondPart = false;
    s->changeAnimStat(KitStage::STAT_REACT);
    s->fadeStart();
    // Two events are the dark and the cleared one; holdDark is off, so no delay event comes
    // between them.
    for (int i = 0; i < 120 && s->fadeEvents.size() < 2; ++i) step(*s);
    ASSERT_EQ(s->fadeEvents.size(), 2u);
    EXPECT_EQ(s->animStat, KitStage::STAT_REACT);
    // Going back to the asking state must not start the fade anew; a restarted one would have time
    // to add events or show its picture.
    for (int i = 0; i < 60; ++i) step(*s);
    EXPECT_EQ(s->fadeEvents.size(), 2u) << "the fade ran again";
    EXPECT_FALSE(s->fadeMC->visible());
}

TEST_F(KitEnv, ASwitchTogglesBetweenItsTwoFramesWithASoundEachWay) {
    auto s = kit();
    auto sw = s->clip("mc_switch");
    // The clip stands on frame 1 at first, so this call moves it to frame 2; the return value is
    // the frame it now shows.
    EXPECT_EQ(s->toggleSwitch(sw, 1, 2, "SE_BAG_OPEN", "SE_BAG_CLOSE"), 2);
    EXPECT_EQ(s->toggleSwitch(sw, 1, 2, "SE_BAG_OPEN", "SE_BAG_CLOSE"), 1);
    EXPECT_EQ(soundLines("play SE_BAG_OPEN"), 1);
    EXPECT_EQ(soundLines("play SE_BAG_CLOSE"), 1);
    EXPECT_FALSE(sw->isPlaying());
}

TEST_F(KitEnv, EveryAreaAndTargetOfTheRulesIsRequiredOfTheScene) {
    auto rules = KitStage::sceneRules();
    rules.drops.push_back({"hitArea_useNowhere", 1});
    try {
        // The names are checked while the stage is constructed, so it needs neither main nor
        // initScene to be refused.
        KitStage s(rules);
        FAIL() << "a scene without a drop target of its rules was accepted";
    } catch (const rt::AssetError& e) {
        EXPECT_STREQ(e.what(), "symbol STAGE_KIT has no child hitArea_useNowhere");
    }
    // The stage's own names come first, then the tap areas, then the drop targets. hitArea_button
    // appears once although it stores two codes.
    EXPECT_EQ(MULTI_STAGE_BASE::withRuleNames({"mc_fade"}, KitStage::sceneRules()),
              (std::vector<std::string>{"mc_fade", "hitArea_left", "hitArea_right", "hitArea_anywhere", "hitArea_button",
                                        "hitArea_useRight", "hitArea_useFree"}));
}

}  // namespace

TEST_F(KitEnv, APickUpHidesTheItemsPictureAndAreaOnlyWhenTheBarHasRoom) {
    auto s = kit();
    ASSERT_TRUE(s->pickUpItem(1, "mc_switch", "hitArea_left"));
    EXPECT_FALSE(s->findByPath("mc_switch")->visible());
    EXPECT_FALSE(s->findByPath("hitArea_left")->visible());
    EXPECT_EQ(s->obtainItemNo, 1);
    // A full bar: the item stays in the scene, tappable, to be picked up later.
    for (int slot = 1; slot <= ConstantTag::MAX_FOOTER_ITEM; ++slot) s->changeFooterHaveItem(slot, 1);
    // The refusal must leave no trace: were the picture or the area hidden, or the item noted as
    // obtained, the player could never pick it up.
    EXPECT_FALSE(s->pickUpItem(2, "anim_loop", "hitArea_right"));
    EXPECT_TRUE(s->findByPath("anim_loop")->visible());
    EXPECT_TRUE(s->findByPath("hitArea_right")->visible());
    EXPECT_FALSE(s->isItemObtained(2));
}
