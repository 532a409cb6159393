// The dialog base: the open and close protocol on the drawn timeline, the dropped taps
// while it animates, the forced close, the callback and the tear-down.
#include "pop_fixture.h"
#include "src/pop/BasePop.h"
#include "src/pop/InfoPop.h"
#include "src/pop/PopLayer.h"

namespace {

// A dialog on the yes/no dialog's drawing that records what its loop acted on.
struct ProbePop : BasePop {
    ProbePop() : BasePop("InfoPop") {
        addCloseButton(part("button_no"), [this] { buttonFlg = BUTTON_CLOSE; });
        addButton(part("button_yes"), 1);
    }
    void popOpen() { openCommon(); }
    bool playLoop() {
        ++steps;
        int code = takeButton();
        if (!isOpen()) return false;
        if (isAnimating()) return true;
        if (code == BUTTON_CLOSE) closeCommon();
        if (code == 1) ++yes;
        return true;
    }
    std::shared_ptr<rt::DisplayObjectContainer> button(const char* n) { return part(n); }
    int yes = 0;
    int steps = 0;
};

struct BasePopTest : poptest::PopFixture {
    std::shared_ptr<ProbePop> pop;
    void SetUp() override {
        PopFixture::SetUp();
        pop = std::make_shared<ProbePop>();
        main->addChild(pop);
        // The pop's own loop runs once per frame, as its owner would step it.
        main->addEventListener(rt::ev::ENTER_FRAME, [this](rt::Event&) { if (pop) pop->playLoop(); });
    }
    void TearDown() override {
        pop->remove();
        pop.reset();
        PopFixture::TearDown();
    }
};

// Three dialogs of one owner, stepped each frame by the owner's rule.
struct PopLayerTest : poptest::PopFixture {
    std::shared_ptr<rt::DisplayObjectContainer> owner = std::make_shared<rt::DisplayObjectContainer>();
    std::shared_ptr<ProbePop> low, mid, high, unmade;
    BasePop* held = nullptr;
    void SetUp() override {
        PopFixture::SetUp();
        main->addChild(owner);
        low = std::make_shared<ProbePop>();
        mid = std::make_shared<ProbePop>();
        high = std::make_shared<ProbePop>();
        for (auto& p : {low, mid, high}) {
            owner->addChild(p);
            p->frameEnd();  // closed and parked, as an owner keeps a dialog it made
        }
        main->addEventListener(rt::ev::ENTER_FRAME,
                               [this](rt::Event&) { held = PopLayer::stepTopmost(mid, unmade, high, low); });
    }
    void TearDown() override {
        for (auto* p : {low.get(), mid.get(), high.get()}) p->remove();
        PopFixture::TearDown();
    }
    void open(ProbePop& p) {
        p.popOpen();
        PopLayer::raise(p);
    }
};

}  // namespace

TEST_F(PopLayerTest, TheDialogOnTopIsSteppedWhicheverOpenedOverWhichAndTheOneBeneathGoesOn) {
    frames(1);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(low->steps, 1) << "closed dialogs are all stepped while none holds";

    // One opens and is raised: it holds, the closed ones above it are stepped before it.
    open(*mid);
    frames(14);
    EXPECT_EQ(held, mid.get());
    EXPECT_EQ(owner->getChildIndex(mid.get()), 2);
    // The lowest opens over it (stepped after it in the owner's list): from then on only
    // that one is stepped, and the one beneath waits.
    open(*low);
    frames(14);
    EXPECT_EQ(held, low.get());
    const int midSteps = mid->steps;
    tap(*low->button("button_yes"));
    EXPECT_EQ(low->yes, 1);
    EXPECT_EQ(mid->steps, midSteps) << "the dialog beneath waits";
    // Its close ends on frame 21: the one beneath holds again, as it was, and takes its taps.
    tap(*low->button("button_no"));
    frames(12);
    EXPECT_FALSE(low->isOpen());
    EXPECT_EQ(held, mid.get());
    tap(*mid->button("button_yes"));
    EXPECT_EQ(mid->yes, 1);
    EXPECT_EQ(low->yes, 1);

    // A dialog outside the owner's tree comes after the ones in it.
    owner->removeChild(high.get());
    open(*high);
    frames(14);
    EXPECT_EQ(held, mid.get());
    EXPECT_TRUE(high->isOpen());
    owner->addChild(high);
}

TEST_F(BasePopTest, OpensOnTheTimelineStandsOnFrameTenAndClosesToFrameTwentyOneParked) {
    frames(1);
    EXPECT_EQ(pop->currentFrame(), 1);
    EXPECT_FALSE(pop->isPlaying()) << "a new dialog stands on frame 1";
    pop->setPosition(55, 66);
    pop->popOpen();
    EXPECT_TRUE(pop->isOpen());
    EXPECT_TRUE(pop->visible());
    EXPECT_EQ(pop->x(), 0);
    EXPECT_EQ(pop->y(), 0);
    EXPECT_EQ(pop->currentLabel(), BasePop::LABEL_OPEN);
    frames(12);
    EXPECT_EQ(pop->currentFrame(), BasePop::FRAME_OPENED);
    EXPECT_FALSE(pop->isAnimating());

    int callbacks = 0;
    pop->setCallBackFunction([&] {
        ++callbacks;
        EXPECT_FALSE(pop->isOpen()) << "the flag is cleared before the callback";
    });
    pop->closeCommon();
    EXPECT_EQ(pop->currentLabel(), BasePop::LABEL_CLOSE);
    frames(9);
    EXPECT_TRUE(pop->isOpen()) << "still open while it closes, so owners stay held";
    EXPECT_TRUE(pop->visible());
    frames(1);
    EXPECT_EQ(pop->currentFrame(), BasePop::FRAME_CLOSED);
    EXPECT_FALSE(pop->isOpen());
    EXPECT_FALSE(pop->visible());
    EXPECT_EQ(pop->x(), BasePop::PARK_X);
    EXPECT_EQ(callbacks, 1);
    frames(5);
    EXPECT_EQ(pop->currentFrame(), BasePop::FRAME_CLOSED) << "it stays stopped";
}

TEST_F(BasePopTest, TapsWhileOpeningOrClosingAreLostAndTheSameTapAfterwardsActs) {
    pop->popOpen();
    frames(1);
    tap(*pop->button("button_yes"));
    tap(*pop->button("button_no"));
    frames(10);
    EXPECT_EQ(pop->yes, 0);
    EXPECT_EQ(pop->currentFrame(), BasePop::FRAME_OPENED) << "the close tap during the opening was dropped";

    frames(2);  // past the press guard of the button
    tap(*pop->button("button_yes"));
    EXPECT_EQ(pop->yes, 1);
    tap(*pop->button("button_no"));
    EXPECT_TRUE(pop->isAnimating());
    tap(*pop->button("button_yes"));
    frames(12);
    EXPECT_EQ(pop->yes, 1) << "a tap during the closing does nothing";
    EXPECT_FALSE(pop->isOpen());
}

TEST_F(BasePopTest, CloseAndOpenRequestsAgainstTheTimeline) {
    // A close of a dialog never opened still runs the close and ends parked with its callback.
    int callbacks = 0;
    pop->setCallBackFunction([&] { ++callbacks; });
    pop->closeCommon();
    frames(12);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(pop->x(), BasePop::PARK_X);

    // A close asked while opening is ignored; the forced close jumps to the close at once.
    pop->popOpen();
    frames(2);
    pop->closeCommon();
    EXPECT_NE(pop->currentLabel(), BasePop::LABEL_CLOSE);
    pop->rewardCloseCommon();
    EXPECT_EQ(pop->currentLabel(), BasePop::LABEL_CLOSE);
    // A second open while it closes does nothing: it ends closed.
    frames(2);
    pop->popOpen();
    frames(12);
    EXPECT_FALSE(pop->isOpen());
    EXPECT_EQ(callbacks, 2);

    // A callback that reopens leaves the dialog open.
    pop->setCallBackFunction([&] { pop->popOpen(); });
    pop->popOpen();
    frames(11);
    pop->closeCommon();
    frames(12);
    EXPECT_TRUE(pop->isOpen());
    EXPECT_TRUE(pop->visible());
    pop->resetCallBackFunction();
}

TEST_F(BasePopTest, RemoveUnregistersTheButtonsAndEmptiesTheDialog) {
    auto no = pop->button("button_no");
    EXPECT_TRUE(main->buttonManager->isRegistered(no.get()));
    pop->remove();
    EXPECT_FALSE(main->buttonManager->isRegistered(no.get()));
    EXPECT_EQ(pop->numChildren(), 0);
    pop->remove();  // a second remove is harmless
}

TEST_F(BasePopTest, ASymbolThatDoesNotExistIsAnError) {
    struct Missing : BasePop {
        Missing() : BasePop("NoSuchDialog") {}
    };
    EXPECT_THROW(Missing(), rt::AssetError);
}
