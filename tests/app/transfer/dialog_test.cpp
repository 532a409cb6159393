// The transfer dialog driven by taps: its screens, the send with its codes and the
// copied notices, the cancel, the receive with its input checks, and its return at
// the end of every scene change.
#include <cmath>

#include "clips/CopiedNoticeClip.h"
#include "lib/Loading.h"
#include "system/AdManager.h"
#include "system/SceneController.h"
#include "transfer_env.h"

using namespace transfertest;
using loopback::TransferRoutes;

namespace {

// screenShown joins names in this order when more than one screen is visible.
const char* const kScreens[] = {"top_in", "sousin_in", "sousin2_in", "jusin_in", "jusin2_in"};
constexpr const char* kInKey = "jusin_in.input_mc.savekey_txt";
constexpr const char* kInCheck = "jusin_in.input_mc.rand_id_txt";

class TransferDialog : public TransferEnv {
protected:
    // The one screen shown (with the indicator hidden), or a description of what is.
    std::string screenShown() {
        // Names are joined with "+", as in "top_in+tushinchu". A comparison with a single name
        // therefore also proves that the other screens and the indicator are hidden.
        std::string out;
        for (const char* s : kScreens)
            if (shown(s)) out += (out.empty() ? "" : "+") + std::string(s);
        if (shown("tushinchu")) out += "+tushinchu";
        return out.empty() ? "none" : out;
    }
    bool logHas(const std::string& text) {
        for (const auto& l : runtime->log().lines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // Send from the dialog of device "a" up to the codes screen.
    void sendThroughTheDialog() {
        // Leaves device "a" running with its codes pending and the dialog open. The codes are
        // queued before the tap, so the server's answer is known to the tests.
        launch("a");
        routes.queueCodes(kKey, kCheck);
        DataIkouPop::show();
        tap("top_in.okuruBtn");
        tap("sousin_in.sendBtn");
        ASSERT_TRUE(settle([&] { return shown("sousin2_in"); }));
    }
    // Needs a launched device. It waits only until the dialog is no longer busy, which says
    // nothing about success: the caller checks the screen or the error mark.
    void receiveThroughTheDialog(const std::string& key, const std::string& check) {
        DataIkouPop::show();
        tap("top_in.torikomuBtn");
        typeInto(kInKey, key);
        typeInto(kInCheck, check);
        tap("jusin_in.jusinBtn");
        settle([&] { return !DataIkouPop::instance()->isBusy(); });
    }
};

}  // namespace

TEST_F(TransferDialog, FirstShowOpensTheTopScreenCentredOnTopOfEverything) {
    launch("a");
    DataIkouPop::show();
    ASSERT_NE(DataIkouPop::instance(), nullptr);
    EXPECT_TRUE(DataIkouPop::isShown());
    EXPECT_EQ(main->getChildAt(main->numChildren() - 1).get(), &dialog());
    EXPECT_EQ(screenShown(), "top_in");
    EXPECT_FALSE(dialog().textField("embeddedFonts")->visible());
    auto* top = part("top_in");
    // The screen is placed by its top left corner and cut to whole pixels. The indicator is placed
    // by its own origin, so its position is simply the middle of the display and may be a half.
    EXPECT_EQ(top->x(), std::trunc(main->displayWidth / 2.0 - top->width() / 2));
    EXPECT_EQ(top->y(), std::trunc(main->displayHeight / 2.0 - top->height() / 2));
    EXPECT_EQ(part("tushinchu")->x(), main->displayWidth / 2.0);
    EXPECT_EQ(part("tushinchu")->y(), main->displayHeight / 2.0);

    // Shown again over something added since: back on top, still once.
    main->addChild(std::make_shared<rt::Sprite>());
    DataIkouPop::show();
    EXPECT_EQ(main->getChildAt(main->numChildren() - 1).get(), &dialog());
    EXPECT_EQ(main->getChildIndex(&dialog()), main->numChildren() - 1);

    tap("top_in.closeBtn");
    EXPECT_FALSE(DataIkouPop::isShown());
    // Closing takes the dialog out of the display list but keeps the object, which is why it can
    // still be asked for its parent.
    EXPECT_EQ(dialog().parent(), nullptr);
    EXPECT_EQ(main->myClickManager->find(part("top_in.okuruBtn")), nullptr) << "its tap handlers are dropped";
    DataIkouPop::close();  // closing a closed dialog does nothing
    EXPECT_FALSE(DataIkouPop::isShown());

    DataIkouPop::show();
    tap("top_in.okuruBtn");
    EXPECT_EQ(screenShown(), "sousin_in") << "the taps are registered again";
    EXPECT_TRUE(shown("sousin_in.sendBtn"));
    EXPECT_FALSE(shown("sousin_in.ng_mc"));
}

TEST_F(TransferDialog, SendShowsTheCodesAndCopyPutsThemOnTheClipboardWithTheNotice) {
    launch("a");
    routes.queueCodes(kKey, kCheck);
    DataIkouPop::show();
    tap("top_in.okuruBtn");
    tap("sousin_in.sendBtn");
    // Read straight after the tap, before any frame runs that could deliver the answer.
    EXPECT_TRUE(shown("tushinchu")) << "the indicator is up while the send runs";
    EXPECT_TRUE(logHas("[DataIkouPop] データ送信します"));
    ASSERT_TRUE(settle([&] { return shown("sousin2_in"); }));
    EXPECT_EQ(screenShown(), "sousin2_in");
    EXPECT_EQ(textOf("sousin2_in.send_ok_mc.savekey_txt"), kKey);
    EXPECT_EQ(textOf("sousin2_in.send_ok_mc.rand_id_txt"), kCheck);
    EXPECT_TRUE(shown("sousin2_in.canBtn"));
    EXPECT_FALSE(shown("sousin2_in.ng_mc"));
    EXPECT_TRUE(logHas("[DataIkouPop] データ送信結果 ok_flg=1"));
    // The row "dataikou" in the save file is "1" while codes are pending and goes back to "0"
    // after a cancel.
    EXPECT_EQ(rowsOf(savePath())["dataikou"], "1");
    for (const auto& line : runtime->log().lines()) {
        EXPECT_EQ(line.find(kKey), std::string::npos) << "the codes are never logged: " << line;
        // The check code has only four characters and could turn up inside an unrelated number, so
        // it is looked for behind an equals sign.
        EXPECT_EQ(line.find(std::string("=") + kCheck), std::string::npos) << line;
    }

    tap("sousin2_in.send_ok_mc.copyBtn");
    EXPECT_EQ(runtime->platform().clipboardText(), kKey);
    EXPECT_TRUE(shown("sousin2_in.send_ok_mc.copyMC"));
    // Each copy button has a notice of its own; the first must not raise the second's.
    EXPECT_FALSE(shown("sousin2_in.send_ok_mc.copyMC2"));
    auto notice = dialog().clip("sousin2_in.send_ok_mc.copyMC");
    ASSERT_NE(std::dynamic_pointer_cast<CopiedNoticeClip>(notice), nullptr);
    // It runs to its last frame, wraps to frame 1 and stops there, hidden again.
    frames(notice->totalFrames());
    EXPECT_FALSE(notice->visible());
    EXPECT_EQ(notice->currentFrame(), 1);
    // A few more frames show that the notice has stopped on frame 1 and is not merely passing it.
    frames(5);
    EXPECT_EQ(notice->currentFrame(), 1);

    tap("sousin2_in.send_ok_mc.copyBtn2");
    EXPECT_EQ(runtime->platform().clipboardText(), kCheck);
    EXPECT_TRUE(shown("sousin2_in.send_ok_mc.copyMC2"));

    int contacts = 0;
    DataIkouPop::setContactOpener([&] { ++contacts; });
    tap("sousin2_in.contactButton");
    // The opener holds a reference to the local counter, so it is taken out before the test ends.
    DataIkouPop::setContactOpener(nullptr);
    EXPECT_EQ(contacts, 1);
}

TEST_F(TransferDialog, FailedSendShowsItsErrorMarkAndLeavesNothingPending) {
    launch("a");
    // The next request for codes fails with status 500; no codes are queued until the retry
    // further down.
    server.failNext(TransferRoutes::path("get_savekey.php"), 500);
    DataIkouPop::show();
    tap("top_in.okuruBtn");
    tap("sousin_in.sendBtn");
    ASSERT_TRUE(settle([&] { return shown("sousin_in.ng_mc"); }));
    EXPECT_EQ(screenShown(), "sousin_in");
    EXPECT_TRUE(logHas("データ送信結果 ok_flg=0"));
    EXPECT_EQ(rowsOf(savePath())["dataikou"], "0");
    // The player may try again.
    routes.queueCodes(kKey, kCheck);
    tap("sousin_in.sendBtn");
    // The new attempt clears the old error mark at once, before its answer arrives.
    EXPECT_FALSE(shown("sousin_in.ng_mc"));
    ASSERT_TRUE(settle([&] { return shown("sousin2_in"); }));
}

TEST_F(TransferDialog, CancelReturnsToTheSendScreenAndAFailedOneKeepsTheCodes) {
    sendThroughTheDialog();
    // After a refused cancel the codes must still work on both sides: the row stays "1" and the
    // server keeps its entry. The successful cancel below clears both.
    server.failNext(TransferRoutes::path("save_can.php"), 500);
    tap("sousin2_in.canBtn");
    ASSERT_TRUE(settle([&] { return shown("sousin2_in.ng_mc"); }));
    EXPECT_EQ(screenShown(), "sousin2_in");
    EXPECT_EQ(rowsOf(savePath())["dataikou"], "1");
    EXPECT_TRUE(routes.entry(kKey));

    tap("sousin2_in.canBtn");
    ASSERT_TRUE(settle([&] { return shown("sousin_in"); }));
    EXPECT_EQ(screenShown(), "sousin_in");
    EXPECT_FALSE(shown("sousin_in.ng_mc"));
    EXPECT_TRUE(logHas("[DataIkouPop] データ送信キャンセル"));
    auto rows = rowsOf(savePath());
    EXPECT_EQ(rows["dataikou"], "0");
    EXPECT_EQ(rows["savekey"], "");
    EXPECT_FALSE(routes.entry(kKey));
}

TEST_F(TransferDialog, PendingCodesReopenTheCodesScreenFromTheStore) {
    sendThroughTheDialog();
    DataIkouPop::close();
    shutdown();
    // No codes are queued for this run, so the ones on the screen can only come from the save file
    // of device "a".
    launch("a");  // a later run of the same device
    DataIkouPop::show();
    EXPECT_EQ(screenShown(), "sousin2_in");
    EXPECT_EQ(textOf("sousin2_in.send_ok_mc.savekey_txt"), kKey);
    EXPECT_EQ(textOf("sousin2_in.send_ok_mc.rand_id_txt"), kCheck);
    EXPECT_TRUE(shown("sousin2_in.canBtn"));
    EXPECT_EQ(part("sousin2_in.closeBtn"), nullptr) << "the codes screen has no close button";
}

// The key must have eight characters and the check code four, and each field gets its own mark.
// Seven or nine, and three or five, are refused, and blanks alone count as empty. The Japanese
// pair takes 24 and 12 bytes in UTF-8 and still passes, so characters are counted.
TEST_F(TransferDialog, ReceiveChecksBothCodesBeforeAnythingIsSent) {
    launch("b");
    DataIkouPop::show();
    tap("top_in.torikomuBtn");
    EXPECT_EQ(screenShown(), "jusin_in");
    struct Case {
        std::string key, check;
        bool keyMark, checkMark;
    } cases[] = {
        {"", "", true, true},
        {"", kCheck, true, false},
        {kKey, "", false, true},
        {"K7ZQ2M4", kCheck, true, false},
        {"K7ZQ2M4PX", kCheck, true, false},
        {kKey, "482", false, true},
        {kKey, "48210", false, true},
        {"   ", "  ", true, true},
        {"セーブキー八文字", "確認番号", false, false},  // eight and four characters, not bytes
    };
    const std::string get = TransferRoutes::path("save_get.php");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + " / " + c.check);
        // Both fields are emptied first, so that text left from the previous case cannot change
        // the lengths.
        dialog().textField(kInKey)->setText("");
        dialog().textField(kInCheck)->setText("");
        typeInto(kInKey, c.key);
        typeInto(kInCheck, c.check);
        size_t before = server.requestCount(get);
        tap("jusin_in.jusinBtn");
        EXPECT_EQ(shown("jusin_in.ng_mc2"), c.keyMark);
        EXPECT_EQ(shown("jusin_in.ng_mc3"), c.checkMark);
        if (c.keyMark || c.checkMark) {
            // Five frames give a request that was started by mistake time to reach the server's
            // count.
            frames(5);
            EXPECT_EQ(server.requestCount(get), before) << "nothing is sent";
            EXPECT_FALSE(shown("tushinchu"));
        } else {
            // Only the last case gets past the input checks: exactly one request goes out, and the
            // server refuses codes it does not know.
            ASSERT_TRUE(settle([&] { return !DataIkouPop::instance()->isBusy(); }));
            EXPECT_EQ(server.requestCount(get), before + 1);
            EXPECT_TRUE(shown("jusin_in.ng_mc")) << "no such codes on the server";
        }
    }
}

TEST_F(TransferDialog, PasteButtonsFillTheFieldsFromTheClipboard) {
    launch("b");
    DataIkouPop::show();
    tap("top_in.torikomuBtn");
    EXPECT_EQ(textOf(kInKey), "");
    runtime->platform().setClipboardText(std::string(" ") + kKey + " ");
    tap("jusin_in.input_mc.haritukeBtn");
    // Pasting keeps the blanks as they are; they are trimmed only when the codes are sent.
    EXPECT_EQ(textOf(kInKey), std::string(" ") + kKey + " ");
    runtime->platform().setClipboardText(kCheck);
    tap("jusin_in.input_mc.haritukeBtn2");
    EXPECT_EQ(textOf(kInCheck), kCheck);
    // Pasting from an empty clipboard empties the field instead of leaving the old code in it.
    runtime->platform().setClipboardText("");
    tap("jusin_in.input_mc.haritukeBtn2");
    EXPECT_EQ(textOf(kInCheck), "");
    // Leaving and coming back empties both fields.
    tap("jusin_in.closeBtn");
    DataIkouPop::show();
    tap("top_in.torikomuBtn");
    EXPECT_EQ(textOf(kInKey), "");
}

TEST_F(TransferDialog, ReceiveShowsTheImportScreenOrTheErrorMark) {
    sendThroughTheDialog();
    launch("b");
    // Taken before the wrong check code is tried, to show that a refused receive leaves the save
    // file unchanged byte for byte.
    std::string before = readBytes(savePath());
    receiveThroughTheDialog(kKey, "9999");
    EXPECT_EQ(screenShown(), "jusin_in");
    EXPECT_TRUE(shown("jusin_in.ng_mc"));
    EXPECT_EQ(readBytes(savePath()), before);

    // Blanks around the codes are trimmed away.
    dialog().textField(kInCheck)->setText(std::string(" ") + kCheck + " ");
    tap("jusin_in.jusinBtn");
    EXPECT_FALSE(shown("jusin_in.ng_mc"));
    ASSERT_TRUE(settle([&] { return shown("jusin2_in"); }));
    EXPECT_EQ(screenShown(), "jusin2_in");
    // The import is installed but takes effect only after a restart; this mark is what holds the
    // dialog on the import screen.
    EXPECT_TRUE(store->torikomiSaikidou);
    // While the import awaits the restart, show() leaves the screens as they are.
    DataIkouPop::close();
    DataIkouPop::show();
    EXPECT_EQ(screenShown(), "jusin2_in");
    EXPECT_EQ(rowsOf(savePath())["dataikou"], "0") << "the sender uploads before it marks its codes pending";
}

// ---- the end of every scene change ---------------------------------------------------

namespace {

// Each name array gives a type of its own, so the controller sees two different scenes. The hooks
// are empty, so a scene adds no work of its own to a change.
template <const char* Name>
class PlainScene : public rt::Sprite, public IFScene {
public:
    static constexpr const char* CLASS_NAME = Name;
    PlainScene() { setName(Name); }
    void _start() override {}
    void _remove() override {}
    void _delete() override {}
    void _taiki() override {}
    void _fukki() override {}
    void _chudan() override {}
    void _active() override {}
};
// These are named arrays because a string literal cannot be a template argument.
constexpr char kFirst[] = "FirstScene";
constexpr char kSecond[] = "SecondScene";
using FirstScene = PlainScene<kFirst>;
using SecondScene = PlainScene<kSecond>;

class TransferSceneChange : public TransferDialog {
protected:
    std::shared_ptr<SceneController> sc;

    // The old controller was built on the raw main pointer, so both references to it are dropped
    // before launch() starts the next device. The ad manager is made before the controller that
    // takes it, and both scenes are registered before any change asks for them.
    void launchWithScenes(const std::string& device) {
        if (main) main->sceneController.reset();
        sc.reset();
        launch(device);
        main->adManager = std::make_shared<AdManager>();
        sc = std::make_shared<SceneController>(main.get(), main->adManager, [](const SceneClass&, const SceneClass&) {
            return false;
        });
        sc->registScence(SceneClass::of<FirstScene>());
        sc->registScence(SceneClass::of<SecondScene>());
        main->sceneController = sc;
        frames(1);
    }
    // The same order as at a relaunch: the controller goes before the base class takes down what
    // it points to.
    void TearDown() override {
        if (main) main->sceneController.reset();
        sc.reset();
        TransferDialog::TearDown();
    }
    // A whole change: true when the new scene has started.
    bool change(bool toFirst) {
        if (toFirst) sc->toScene(SceneClass::of<FirstScene>());
        else sc->toScene(SceneClass::of<SecondScene>());
        // One frame runs before is_start is first read. A change that has not started after 200
        // frames returns false, so the test fails instead of hanging.
        for (int i = 0; i < 200; ++i) {
            frames(1);
            if (sc->is_start) return true;
        }
        return false;
    }
    bool dialogOnTop() {
        // isShown() comes first because a closed dialog is not among main's children and has no
        // index there. The dialog must lie above the loading cover and be the last child.
        return DataIkouPop::isShown() && main->getChildIndex(&dialog()) > main->getChildIndex(sc->loading.get()) &&
               main->getChildAt(main->numChildren() - 1).get() == &dialog();
    }
};

}  // namespace

TEST_F(TransferSceneChange, PendingCodesComeBackAfterEveryChangeUntilACancel) {
    launchWithScenes("a");
    ASSERT_TRUE(change(true));
    EXPECT_FALSE(DataIkouPop::isShown()) << "nothing pending: the dialog stays closed";
    routes.queueCodes(kKey, kCheck);
    DataIkouPop::show();
    tap("top_in.okuruBtn");
    tap("sousin_in.sendBtn");
    ASSERT_TRUE(settle([&] { return shown("sousin2_in"); }));

    DataIkouPop::close();
    // The first scene is running here, so going to the second and then back makes two real
    // changes.
    for (bool first : {false, true}) {
        ASSERT_TRUE(change(first));
        EXPECT_TRUE(dialogOnTop());
        EXPECT_EQ(screenShown(), "sousin2_in");
        EXPECT_EQ(textOf("sousin2_in.send_ok_mc.savekey_txt"), kKey);
    }
    tap("sousin2_in.canBtn");
    ASSERT_TRUE(settle([&] { return shown("sousin_in"); }));
    ASSERT_TRUE(change(false));
    // The cancel itself leaves the dialog open on the send screen; it is the next scene change
    // that closes it.
    EXPECT_FALSE(DataIkouPop::isShown()) << "a successful cancel ends the return";
}

TEST_F(TransferSceneChange, ImportDoneScreenComesBackAfterEveryChange) {
    sendThroughTheDialog();
    launchWithScenes("b");
    ASSERT_TRUE(change(true));
    receiveThroughTheDialog(kKey, kCheck);
    ASSERT_EQ(screenShown(), "jusin2_in");
    for (bool first : {false, true, false}) {
        ASSERT_TRUE(change(first));
        EXPECT_TRUE(dialogOnTop());
        EXPECT_EQ(screenShown(), "jusin2_in");
        // While the import awaits its restart, flush() refuses to write, so data in memory cannot
        // overwrite the imported save.
        EXPECT_FALSE(store->flush());
    }
}

// A receive that failed after the install clears the mark: the dialog then closes at
// the next change and saving goes on, instead of the receive screen returning forever.
TEST_F(TransferSceneChange, FailedImportDoesNotHoldTheDialog) {
    launchWithScenes("b");
    ASSERT_TRUE(change(true));
    // The server hands out this save under kKey, but the save itself carries another key. The
    // codes are thus accepted and the receive fails only later, on the content.
    routes.putSave(kKey, kCheck, craftSave(dir / "other.db", {{"savekey", "OTHER123"}}));
    receiveThroughTheDialog(kKey, kCheck);
    EXPECT_TRUE(shown("jusin_in.ng_mc"));
    EXPECT_FALSE(store->torikomiSaikidou);
    ASSERT_TRUE(change(false));
    EXPECT_FALSE(DataIkouPop::isShown());
    // A changed value gives flush() something to write, which shows that the failed import no
    // longer blocks saving.
    store->data["after"] = SaveValue(1);
    EXPECT_TRUE(store->flush());
    EXPECT_TRUE(layer().isWorking()) << layer().errorScreen()->messageField()->text();
}
