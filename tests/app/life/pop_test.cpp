// The library overlays: the connecting indicator, the network-error dialog and the
// video-loading overlay, stepped as their owners step them.
#include <any>
#include <stdexcept>

#include "life_fixture.h"
#include "tessary/pop/ConnectingPop.h"
#include "tessary/pop/DefaultVideoLoading.h"
#include "tessary/pop/ErrorPop.h"

namespace {

// Boots the runtime and the root but never calls launch(), so the lifecycle service stays
// unstarted. Two clocks matter in these tests: loops() advances an overlay's waits and fades one
// step per call, while frames() advances the timeline animations.
class LifePop : public life::LifeFixture {
protected:
    void SetUp() override { boot(); }
    // Sends only the release, with no press before it, because the buttons under test answer to
    // MOUSE_UP alone.
    static void release(const rt::DisplayObjectPtr& button) {
        rt::MouseEvent e(rt::ev::MOUSE_UP, true);
        button->dispatchEvent(e);
    }
    // Calls playLoop() directly instead of running frames, so that a test can stop on an exact
    // step of a wait or a fade.
    template <class P>
    static void loops(P& pop, int n) {
        for (int i = 0; i < n; ++i) pop.playLoop();
    }
};

// The drawn alphas that the fades aim at.
double drawnAlpha(const char* symbol, const char* child) {
    // A fresh clip still has the alpha it was drawn with, whereas an overlay's own children are
    // set to 0 by show(). It needs a current runtime, so call this only after boot().
    auto clip = rt::Runtime::current()->assets().createClip(symbol);
    return clip->getChildByName(child)->alpha();
}

}  // namespace

TEST_F(LifePop, SymbolsHoldTheNamedChildren) {
    auto& a = runtime->assets();
    EXPECT_TRUE(a.missingNames("ConnectingPop", {"bg", "pop", "pop.animation"}).empty());
    EXPECT_TRUE(a.missingNames("ErrorPop", {"bg", "pop", "pop.retryBtn", "pop.titleBtn", "pop.centerTitleBtn"}).empty());
    EXPECT_TRUE(a.missingNames("DefaultVideoLoading", {"bg", "popBase", "cancelButton"}).empty());
    auto animation = ConnectingPop().pop->child<rt::MovieClip>("animation");
    // Frames count from 1, so "start" on frame 1 is what lets the later tests check a restart with
    // currentFrame() == 1.
    EXPECT_EQ(animation->frameOfLabel("start"), 1);
    // lint() reports on the assets as a whole. Only a problem that names one of these three symbol
    // files fails the test.
    for (const std::string& problem : a.lint())
        for (const char* mine : {"ConnectingPop", "ErrorPop", "DefaultVideoLoading"})
            EXPECT_EQ(problem.find(std::string("symbols/") + mine + ".json"), std::string::npos) << problem;
}

TEST_F(LifePop, ConnectingDefaultsFadeInAtOnceOverSevenSteps) {
    ConnectingPop pop;
    const double bgTarget = drawnAlpha("ConnectingPop", "bg"), popTarget = drawnAlpha("ConnectingPop", "pop");
    // With a drawn alpha of 1, a fade that wrongly aimed at fully opaque would pass the checks
    // below.
    ASSERT_LT(bgTarget, 1.0) << "the placeholder draws a see-through background";
    EXPECT_FALSE(pop.bg->visible());
    EXPECT_FALSE(pop.pop->visible());
    EXPECT_TRUE(pop.visible()) << "the overlay itself stays visible";

    pop.show();
    auto animation = pop.pop->child<rt::MovieClip>("animation");
    EXPECT_TRUE(pop.bg->visible());
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_EQ(pop.bg->alpha(), 0);
    // Six of the seven steps must leave the alpha strictly between 0 and its target; the seventh
    // lands exactly on it.
    loops(pop, 6);
    EXPECT_LT(pop.pop->alpha(), popTarget);
    EXPECT_GT(pop.pop->alpha(), 0);
    pop.playLoop();
    EXPECT_DOUBLE_EQ(pop.bg->alpha(), bgTarget);
    EXPECT_DOUBLE_EQ(pop.pop->alpha(), popTarget);

    // Without a wait nothing is held: a second show restarts from "start" and from transparent.
    frames(4);
    // The clip has to leave frame 1 first, or the restart check below would pass without any
    // restart. It plays on with frames() although the overlay was never added to the stage.
    ASSERT_GT(animation->currentFrame(), 1);
    pop.show();
    EXPECT_EQ(animation->currentFrame(), 1);
    EXPECT_EQ(pop.pop->alpha(), 0);
}

TEST_F(LifePop, ConnectingWithTheServerClientsCounts) {
    // A wait of 3 steps and a fade of 3: after show() the alpha is still 0 at step 3, partial at
    // step 5 and on target at step 6.
    ConnectingPop pop(3, 3);
    const double popTarget = drawnAlpha("ConnectingPop", "pop");
    int closed = 0;
    pop.setCloseCallback([&] { ++closed; });
    pop.show();
    loops(pop, 3);
    EXPECT_EQ(pop.pop->alpha(), 0) << "the third step starts the fade-in";
    loops(pop, 2);
    EXPECT_LT(pop.pop->alpha(), popTarget);
    pop.playLoop();
    EXPECT_DOUBLE_EQ(pop.pop->alpha(), popTarget);

    // A second show while the wait id is held changes nothing.
    pop.show();
    // The wait id stays held after the wait has run, until close() drops it. Had this show()
    // started over, the alpha would be back at 0.
    EXPECT_DOUBLE_EQ(pop.pop->alpha(), popTarget);

    pop.close();
    // The fade-out reaches 0 on its third step, yet the children stay visible. Hiding them,
    // stopping the animation and calling the callback all happen one step later, on the fourth.
    loops(pop, 3);
    EXPECT_EQ(pop.pop->alpha(), 0);
    EXPECT_TRUE(pop.pop->visible());
    EXPECT_EQ(closed, 0);
    pop.playLoop();
    EXPECT_FALSE(pop.pop->visible());
    EXPECT_FALSE(pop.bg->visible());
    EXPECT_FALSE(pop.pop->child<rt::MovieClip>("animation")->isPlaying());
    EXPECT_EQ(closed, 1);
    // One-shot: a later close calls nothing unless a callback is set again.
    pop.show();
    pop.close();
    // Eight steps are well past the four that a close needs here, so a callback still held would
    // have raised the count to 2.
    loops(pop, 8);
    EXPECT_EQ(closed, 1);
    pop.setCloseCallback([&] { ++closed; });
    pop.show();
    pop.close();
    loops(pop, 4);
    EXPECT_EQ(closed, 2);
}

TEST_F(LifePop, ConnectingClosedBeforeTheWaitNeverFadesIn) {
    ConnectingPop pop(3, 3);
    int closed = 0;
    pop.setCloseCallback([&] { ++closed; });
    pop.show();
    // One step short of the wait, so close() has to remove a wait that is still pending.
    loops(pop, 2);
    pop.close();
    // The fade-out takes its full three steps even though nothing was faded in, so the callback
    // again comes on the fourth step and not at once.
    for (int i = 1; i <= 3; ++i) {
        pop.playLoop();
        EXPECT_EQ(pop.pop->alpha(), 0) << i;
        EXPECT_EQ(pop.bg->alpha(), 0) << i;
    }
    EXPECT_EQ(closed, 0);
    pop.playLoop();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(pop.pop->visible());
    // The removed wait was due on the third step after show(). With these five, eleven steps have
    // passed, so a surviving wait would have raised the alpha by now.
    loops(pop, 5);
    EXPECT_EQ(pop.pop->alpha(), 0) << "the removed wait never runs";
}

TEST_F(LifePop, ConnectingShownAgainDuringTheFadeOutStaysVisible) {
    ConnectingPop pop(0, 3);
    int closed = 0;
    pop.setCloseCallback([&] { ++closed; });
    pop.show();
    loops(pop, 4);
    pop.close();
    // One step into the fade-out, which needs four to finish. The show() that follows must win
    // over the end of that fade-out.
    pop.playLoop();
    pop.show();
    // Ten steps cover both the end of the old fade-out and the whole new fade-in. When the old one
    // ends, it must neither hide the overlay nor use up the callback.
    loops(pop, 10);
    EXPECT_TRUE(pop.pop->visible());
    EXPECT_EQ(closed, 0) << "the callback stays held";
    pop.close();
    loops(pop, 4);
    EXPECT_EQ(closed, 1);
}

TEST_F(LifePop, ConnectingWithoutFadesShowsAndHidesAtOnce) {
    ConnectingPop pop(0, 0);
    int closed = 0;
    pop.setCloseCallback([&] { ++closed; });
    pop.show();
    EXPECT_DOUBLE_EQ(pop.pop->alpha(), drawnAlpha("ConnectingPop", "pop"));
    EXPECT_DOUBLE_EQ(pop.bg->alpha(), drawnAlpha("ConnectingPop", "bg"));
    // With a fade length of 0 no playLoop() is needed: show() and close() each finish before they
    // return.
    pop.close();
    EXPECT_FALSE(pop.pop->visible());
    EXPECT_EQ(closed, 1) << "before close returns";
}

TEST_F(LifePop, ConnectingBackgroundColour) {
    ConnectingPop pop(0, 0);
    pop.setBgColor(0xFF0000, 0.25);
    ASSERT_EQ(pop.bg->numChildren(), 1);
    auto square = std::dynamic_pointer_cast<rt::Shape>(pop.bg->getChildAt(0));
    ASSERT_TRUE(square);
    EXPECT_EQ(square->graphics().bounds().width, 500);
    EXPECT_EQ(square->graphics().bounds().height, 500);
    // The 24-bit colour is stored fully opaque, 0xFF0000 becoming 0xFFFF0000. The 0.25 is not
    // mixed into it.
    EXPECT_EQ(square->graphics().commands().at(0).argb, 0xFFFF0000u);
    pop.show();
    // The alpha given to setBgColor() replaces the drawn one as the value that show() brings the
    // background to.
    EXPECT_DOUBLE_EQ(pop.bg->alpha(), 0.25);
}

TEST_F(LifePop, ErrorLabelsChooseTheButtons) {
    struct Case {
        const char* label;
        bool retry, title, center;
    };
    const Case cases[] = {
        {ErrorPop::ERR_RETRY_OR_TITLE, true, true, false},
        {ErrorPop::ERR_GO_TITLE, false, false, true},
        {ErrorPop::ERR_REBOOT, false, false, true},
        {ErrorPop::ERR_UNEXPECTED, false, false, true},
    };
    // One dialog serves all the cases without a close between them, so each show() must also hide
    // the buttons the previous label left visible.
    ErrorPop pop;
    EXPECT_FALSE(pop.visible());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        pop.show(c.label, nullptr);
        EXPECT_TRUE(pop.visible());
        EXPECT_EQ(pop.pop->currentLabel(), c.label);
        // The clip has to rest on the label's frame; if it played on, it would leave the face that
        // was chosen.
        EXPECT_FALSE(pop.pop->isPlaying());
        EXPECT_EQ(pop.pop->getChildByName("retryBtn")->visible(), c.retry);
        EXPECT_EQ(pop.pop->getChildByName("titleBtn")->visible(), c.title);
        EXPECT_EQ(pop.pop->getChildByName("centerTitleBtn")->visible(), c.center);
    }
}

TEST_F(LifePop, ErrorButtonReachesTheCallbackWithTheData) {
    struct Case {
        const char* label;
        const char* button;
        const char* id;
    };
    // Both title buttons report the same id, so a callback cannot tell from it which of the two
    // layouts was on screen.
    const Case cases[] = {
        {ErrorPop::ERR_GO_TITLE, "centerTitleBtn", ErrorPop::BTN_TITLE},
        {ErrorPop::ERR_RETRY_OR_TITLE, "retryBtn", ErrorPop::BTN_RETRY},
        {ErrorPop::ERR_RETRY_OR_TITLE, "titleBtn", ErrorPop::BTN_TITLE},
    };
    ErrorPop pop;
    const double popTarget = drawnAlpha("ErrorPop", "pop");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The payload is a shared pointer so that the last check compares identity: the callback
        // must receive the very object given to show(), not an equal one.
        auto request = std::make_shared<int>(7);
        int calls = 0;
        std::optional<std::string> got;
        std::any data;
        pop.show(c.label, [&](const std::optional<std::string>& b, const std::any& d) {
            ++calls;
            got = b;
            data = d;
        }, request);
        loops(pop, 3);
        EXPECT_DOUBLE_EQ(pop.pop->alpha(), popTarget);
        release(pop.pop->getChildByName(c.button));
        // Three steps fade the dialog out, and the fourth hides it and makes the call. A caller
        // therefore hears of the choice only after the dialog has gone.
        loops(pop, 3);
        EXPECT_EQ(calls, 0) << "only once faded out";
        EXPECT_TRUE(pop.visible());
        pop.playLoop();
        EXPECT_FALSE(pop.visible());
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got, c.id);
        EXPECT_EQ(std::any_cast<std::shared_ptr<int>>(data), request);
    }
}

TEST_F(LifePop, ErrorCloseWithoutIdAndASecondReleaseDuringTheFadeOut) {
    ErrorPop pop;
    std::vector<std::optional<std::string>> got;
    auto record = [&](const std::optional<std::string>& b, const std::any& d) {
        got.push_back(b);
        // any_cast throws when the held type differs, so this checks the type of the data as well
        // as its value.
        EXPECT_EQ(std::any_cast<std::string>(d), "data");
    };
    pop.show(ErrorPop::ERR_GO_TITLE, record, std::string("data"));
    pop.close();
    loops(pop, 4);
    ASSERT_EQ(got.size(), 1u);
    // An empty optional means the dialog was closed without a button, which keeps that case apart
    // from every button id.
    EXPECT_EQ(got[0], std::nullopt);

    // The later release ends the first fade-out at once and names its own button.
    pop.show(ErrorPop::ERR_RETRY_OR_TITLE, record, std::string("data"));
    loops(pop, 4);
    release(pop.pop->getChildByName("retryBtn"));
    pop.playLoop();
    // The callback runs inside this release, before another step is taken, and receives the title
    // id. The retry id of the first release is dropped.
    release(pop.pop->getChildByName("titleBtn"));
    EXPECT_FALSE(pop.visible());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], ErrorPop::BTN_TITLE);
    loops(pop, 5);
    EXPECT_EQ(got.size(), 2u) << "the restarted fade ends with no callback left";
}

TEST_F(LifePop, ErrorUnknownLabelRaisesAndShowsNothing) {
    ErrorPop pop;
    int first = 0, second = 0;
    // FAIL() returns from the test, so the checks after the catch run only when show() really
    // threw.
    try {
        pop.show("timeout", [&](const std::optional<std::string>&, const std::any&) { ++first; });
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "未実装のエラーラベル: timeout");
    }
    EXPECT_FALSE(pop.visible());
    EXPECT_FALSE(pop.pop->visible());
    // That call's callback replaced the earlier one; a valid show replaces it in turn, uncalled.
    pop.show(ErrorPop::ERR_REBOOT, [&](const std::optional<std::string>&, const std::any&) { ++second; });
    pop.close(ErrorPop::BTN_TITLE);
    loops(pop, 4);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(LifePop, ErrorDisposedStopsListeningToItsButtons) {
    auto pop = std::make_shared<ErrorPop>();
    int calls = 0;
    pop->show(ErrorPop::ERR_GO_TITLE, [&](const std::optional<std::string>&, const std::any&) { ++calls; });
    // Held in a local so that the button can still be released after the dialog itself has been
    // destroyed.
    auto button = pop->pop->getChildByName("centerTitleBtn");
    pop->dispose();
    release(button);
    EXPECT_EQ(calls, 0);
    // The button does not keep the dialog alive, and outliving it is harmless.
    std::weak_ptr<ErrorPop> weak = pop;
    pop.reset();
    EXPECT_TRUE(weak.expired());
    release(button);
}

TEST_F(LifePop, VideoLoadingLanguageFace) {
    struct Case {
        const char* lang;
        const char* face;
    };
    // Only the exact text "ja" selects the Japanese face. Anything else, even "JA" or an empty
    // string, falls back to "en", while lang() still returns the text as it was given.
    const Case cases[] = {{"ja", "ja"}, {"en", "en"}, {"fr", "en"}, {"JA", "en"}, {"", "en"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        DefaultVideoLoading v(c.lang);
        EXPECT_EQ(v.popBase->currentLabel(), c.face);
        EXPECT_EQ(v.lang(), c.lang);
    }
    DefaultVideoLoading v;
    // The display name differs from the class name, so a lookup by name has to use this one.
    EXPECT_EQ(v.name(), "BaseVideoLoading");
    EXPECT_EQ(v.x(), 320);
    EXPECT_EQ(v.y(), 560);
    EXPECT_FALSE(v.visible());
}

TEST_F(LifePop, VideoLoadingShowCancelClose) {
    auto v = std::make_shared<DefaultVideoLoading>();
    main->addChild(v);
    // A second child on top of the overlay; without it the overlay would already be last and the
    // check that show() raises it would prove nothing.
    main->addChild(std::make_shared<rt::Sprite>());
    frames(3);
    EXPECT_EQ(v->currentFrame(), 1) << "hidden, the animation waits";

    v->show();
    EXPECT_EQ(main->getChildIndex(v.get()), main->numChildren() - 1) << "raised above its siblings";
    EXPECT_TRUE(v->visible());
    EXPECT_FALSE(v->isCancel());
    frames(5);
    EXPECT_GT(v->currentFrame(), 1);

    release(v->cancelButton);
    EXPECT_TRUE(v->isCancel());
    // close() rewinds to frame 1 and stops there, but leaves the cancel flag alone so that the
    // owner can still read it afterwards.
    v->close();
    EXPECT_FALSE(v->visible());
    EXPECT_EQ(v->currentFrame(), 1);
    EXPECT_FALSE(v->isPlaying());
    EXPECT_TRUE(v->isCancel()) << "until the next show";

    v->show();
    EXPECT_FALSE(v->isCancel());
    EXPECT_EQ(v->currentFrame(), 1);
    frames(1);
    EXPECT_EQ(v->currentFrame(), 2) << "from the first frame";

    v->dispose();
    EXPECT_FALSE(v->visible());
    // The second show() had cleared the flag, so a button still listened to would set it to true
    // here.
    release(v->cancelButton);
    EXPECT_FALSE(v->isCancel());
}

TEST_F(LifePop, VideoLoadingBackgroundTint) {
    DefaultVideoLoading v;
    v.setBgColor(0x336699);
    // The tint replaces the drawn colour instead of mixing with it: a multiplier of 0 drops the
    // old red, and the offset supplies the new one. 0x336699 splits into 0x33, 0x66 and 0x99.
    const rt::ColorTransform& ct = v.bg->colorTransform();
    EXPECT_EQ(ct.redMultiplier, 0);
    EXPECT_EQ(ct.redOffset, 0x33);
    EXPECT_EQ(ct.greenOffset, 0x66);
    EXPECT_EQ(ct.blueOffset, 0x99);
    EXPECT_EQ(ct.alphaMultiplier, 1) << "each pixel keeps its own transparency";
    EXPECT_DOUBLE_EQ(v.bg->alpha(), 0.3);
}

TEST_F(LifePop, DebugLinesOnlyWhenSwitchedOn) {
    // Returns the log lines of one writer without their "[writer] " prefix, whose length is the
    // name plus 3. A wait id after "=> " is replaced by "id", unless it starts with 0, which is
    // left as it is and would fail the comparison.
    auto linesOf = [&](const std::string& writer) {
        std::vector<std::string> out;
        for (const auto& l : runtime->log().lines())
            if (l.rfind("[" + writer + "] ", 0) == 0) out.push_back(l.substr(writer.size() + 3));
        // Wait ids are not fixed numbers.
        for (auto& l : out)
            if (auto at = l.find("=> "); at != std::string::npos && l.size() > at + 3 && l[at + 3] != '0')
                l = l.substr(0, at + 3) + "id";
        return out;
    };
    {
        // The quiet overlays must come first: the log belongs to the runtime and keeps every line,
        // so after the debug overlays have written, an empty result could no longer be expected.
        ConnectingPop quiet(2, 1);
        quiet.show();
        quiet.close();
        ErrorPop quietError;
        quietError.show(ErrorPop::ERR_GO_TITLE, nullptr);
        EXPECT_TRUE(linesOf("ConnectingPop").empty());
        EXPECT_TRUE(linesOf("ErrorPop").empty());
    }
    ConnectingPop pop(2, 1, true);
    pop.show();
    pop.show();
    pop.close();
    pop.show();
    pop.close();
    // The single step brings the one-step fade-out to alpha 0 but not to its end. After the next
    // show(), the first step logs that the display continues, and the second completes the new
    // wait of 2 and logs the fade-in.
    loops(pop, 1);
    pop.show();
    loops(pop, 2);
    EXPECT_EQ(linesOf("ConnectingPop"),
              (std::vector<std::string>{"Version 1.0.1", "show()", "show()", "show() @ 既に待機中の処理があるためスキップ。",
                                        "close()", "close() @ 待機中の処理があるので削除 => id", "show()", "close()",
                                        "close() @ 待機中の処理があるので削除 => id", "show()",
                                        "popFadeOutedCallback() @ 表示を継続。", "show() @ フェードイン開始。"}));

    ErrorPop error(1, true);
    error.show(ErrorPop::ERR_RETRY_OR_TITLE, nullptr);
    error.close(ErrorPop::BTN_RETRY);
    error.show(ErrorPop::ERR_GO_TITLE, nullptr);
    // This close() first ends the fade-out left over from the retry close. Because the dialog was
    // shown again since, that end only logs that the display continues, and it does so before this
    // call's own "close() @ null".
    error.close();
    // These steps finish the last fade-out, which adds no line: an ordinary end is not logged.
    loops(error, 2);
    EXPECT_EQ(linesOf("ErrorPop"), (std::vector<std::string>{"show() @ retry_or_title", "close() @ btn:retry", "show() @ go_title",
                                                             "popFadeOutedCallback() @ 表示を継続。", "close() @ null"}));
}
