// The stage's side of the item bar and the start button: the room check of a pick-up
// against the mirror of the slots, and the start button's brightness and hand-over.
#include "stage_env.h"

#include "common/MyUtil.h"
#include "rt/core/display.h"
#include "src/game/ItemMC.h"

namespace stagetest {
namespace {

// The using-declarations republish STAGE_BASE members so that the tests can call them directly on
// an instance. The inherited constructors let a stage be built bare or from a scene symbol.
class RequestStage : public ProbeStage {
public:
    using ProbeStage::ProbeStage;
    using STAGE_BASE::addItemNum;
    using STAGE_BASE::disableStartButton;
    using STAGE_BASE::enableStartButton;
    using STAGE_BASE::initItemNum;
    using STAGE_BASE::obtainItem;
    using STAGE_BASE::obtainNoPopItem;
    using STAGE_BASE::closeDropTargets;
    using STAGE_BASE::isDropOn;
    using STAGE_BASE::pickUpItem;
    using STAGE_BASE::toggleItemSwitch;
    using STAGE_BASE::setStartButtonBmp;
};

struct RoomCase {
    // Entry i stands for slot i + 1; slots past the end of the vector are not written at all.
    std::vector<int> slots;  // the mirror, slots 1..5
    int count;
    bool accepted;
};

// The room is 5 minus the number of the highest occupied slot, and a pick-up is accepted when its
// count fits in it. With {2, 3, 1, 4} one place is left, so 1 piece passes and 2 are refused; {2,
// 0, 0, 4} gives the same single place.
TEST_F(StageEnv, APickUpFitsOnlyAboveTheHighestOccupiedSlotAndIsPostedEitherWay) {
    const RoomCase cases[] = {
        {{}, 1, true},
        {{}, 5, true},
        {{}, 6, false},
        {{2, 3, 1}, 2, true},
        {{2, 3, 1, 4}, 2, false},
        {{2, 3, 1, 4}, 1, true},
        {{2, 3, 1, 4, 5}, 1, false},
        {{2, 0, 0, 4}, 2, false},  // a gap below slot 4 does not count as room
    };
    for (const RoomCase& c : cases) {
        // A new stage for each case, since the mirror and the record of obtained items would carry
        // over.
        auto s = std::make_shared<RequestStage>();
        s->initItemNum(6);
        for (size_t i = 0; i < c.slots.size(); ++i) s->changeFooterHaveItem(int(i) + 1, c.slots[i]);
        SCOPED_TRACE(testing::Message() << c.slots.size() << " slots, " << c.count << " pieces");
        EXPECT_EQ(s->obtainItem(6, c.count), c.accepted);
        // The number and count of the request are set even when it is refused; only the obtained
        // record below depends on the room.
        EXPECT_EQ(s->obtainItemNo, 6);
        EXPECT_EQ(s->obtainItemNum, c.count);
        EXPECT_EQ(s->isItemObtained(6), c.accepted);
        EXPECT_EQ(s->getItemObtainedNum(6), c.accepted ? c.count : 0);
    }
}

// All five slots are taken, so the room check of obtainItem would refuse these pieces. The queue
// gets one entry per call, not per piece, while the count adds the pieces: 3 plus the default 1
// makes 4.
TEST_F(StageEnv, APickUpWithoutTheDialogIsQueuedAndCountedWithoutARoomCheck) {
    auto s = std::make_shared<RequestStage>();
    s->initItemNum(3);
    for (int slot = 1; slot <= 5; ++slot) s->changeFooterHaveItem(slot, 1);
    s->obtainNoPopItem(2, 3);
    s->obtainNoPopItem(2);
    EXPECT_EQ(s->obtainNoPopItemNos, (std::vector<int>{2, 2}));
    EXPECT_EQ(s->getItemObtainedNum(2), 4);
    // The five slots still hold item 1: queueing leaves the mirror alone.
    EXPECT_EQ(s->getFooterHaveItemNum(1), 5);
    // Item numbers outside the stage's own are not recorded.
    s->addItemNum(9);
    EXPECT_FALSE(s->isItemObtained(9));
}

// The multiplier is 1 - |lightness|, and only a positive lightness adds an offset of 255 *
// lightness. So 0.25 gives 0.75 and 63.75, while -0.5 gives 0.5 and no offset. Alpha is left at 1.
TEST_F(StageEnv, BrightnessScalesColoursBelowZeroAndLightensAbove) {
    struct Case {
        double lightness, multiplier, offset;
    };
    for (const Case& c : {Case{-0.5, 0.5, 0}, Case{0, 1, 0}, Case{-1, 0, 0}, Case{0.25, 0.75, 63.75}, Case{1, 0, 255}}) {
        const rt::ColorTransform ct = MyUtil::lightnessTransform(c.lightness);
        SCOPED_TRACE(c.lightness);
        EXPECT_DOUBLE_EQ(ct.redMultiplier, c.multiplier);
        EXPECT_DOUBLE_EQ(ct.blueMultiplier, c.multiplier);
        EXPECT_DOUBLE_EQ(ct.greenOffset, c.offset);
        EXPECT_DOUBLE_EQ(ct.alphaMultiplier, 1);
    }
}

TEST_F(StageEnv, TheStartButtonTakesAnEarlierDisableAndTheFirstFaceAtTheHandOver) {
    auto s = std::make_shared<RequestStage>();
    // The faces and the disable come before the stage has a button, so it must remember them until
    // setStartButton.
    s->setStartButtonBmp("BMP_START_SHOOT");
    s->setStartButtonBmp("BMP_START_HERO");
    s->disableStartButton();
    auto button = std::make_shared<rt::Sprite>();
    auto drawn = std::make_shared<rt::Sprite>();
    drawn->setName("mc_face");
    button->addChild(drawn);
    // Half transparency on the button shows whether a later brightness change overwrites the
    // alpha.
    auto translucent = button->colorTransform();
    translucent.alphaMultiplier = 0.5;
    button->setColorTransform(translucent);

    // The hand-over replaces the drawn mc_face with the stage's own bitmap and applies the
    // remembered disable, which darkens the colours to 0.5.
    s->setStartButton(button);
    ASSERT_EQ(button->numChildren(), 1);
    EXPECT_EQ(button->getChildAt(0), s->startButtonBmp);
    EXPECT_EQ(s->startButtonBmp->x(), -90);  // the shipped faces are 180 wide: centred
    EXPECT_FALSE(button->mouseEnabled());
    EXPECT_DOUBLE_EQ(button->colorTransform().redMultiplier, 0.5);
    EXPECT_DOUBLE_EQ(button->colorTransform().alphaMultiplier, 0.5);  // transparency kept

    s->enableStartButton();
    EXPECT_TRUE(button->mouseEnabled());
    EXPECT_DOUBLE_EQ(button->colorTransform().redMultiplier, 1);
    // The test still holds the button after the stage is removed, so it can see that the stage
    // took its face off again.
    s->remove();
    EXPECT_EQ(button->numChildren(), 0);
}

// A cupboard (a two-frame switch) with a key inside, the key's pick-up area, and the
// door it opens.
nlohmann::json cupboardScene() {
    // The key and its area start hidden beside a cupboard standing on frame 1, its closed state.
    // The door's area spans x 200 to 250 and y 300 to 380, which the drop test probes.
    return nlohmann::json::parse(R"({
      "frames": 1,
      "children": [
        {"name": "mc_cupboard", "kind": "clip", "frames": 2, "playing": false, "children": [
          {"name": "mc_p", "kind": "picture", "rect": [0, 0, 100, 100]}]},
        {"name": "mc_itemKey", "kind": "clip", "visible": false, "children": [
          {"name": "mc_p", "kind": "picture", "rect": [0, 0, 20, 20]}]},
        {"name": "hitArea_itemKey", "kind": "tapArea", "rect": [0, 0, 20, 20], "visible": false},
        {"name": "hitArea_useKeyDoor", "kind": "tapArea", "rect": [200, 300, 50, 80]}
      ]
    })");
}

TEST_F(StageEnv, AnItemSwitchShowsTheItemOnlyWhileOpenAndUntilTakenAndAPickUpNeedsRoom) {
    (*runtime)->assets().addSymbol("STAGE_CUPBOARD", cupboardScene());
    auto s = std::make_shared<RequestStage>(std::vector<std::string>{}, "STAGE_CUPBOARD");
    main->addChild(s);
    s->initItemNum(1);
    auto cupboard = s->clip("mc_cupboard");
    auto key = s->findByPath("mc_itemKey");
    auto area = s->findByPath("hitArea_itemKey");
    auto toggle = [&] { s->toggleItemSwitch(cupboard, 1, "mc_itemKey", "hitArea_itemKey", "SE_DOOR_OPEN", "SE_DOOR_CLOSE"); };

    toggle();
    EXPECT_EQ(cupboard->currentFrame(), 2);
    EXPECT_TRUE(key->visible());
    EXPECT_TRUE(area->visible());
    EXPECT_EQ(soundLines("play SE_DOOR_OPEN"), 1);
    toggle();
    EXPECT_EQ(cupboard->currentFrame(), 1);
    EXPECT_FALSE(key->visible());
    EXPECT_FALSE(area->visible());
    EXPECT_EQ(soundLines("play SE_DOOR_CLOSE"), 1);

    // A full bar refuses the key: it stays where it lies.
    toggle();
    for (int slot = 1; slot <= 5; ++slot) s->changeFooterHaveItem(slot, 9);
    EXPECT_FALSE(s->pickUpItem(1, "mc_itemKey", "hitArea_itemKey"));
    EXPECT_TRUE(key->visible());
    EXPECT_TRUE(area->visible());
    // Emptying slot 5 makes slot 4 the highest occupied one, which leaves room for exactly one
    // piece.
    s->changeFooterHaveItem(5, 0);
    EXPECT_TRUE(s->pickUpItem(1, "mc_itemKey", "hitArea_itemKey"));
    EXPECT_FALSE(key->visible());
    EXPECT_FALSE(area->visible());

    // Once taken, the cupboard opens empty.
    toggle();
    toggle();
    EXPECT_EQ(cupboard->currentFrame(), 2);
    EXPECT_FALSE(key->visible());
    EXPECT_FALSE(area->visible());
    s->remove();
}

TEST_F(StageEnv, ADropTargetIsClosedToTapsAndStillFoundByTheCarriedItemsPoint) {
    (*runtime)->assets().addSymbol("STAGE_CUPBOARD", cupboardScene());
    auto s = std::make_shared<RequestStage>(std::vector<std::string>{}, "STAGE_CUPBOARD");
    main->addChild(s);
    // The second name has no area in the scene; closing the targets must get past it.
    const char* const targets[] = {"hitArea_useKeyDoor", "hitArea_none"};
    s->closeDropTargets(targets);
    auto door = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(s->findByPath("hitArea_useKeyDoor"));
    EXPECT_FALSE(door->visible());
    EXPECT_FALSE(door->mouseEnabled());
    struct Case {
        double x, y;
        bool on;
    };
    ItemMC item;
    // The top left corner (200, 300) belongs to the area and so does (249, 379), just inside the
    // far corner. x 260 lies past the right edge at 250, and y 290 lies above the top at 300.
    for (const Case& c : {Case{225, 340, true}, Case{200, 300, true}, Case{249, 379, true}, Case{260, 340, false},
                          Case{225, 290, false}}) {
        item.setPosition(c.x, c.y);
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(s->isDropOn("hitArea_useKeyDoor", item), c.on);
    }
    EXPECT_FALSE(s->isDropOn("hitArea_none", item));
    s->remove();
}

}  // namespace
}  // namespace stagetest
