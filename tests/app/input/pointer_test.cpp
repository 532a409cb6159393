// Pointer input: registrations on a small scene played by the headless player from
// the scripts in tests/scripts/input, then the record rules the scripts cannot see.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "input_fixture.h"
#include "rt/headless/script.h"
#include "rt/sys/log.h"
#include "system/IFScene.h"

using namespace input_test;

namespace {

// A scene that counts as a scene for the lightness rule.
class FixtureScene : public rt::Sprite, public IFScene {
public:
    void _start() override {}
    void _remove() override {}
    void _delete() override {}
    void _taiki() override {}
    void _fukki() override {}
    void _chudan() override {}
    void _active() override {}
};

// Main.scene:
//   btn     (100,100) 100x100, click, key 3; child inner (10,10) 30x30 with key 7
//   pad     (300,100) 100x100, press, release and roll-out
//   hover   (100,400) 100x100, roll-over only
//   outonly (300,400) 100x100, roll-out only
//   drag    (100,700) 200x200, press, move and release
struct InputPointerScript : InputTest {
    std::shared_ptr<FixtureScene> scene;
    std::unique_ptr<rt::ScriptPlayer> player;

    static void line(const std::string& text) { rt::logLine("[Fixture] " + text); }
    static std::string where(const rt::MouseEvent& e) {
        return "stage=(" + num(e.stageX) + "," + num(e.stageY) + ") local=(" + num(e.localX) + "," + num(e.localY) +
               ")";
    }
    static std::string targetName(const rt::MouseEvent& e) {
        auto* d = dynamic_cast<rt::DisplayObject*>(e.target);
        return d ? d->name() : "?";
    }

    void SetUp() override {
        InputTest::SetUp();
        scene = std::make_shared<FixtureScene>();
        scene->setName("scene");
        main->addChild(scene);
        auto btn = clipAt(*scene, "btn", 100, 100, 100, 100);
        auto inner = clipAt(*btn, "inner", 10, 10, 30, 30);
        auto pad = clipAt(*scene, "pad", 300, 100, 100, 100);
        auto hover = clipAt(*scene, "hover", 100, 400, 100, 100);
        auto outonly = clipAt(*scene, "outonly", 300, 400, 100, 100);
        auto drag = clipAt(*scene, "drag", 100, 700, 200, 200);
        MyClickManager& c = clicks();
        c.addEventListener(btn, [this](rt::MouseEvent& e) {
            line("click btn target=" + targetName(e) + " " + where(e) + " key=" + std::to_string(clicks().getKey(e)));
        });
        c.setKey(btn, 3);
        c.setKey(inner, 7);
        c.addEventListenerDownUp(
            pad, [](rt::MouseEvent& e) { line("press pad " + where(e)); },
            [](rt::MouseEvent& e) { line("release pad " + where(e)); });
        c.addEventListenerOut(pad, [](rt::MouseEvent& e) { line("out pad " + where(e)); });
        c.addEventListenerOver(hover, [](rt::MouseEvent& e) { line("over hover " + where(e)); });
        c.addEventListenerOut(outonly, [](rt::MouseEvent&) { line("out outonly"); });
        c.addEventListenerDownUp(
            drag, [](rt::MouseEvent& e) { line("press drag " + where(e)); },
            [](rt::MouseEvent& e) { line("release drag " + where(e)); });
        c.addEventListenerMove(drag, [](rt::MouseEvent& e) { line("move drag " + where(e)); });
        // The raw events, logged while they are dispatched: callbacks must come after.
        for (const char* type : {rt::ev::MOUSE_DOWN, rt::ev::MOUSE_UP})
            rt->stage().addEventListener(type, [type](rt::Event&) { line(std::string("event ") + type); });

        player = std::make_unique<rt::ScriptPlayer>(*rt);
        player->define("unregister-scene", [this](const std::vector<std::string>&) -> std::optional<std::string> {
            clicks().removeEventListenerAll(scene);
            return std::nullopt;
        });
        player->define("stop-drags", [this](const std::vector<std::string>&) -> std::optional<std::string> {
            clicks().moveTimerStopAll();
            return std::nullopt;
        });
    }
    void TearDown() override {
        player.reset();
        scene.reset();
        InputTest::TearDown();
    }

    void play(const std::string& name) {
        const auto path = std::filesystem::path(ZV_SOURCE_DIR) / "tests" / "scripts" / "input" / (name + ".play");
        std::ifstream in(path);
        ASSERT_TRUE(in) << path;
        std::stringstream text;
        text << in.rdbuf();
        if (auto bad = player->loadText(text.str(), name + ".play")) FAIL() << bad->message;
        auto r = player->play();
        EXPECT_TRUE(r.ok) << r.message;
    }
};

}  // namespace

TEST_F(InputPointerScript, ClicksComeAfterTheEventWithTargetCoordinatesAndKey) { play("clicks"); }
TEST_F(InputPointerScript, SlideOffEndsThePressAndOnlyThenRollsOut) { play("slide_off"); }
TEST_F(InputPointerScript, RollOverFiresWithoutPressAndBareRollOutNever) { play("hover"); }
TEST_F(InputPointerScript, DragReportsEveryTickOnceThePointerLeftThePressPoint) { play("drag"); }
TEST_F(InputPointerScript, UnregisteringTheSceneSilencesItsSubtreeAndItsQueuedCalls) { play("unregister"); }

// ---- record rules ----

using InputClickRecords = InputTest;

TEST_F(InputClickRecords, RemoveAllKeepsTheTargetsRecordAndDropsEverythingAttachedUnderIt) {
    auto scene = std::make_shared<rt::Sprite>();
    main->addChild(scene);
    auto a = clipAt(*scene, "a", 0, 0, 50, 50);
    auto deep = clipAt(*a, "deep", 0, 0, 10, 10);
    auto away = clipAt(*scene, "away", 100, 0, 50, 50);
    auto outside = clipAt(*main, "outside", 300, 0, 50, 50);
    MyClickManager& c = clicks();
    int calls = 0;
    auto count = [&](rt::MouseEvent&) { ++calls; };
    for (auto& o : {rt::DisplayObjectPtr(scene), rt::DisplayObjectPtr(a), rt::DisplayObjectPtr(deep),
                    rt::DisplayObjectPtr(away), rt::DisplayObjectPtr(outside)})
        c.addEventListener(o, count);
    c.setKey(scene, 42);
    scene->removeChild(away.get());  // taken out before the call: not found under the scene

    c.removeEventListenerAll(scene);

    EXPECT_TRUE(c.hitCheck(scene));
    EXPECT_FALSE(c.hitCheck(a));
    EXPECT_FALSE(c.hitCheck(deep));
    EXPECT_TRUE(c.hitCheck(away));
    EXPECT_TRUE(c.hitCheck(outside));
    ASSERT_EQ(c.myClickArr.size(), 3u);
    EXPECT_EQ(c.myClickArr[0]->object(), scene);  // the others keep their order
    EXPECT_EQ(c.myClickArr[0]->key, 42);
    EXPECT_FALSE(c.myClickArr[0]->func2Flg);
    EXPECT_EQ(c.myClickArr[1]->obj, away);

    // The cleared scene record can be registered again and works as new.
    c.addEventListenerDownUp(scene, nullptr, count);
    pointer(rt::InputRecord::Kind::Press, 20, 20);
    pointer(rt::InputRecord::Kind::Release, 20, 20);
    frames(2);
    EXPECT_EQ(calls, 1);
}

// The scene's record stays, but only its owner keeps the scene: a scene left behind is
// freed, and its record goes at the next removal of a subtree.
TEST_F(InputClickRecords, RemoveAllLetsTheTargetGoAndDropsItsRecordOnceItIsGone) {
    MyClickManager& c = clicks();
    auto scene = std::make_shared<FixtureScene>();
    main->addChild(scene);
    auto part = clipAt(*scene, "part", 0, 0, 50, 50);
    int calls = 0;
    c.addEventListenerMove(scene, [&](rt::MouseEvent&) { ++calls; });
    c.addEventListener(part, [&](rt::MouseEvent&) { ++calls; });
    c.setKey(scene, 7);
    pointer(rt::InputRecord::Kind::Press, 20, 20);  // a held press keeps the event's target too
    frames(1);

    c.removeEventListenerAll(scene);
    ASSERT_TRUE(c.hitCheck(scene)) << "the record stays while the scene lives";
    EXPECT_EQ(c.find(scene.get())->key, 7);
    EXPECT_FALSE(c.is_down(scene)) << "a record let go answers without its object";
    EXPECT_EQ(c.searchUpErrorMC(), nullptr);

    // Registered again, the record holds its scene again and works as new.
    c.addEventListenerMove(scene, [&](rt::MouseEvent&) { ++calls; });
    EXPECT_EQ(c.find(scene.get())->obj, scene);
    c.removeEventListenerAll(scene);

    std::weak_ptr<FixtureScene> left = scene;
    main->removeChild(scene.get());
    part.reset();
    scene.reset();
    pointer(rt::InputRecord::Kind::Release, 20, 20);
    frames(2);
    EXPECT_TRUE(left.expired()) << "the record kept the scene alive";
    EXPECT_EQ(calls, 0);
    auto next = std::make_shared<rt::Sprite>();
    main->addChild(next);
    c.removeEventListenerAll(next);
    for (const auto& r : c.myClickArr) EXPECT_TRUE(r->object()) << "the record of a freed scene stays";
}

// A handler captures its owner's raw `this`; the owner drops its registration before it
// goes, or goes with the manager (a relaunch). A tap queued before either never runs.
TEST_F(InputClickRecords, AQueuedCallRunsOnlyWhileItsRegistrationStands) {
    using Change = std::function<void(std::shared_ptr<MyClickManager>&, const rt::DisplayObjectPtr&, int&)>;
    const struct {
        const char* name;
        Change between;
        int calls;
    } cases[] = {
        {"registration kept", [](auto&, auto&, int&) {}, 1},
        {"record dropped", [](auto& m, auto& o, int&) { m->removeEventListener(o); }, 0},
        {"record cleared (the target's own)", [](auto& m, auto& o, int&) { m->removeEventListenerAll(o); }, 0},
        {"cleared and registered again",
         [](auto& m, auto& o, int& calls) {
             m->removeEventListenerAll(o);
             m->addEventListener(o, [&calls](rt::MouseEvent&) { calls += 10; });
         },
         0},
        {"manager gone", [](auto& m, auto&, int&) { m.reset(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto obj = clipAt(*main, "obj", 0, 0, 50, 50);
        auto manager = std::make_shared<MyClickManager>();
        int calls = 0;
        manager->addEventListener(obj, [&calls](rt::MouseEvent&) { ++calls; });
        pointer(rt::InputRecord::Kind::Press, 10, 10);
        frames(1);
        pointer(rt::InputRecord::Kind::Release, 10, 10);
        frames(1);
        ASSERT_EQ(calls, 0) << "the click is still queued";
        c.between(manager, obj, calls);
        frames(2);
        EXPECT_EQ(calls, c.calls);
        main->removeChild(obj.get());
    }
}

// A handler may drop its own registration and the last other owner of its object while
// it runs: the callback, the object and the event's target live until it returns.
TEST_F(InputClickRecords, AHandlerMayDropItsOwnRegistrationAndObject) {
    auto obj = clipAt(*main, "obj", 0, 0, 50, 50);
    std::string seen;
    clicks().addEventListener(obj, [&, this](rt::MouseEvent& e) {
        main->removeChild(obj.get());
        clicks().removeEventListener(obj);
        obj.reset();
        seen = static_cast<rt::DisplayObject*>(e.target)->name();
    });
    pointer(rt::InputRecord::Kind::Press, 10, 10);
    pointer(rt::InputRecord::Kind::Release, 10, 10);
    frames(2);
    EXPECT_EQ(seen, "obj");
    EXPECT_TRUE(clicks().myClickArr.empty());
}

TEST_F(InputClickRecords, SecondPressOrClickRegistrationIsIgnoredAndTheFirstKeepsWorking) {
    auto obj = clipAt(*main, "obj", 0, 0, 50, 50);
    std::vector<std::string> got;
    clicks().addEventListenerDownUp(
        obj, [&](rt::MouseEvent&) { got.push_back("down"); }, [&](rt::MouseEvent&) { got.push_back("up"); });
    clicks().addEventListener(obj, [&](rt::MouseEvent&) { got.push_back("second"); });
    clicks().addEventListenerDown(obj, [&](rt::MouseEvent&) { got.push_back("third"); });
    EXPECT_EQ(clicks().myClickArr.size(), 1u);
    pointer(rt::InputRecord::Kind::Press, 10, 10);
    frames(1);
    EXPECT_TRUE(got.empty()) << "a callback ran inside the frame of its event";
    pointer(rt::InputRecord::Kind::Release, 10, 10);
    frames(2);
    EXPECT_EQ(got, (std::vector<std::string>{"down", "up"}));
}

TEST_F(InputClickRecords, DragTicksStopOnSuspendAndComeBackOnlyWithTheNextPress) {
    auto obj = clipAt(*main, "obj", 0, 0, 200, 200);
    int moves = 0;
    clicks().addEventListenerMove(obj, [&](rt::MouseEvent&) { ++moves; });
    pointer(rt::InputRecord::Kind::Press, 10, 10);
    pointer(rt::InputRecord::Kind::Move, 30, 30);
    frames(3);
    EXPECT_EQ(moves, 3);
    clicks().moveTimerStopAll();
    pointer(rt::InputRecord::Kind::Move, 40, 40);
    frames(3);
    EXPECT_EQ(moves, 3);
    EXPECT_EQ(clicks().myClickArr[0]->down_flg, 1);  // the press itself goes on
    pointer(rt::InputRecord::Kind::Release, 40, 40);
    pointer(rt::InputRecord::Kind::Press, 50.5, 50);  // fractional: reported from the first tick
    frames(1);
    EXPECT_EQ(moves, 4);
}

TEST_F(InputClickRecords, LightnessTintsPressedObjectsButNeverDraggables) {
    auto obj = clipAt(*main, "obj", 0, 0, 100, 100);
    auto other = clipAt(*main, "other", 200, 0, 100, 100);
    MyClickManager light(-0.5);
    light.addEventListener(obj, [](rt::MouseEvent&) {});
    light.addEventListener(other, [](rt::MouseEvent&) {});
    light.addEventListenerMove(other, [](rt::MouseEvent&) {});
    obj->setAlpha(0.5);
    pointer(rt::InputRecord::Kind::Press, 50, 50);
    frames(1);
    EXPECT_DOUBLE_EQ(obj->colorTransform().redMultiplier, 0.5);
    EXPECT_DOUBLE_EQ(obj->colorTransform().redOffset, 0);
    EXPECT_DOUBLE_EQ(obj->alpha(), 0.5);
    pointer(rt::InputRecord::Kind::Release, 50, 50);
    pointer(rt::InputRecord::Kind::Press, 250, 50);
    frames(1);
    EXPECT_TRUE(obj->colorTransform().isIdentity());  // the idle lightness 0
    EXPECT_TRUE(other->colorTransform().isIdentity());
    pointer(rt::InputRecord::Kind::Release, 250, 50);
    pointer(rt::InputRecord::Kind::Press, 50, 50);
    frames(1);
    light.setDefaultMeido(obj, 0.2);  // towards white, applied at once
    EXPECT_DOUBLE_EQ(obj->colorTransform().redMultiplier, 0.8);
    EXPECT_DOUBLE_EQ(obj->colorTransform().blueOffset, 51);
    EXPECT_TRUE(light.downCancel(obj));
    EXPECT_FALSE(light.downCancel(obj));
}

// A press ends once. An owner that heard it (a press or a drag callback) and hears no
// roll-out gets its release wherever the pointer is let go: over another object, over
// the bare stage, past the stage's edge, or over a dialog that opened meanwhile. A click
// or an owner that hears the roll-out gets nothing from a press that slid off.
TEST_F(InputClickRecords, APressEndsOnceWhereverItIsLetGo) {
    enum Kind { DownUp, DownUpMove, MoveOnly, Click, DownUpOut };
    const struct {
        const char* name;
        Kind kind;
        double x, y;  // where the release comes, after a slide there
        std::vector<std::string> got;
    } cases[] = {
        {"drag over another object", DownUpMove, 250, 50, {"down", "move", "up"}},
        {"drag over the bare stage", DownUpMove, 150, 400, {"down", "move", "up"}},
        {"drag past the right edge", DownUpMove, 700, 50, {"down", "move", "up"}},
        {"drag past the top edge", DownUpMove, 50, -30, {"down", "move", "up"}},
        {"drag over a dialog opened meanwhile", DownUpMove, 60, 460, {"down", "move", "up"}},
        {"press and release past the left edge", DownUp, -20, 50, {"down", "up"}},
        {"drag alone past the bottom edge", MoveOnly, 50, 1200, {"move"}},
        {"drag let go on itself", DownUpMove, 60, 60, {"down", "move", "up"}},
        {"click slid off", Click, 250, 50, {}},
        {"click let go on itself", Click, 60, 60, {"up"}},
        {"roll-out heard", DownUpOut, 250, 50, {"down", "out"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scene = clipAt(*main, "scene", 0, 0, 200, 200);
        auto other = clipAt(*main, "other", 220, 0, 100, 100);
        std::vector<std::string> got;
        auto note = [&got](const char* what) { return [&got, what](rt::MouseEvent&) { got.push_back(what); }; };
        MyClickManager& m = clicks();
        if (c.kind == Click) m.addEventListener(scene, note("up"));
        if (c.kind == DownUp || c.kind == DownUpMove || c.kind == DownUpOut)
            m.addEventListenerDownUp(scene, note("down"), note("up"));
        if (c.kind == DownUpMove || c.kind == MoveOnly) m.addEventListenerMove(scene, note("move"));
        if (c.kind == DownUpOut) m.addEventListenerOut(scene, note("out"));
        m.addEventListener(other, note("other"));
        pointer(rt::InputRecord::Kind::Press, 50, 50);
        frames(1);
        // The back key's question opens over the press.
        auto dialog = clipAt(*main, "dialog", 0, 400, 200, 200);
        pointer(rt::InputRecord::Kind::Move, c.x, c.y);
        frames(1);
        pointer(rt::InputRecord::Kind::Release, c.x, c.y);
        frames(2);
        // Moves come every tick while held: one is enough to know.
        got.erase(std::unique(got.begin(), got.end()), got.end());
        EXPECT_EQ(got, c.got);
        EXPECT_EQ(m.find(scene.get())->down_flg, 0);
        // A later press and release elsewhere gives the scene nothing more.
        const size_t before = got.size();
        pointer(rt::InputRecord::Kind::Press, 250, 50);
        pointer(rt::InputRecord::Kind::Release, 250, 50);
        frames(2);
        EXPECT_EQ(got.size(), before + 1);
        m.removeEventListener(scene);
        m.removeEventListener(other);
        main->removeChild(scene.get());
        main->removeChild(other.get());
        main->removeChild(dialog.get());
    }
}
