// Push-token uploads against the loopback server, the share sheet's pause, and
// attribution's server switch and native calls.
#include <fstream>

#include "fake_extensions.h"
#include "jp/quorvane/tenjin/TenjinExtension.h"
#include "rt/raster/bitmap_data.h"
#include "lib/SoundMaster.h"
#include "rt/sys/native.h"
#include "system/SceneController.h"
#include "system/MyFirebase.h"
#include "system/MyNotifications.h"
#include "system/MyShare.h"
#include "system/MyTenjin.h"
#include "system/Simulation/DesktopExtensions.h"

namespace servertest {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
// Path of the token upload, used both to pick requests from the server's log and to replace its
// reply.
constexpr const char* kToken = loopback::AppRoutes::PUSH_TOKEN;
// 86,400,000 ms, the unit in which the clock is moved.
constexpr int64_t kDay = 24LL * 3600 * 1000;

// The same fake push service and the same store serve several launches within a test, so a later
// launch sees the token that an earlier one remembered.
class PushTest : public ServicesEnv {
protected:
    // Needs services() to have run; the reference goes stale at the next launch, so the tests
    // fetch it anew each time.
    MyPushNotifications& pushService() { return *shori->pushNotification; }
    // A launch: the service set up, its registration reporting the token.
    void launchWith(const std::string& token, int64_t clockMs = 0) {
        // The fakes are installed before services(), so that the push service built there talks to
        // them and not to the simulation.
        useFakes();
        // The fake outlives the launch, so its count starts again at zero here.
        push->registrations = 0;
        push->state = PushExtension::AUTHORIZED;
        // No opt-in chain is built, so nothing but the explicit call below starts a registration.
        // The android profile gives the os value that query() expects.
        services("android", false);
        // The clock moves after the boot but before the registration, so the age of the stored
        // token is judged at the new time.
        runtime->clock().jump(clockMs);
        pushService().register_();
        push->registered(token);
        // Waits for the real exchange with the loopback server to end; the second of run time
        // after it lets the service deal with the reply before a test reads the store.
        settle([&] { return runtime->http().pendingCount() == 0; });
        run(1000);
    }
    // Returns the uploads of all launches so far, oldest first, which is why the tests look at
    // back() and at growing sizes. On the way it checks that each is a POST with everything in the
    // query and an empty body. The rnd value is dropped because it could not be compared.
    std::vector<Pairs> uploads() const {
        std::vector<Pairs> out;
        for (const auto& r : requestsTo(kToken)) {
            EXPECT_EQ(r.method, "POST");
            EXPECT_TRUE(r.body.empty());
            out.push_back(withoutRnd(r));
        }
        return out;
    }
    // The expected parameters in the order they are sent. The old token comes last and is left out
    // entirely when empty, so query("tok-2") also asserts that no old_token was sent.
    static Pairs query(const std::string& token, const std::string& old = "") {
        Pairs q{{"app_id", "241"}, {"os", "android"}, {"env", "production"}, {"token", token}};
        if (!old.empty()) q.emplace_back("old_token", old);
        return q;
    }
};

TEST_F(PushTest, NewTokensAndTheSevenDayRule) {
    launchWith("tok-1");
    ASSERT_EQ(uploads(), std::vector<Pairs>{query("tok-1")}) << "the first upload carries no old token";
    EXPECT_EQ(store->text("System.FCMToken"), "tok-1");
    // A dash is what the store helper gives for a key that is not there, so this checks that a
    // time was saved.
    EXPECT_NE(store->text("System.FCMTokenSentAt"), "-");
    EXPECT_EQ(countLogged("tok-1"), 0) << "tokens are logged at debug level only";

    launchWith("tok-2");  // a new token since the last launch
    EXPECT_EQ(uploads().back(), query("tok-2", "tok-1"));

    // The second upload set the sending time, so an unchanged token is held back until seven full
    // days have gone by: at 6 days the count stays at 2, at 7 it becomes 3.
    launchWith("tok-2", 6 * kDay);
    EXPECT_EQ(uploads().size(), 2u) << "the same token 6 days on: nothing";
    launchWith("tok-2", 7 * kDay);
    ASSERT_EQ(uploads().size(), 3u);
    EXPECT_EQ(uploads().back(), query("tok-2")) << "7 days on: sent again, without an old token";
}

TEST_F(PushTest, ATokenWhoseUploadFailedIsSentAgainAtTheNextLaunch) {
    routes.setReply(kToken, "down for maintenance", 500);
    launchWith("tok-1");
    // The tries start at about 0, 10 and 20 s. Running 30 s more leaves time for a fourth, and the
    // count of 3 shows that none comes.
    run(30000);
    EXPECT_EQ(uploads().size(), 3u) << "three tries, 10 s apart";
    auto failures = timesOf("[MyPushNotifications_API] <ERROR> error() @ IOError");
    auto retries = timesOf("[MyPushNotifications_API] retryHandler() @ Retrying...");
    ASSERT_EQ(failures.size(), 3u);
    ASSERT_EQ(retries.size(), 2u);
    // Each retry line is paired with the failure before it; the small tolerance allows for time
    // moving in frames. The third failure has no retry.
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(double(retries[i] - failures[i]), 10000, 42);
    EXPECT_EQ(store->text("System.FCMToken"), "-") << "only an upload that succeeded is remembered";
    EXPECT_EQ(store->text("System.FCMTokenSentAt"), "-");

    // Takes the forced reply away, so the server answers normally again.
    routes.setReply(kToken, std::nullopt);
    launchWith("tok-1");
    ASSERT_EQ(uploads().size(), 4u);
    // No old token is sent, because the failed upload left none in the store.
    EXPECT_EQ(uploads().back(), query("tok-1"));
    EXPECT_EQ(store->text("System.FCMToken"), "tok-1");
}

TEST_F(PushTest, TheDevelopmentMarkerAndUnsupportedPlatforms) {
    std::filesystem::path app = std::filesystem::path(ZV_SOURCE_DIR) / "assets";
    // The env value depends on this marker file, so the test stops here if a developer's copy has
    // one; the upload would then not say production.
    ASSERT_FALSE(std::filesystem::exists(app / "dev.env"));
    launchWith("tok-1");
    // Index 2 is env, after app_id and os.
    EXPECT_EQ(uploads().back()[2], (std::pair<std::string, std::string>{"env", "production"}));

    push->supported = false;
    push->registrations = 0;
    services("android", false);
    EXPECT_FALSE(pushService().isAuthorisationRequired());
    EXPECT_EQ(pushService().authorisationStatus(), "unsupported");
    bool answered = false;
    // With nothing to ask, the callback runs inside the call, so a caller waiting for the answer
    // is not left hanging.
    pushService().requestAuthorisation([&] { answered = true; });
    EXPECT_TRUE(answered);
    pushService().register_();
    // Registration was requested, yet the platform is never reached when push is unsupported.
    EXPECT_EQ(push->registrations, 0);
}

// Success and failure both end the registration: all six reports are unsubscribed, so
// nothing the platform reports later in the launch is heard; a failure registers again
// at the next return to the foreground.
TEST_F(PushTest, TheRegistrationsEndUnsubscribesAllSixReports) {
    using R = PushExtension::Registration;
    // Both endings go through the same steps; only the report in the middle and the expectations
    // that depend on succeeds differ.
    for (bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds ? "registered" : "registration failed");
        useFakes();
        push->registrations = 0;
        push->state = PushExtension::AUTHORIZED;
        services("android", false);
        // The log counts below are exact, so lines written while the services were being built
        // must not be among them.
        runtime->log().clear();
        int answers = 0;
        pushService().register_([&] { ++answers; });
        ASSERT_EQ(push->registrations, 1);
        // While it is under way, errors and an unregistration are logged and change nothing.
        push->report(&R::registering);
        // An error report is not the end of a registration: the service still counts as
        // registering and the callback has not run. Only registered and failed end it.
        push->report(&R::error, std::string("E1"), std::string("d1"));
        push->report(&R::unregistered, std::string("U1"), std::string("d1"));
        EXPECT_EQ(countLogged("[MyPushNotifications] registeringHandler() @ サービス登録開始..."), 1);
        EXPECT_EQ(countLogged("[MyPushNotifications] <ERROR> errorHandler() @ エラー発生。code: E1, data: d1"), 1);
        EXPECT_EQ(countLogged("[MyPushNotifications] <ERROR> unregisteredHandler() @ 登録解除。code: U1, data: d1"), 1);
        EXPECT_TRUE(pushService().serviceRegistering);
        EXPECT_EQ(answers, 0);

        if (succeeds) push->report(&R::registered, std::string("tok-1"));
        else push->report(&R::failed, std::string("F1"), std::string("d1"));
        // Any one handler left behind would make this true, so the check covers all six at once.
        EXPECT_FALSE(push->subscribed.tokenChanged || push->subscribed.registering || push->subscribed.registered ||
                     push->subscribed.failed || push->subscribed.error || push->subscribed.unregistered)
            << "all six unsubscribed";
        EXPECT_FALSE(pushService().serviceRegistering);
        EXPECT_EQ(pushService().serviceRegistered, succeeds);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(countLogged("registerFailedHandler() @ サービス登録失敗。code: F1, data: d1"), succeeds ? 0 : 1);
        settle([&] { return runtime->http().pendingCount() == 0; });
        // A base value and not a fixed number, since the server's log also holds the upload of the
        // earlier pass.
        const size_t uploaded = requestsTo(kToken).size();

        // The platform goes on reporting: no one hears it.
        const size_t lines = runtime->log().lines().size();
        // From here the fake has no handlers to call, so each report falls through. The log must
        // not grow by a single line, which would also reveal a handler that did nothing but log.
        push->report(&R::tokenChanged, std::string("tok-2"));
        push->report(&R::registering);
        push->report(&R::registered, std::string("tok-2"));
        push->report(&R::failed, std::string("F2"), std::string("d2"));
        push->report(&R::error, std::string("E2"), std::string("d2"));
        push->report(&R::unregistered, std::string("U2"), std::string("d2"));
        settle([&] { return runtime->http().pendingCount() == 0; });
        EXPECT_EQ(runtime->log().lines().size(), lines) << ::testing::PrintToString(runtime->log().lines());
        EXPECT_EQ(requestsTo(kToken).size(), uploaded) << "a later token change goes unseen";
        EXPECT_EQ(answers, 1) << "answered once";

        // The next return to the foreground registers again only after a failure.
        pushService().checkAuthStatusUpdate();
        // After success the count stays at 1. After a failure the check starts a second
        // registration, and the handlers are subscribed again, as the next line shows.
        EXPECT_EQ(push->registrations, succeeds ? 1 : 2);
        EXPECT_EQ(bool(push->subscribed.registered), !succeeds);
    }
}

// Builds an event with an empty JSON payload. An empty state leaves the simulation to fill in the
// app's current one, so the log shows active or background though the test gave none.
NotificationEvent incoming(const char* type, const std::string& state = "", bool startup = false,
                           const std::string& identifier = "", const std::string& groupKey = "") {
    NotificationEvent e;
    e.type = type;
    e.applicationState = state;
    e.startup = startup;
    e.payload = "{}";
    e.identifier = identifier;
    e.groupKey = groupKey;
    return e;
}

// The set-up and the incoming notifications, answered by the desktop simulation.
class PushSimulationTest : public ServicesEnv {
protected:
    std::shared_ptr<MyPushNotifications> service;
    void beforeShutdown() override {
        // The service goes before the base ends the rest, so its subscription does not outlive the
        // runtime.
        service.reset();
        ServicesEnv::beforeShutdown();
    }
    // The settings come before boot(), so the simulation starts with the requested permission. The
    // service is created but not set up; each test calls initialize() itself with the arguments it
    // needs.
    void start(const std::string& push = "authorized") {
        SimulationSettings s;
        s.push = push;
        SimulationSettings::setCurrent(s);
        boot();
        service = std::make_shared<MyPushNotifications>();
    }
};

TEST_F(PushSimulationTest, InitializeHandsTheFixedSetUpWithBothArguments) {
    // Each flag is true once while the other is false, so swapped arguments would be noticed; both
    // true would hide it.
    for (auto [whenActive, sandbox] : std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {false, true}}) {
        start();
        service->initialize(whenActive, sandbox);
        ASSERT_TRUE(service->initialized);
        ASSERT_NE(SimPush::active(), nullptr);
        const auto& setup = SimPush::active()->lastSetup();
        ASSERT_TRUE(setup.has_value());
        EXPECT_EQ(setup->serviceType, "fcm");
        EXPECT_EQ(setup->notificationsWhenActive, whenActive);
        EXPECT_EQ(setup->sandboxMode, sandbox);
        ASSERT_EQ(setup->categories.size(), 1u);
        EXPECT_EQ(setup->categories[0].identifier, "NEWS");
        ASSERT_EQ(setup->categories[0].actions.size(), 1u);
        EXPECT_EQ(setup->categories[0].actions[0].identifier, "OPEN");
        EXPECT_EQ(setup->categories[0].actions[0].title, "開く");
        ASSERT_EQ(setup->channels.size(), 2u);
        EXPECT_EQ(setup->channels[0].id, "news_channel");
        EXPECT_EQ(setup->channels[0].name, "新作のお知らせ");
        EXPECT_EQ(setup->channels[1].id, "default_channel");
        EXPECT_EQ(setup->channels[1].name, "その他");
        // Ends this run before the next start(), so that the active simulation and its last set-up
        // belong to the current pass.
        shutdown();
    }
    // Here initialize() must stop before it reaches the platform, so no simulation becomes active,
    // even with both flags set.
    start("unsupported");
    service->initialize(true, true);
    EXPECT_FALSE(service->initialized);
    EXPECT_EQ(SimPush::active(), nullptr) << "nothing is set up on an unsupported platform";
    EXPECT_EQ(countLogged("[MyPushNotifications] init() @ この端末はサポートされていません。"), 1);
}

TEST_F(PushSimulationTest, IncomingNotificationsAreOnlyLogged) {
    start();
    service->initialize();
    SimPush* sim = SimPush::active();
    ASSERT_NE(sim, nullptr);
    // Pairs an event with the exact line expected for it. The action and group events add their
    // identifier or group key to the line, and a state given by the test is logged as it is.
    struct Case {
        NotificationEvent event;
        const char* line;
    } cases[] = {
        {incoming(NotificationEvent::NOTIFICATION),
         "[MyPushNotifications] notificationHandler() @ Notification: [notification] state=active startup=false"},
        {incoming(NotificationEvent::NOTIFICATION_SELECTED, "background", true),
         "[MyPushNotifications] notificationHandler() @ Notification: [notification:selected] state=background "
         "startup=true"},
        {incoming(NotificationEvent::ACTION, "", false, "OPEN"),
         "[MyPushNotifications] actionHandler() @ Action: [notification:action] identifier=OPEN state=active "
         "startup=false"},
        {incoming(NotificationEvent::GROUP_SELECTED, "inactive", false, "", "news"),
         "[MyPushNotifications] groupSelectedHandler() @ Group Selected: [notification:group:selected] groupKey=news "
         "state=inactive startup=false"},
    };
    for (const auto& c : cases) {
        // deliver() tells whether a handler was there to take the event, which the end of the test
        // uses to prove that dispose() unsubscribed.
        EXPECT_TRUE(sim->deliver(c.event)) << c.line;
        EXPECT_EQ(countLogged(c.line), 1) << c.line;
    }
    // The app in the background: the simulation reports it.
    runtime->deactivate();
    // The event carries no state of its own, so the background in the log comes from the
    // deactivated app.
    sim->deliver(incoming(NotificationEvent::NOTIFICATION));
    EXPECT_EQ(countLogged("Notification: [notification] state=background startup=false"), 1);
    service->dispose();
    EXPECT_FALSE(sim->deliver(incoming(NotificationEvent::NOTIFICATION))) << "unsubscribed";
}

// ---- share -----------------------------------------------------------------------

struct FakeShare : ShareExtension {
    // Makes both ways of sharing throw, as a platform does when it cannot open its sheet. The
    // throw comes before the callbacks are stored, so the close would never arrive and the caller
    // has to end the pause itself.
    bool throws = false;
    std::function<void(const ShareOutcome&)> outcome;
    // The test calls this to close the sheet. Until then the app stays paused, whatever the
    // outcome callback has reported.
    std::function<void()> closed;
    bool isSupported() const override { return true; }
    std::string version() const override { return "fake"; }
    void share(const std::string&, const std::shared_ptr<rt::BitmapData>&, const std::optional<std::string>&,
               std::function<void(const ShareOutcome&)> o, std::function<void()> c) override {
        if (throws) throw std::runtime_error("no sheet");
        outcome = std::move(o);
        closed = std::move(c);
    }
    bool isInstagramInstalled() const override { return true; }
    // This path has no outcome callback, only the close.
    void openInInstagram(const std::filesystem::path&, const std::string&, std::function<void()> c) override {
        if (throws) throw std::runtime_error("no app");
        closed = std::move(c);
    }
};

class ShareTest : public ServicesEnv {
protected:
    std::shared_ptr<FakeShare> fake = std::make_shared<FakeShare>();
    // The fake is installed before the lifecycle builds its services. Without it the desktop
    // simulation answers and writes its files to the storage folder.
    void start(bool useFake, const std::string& profile = "desktop") {
        if (useFake) PlatformExtensions::setShare(fake);
        startedLifecycle(profile);
    }
};

// The pause belongs to the sheet and not to the platform: a resume reported while it is open must
// not end it. The 20 minutes would count as a long absence on a normal return, so the test also
// checks that the close does not restart the game.
TEST_F(ShareTest, TheSheetPausesTheAppUntilItClosesWithoutARestart) {
    start(true);
    SysUtil::openShare("text");
    EXPECT_EQ(main->chudanFlg, 1);
    runtime->clock().jump(20 * 60 * 1000);  // longer than the restart time
    runtime->activate();                     // the platform's own resume is ignored meanwhile
    EXPECT_EQ(main->chudanFlg, 1);
    fake->closed();
    EXPECT_EQ(main->chudanFlg, 0);
    EXPECT_EQ(countLogged("rebootCallback"), 0);
}

// Each outcome is a debug line with what the sheet gave it; only the close ends the pause.
TEST_F(ShareTest, EachOutcomeIsADebugLineWithItsActivityAndError) {
    start(true);
    MyShare share(true);
    const ShareOutcome outcomes[] = {
        {ShareOutcome::COMPLETED, "com.example.mail", ""},
        {ShareOutcome::CANCELLED, "", ""},
        {ShareOutcome::FAILED, "com.example.post", "the network is down"},
    };
    // The same share object is used three times in a row, which works only if each close has fully
    // ended the pause before the next sheet opens.
    for (const ShareOutcome& o : outcomes) {
        share.shareStrImage("text");
        fake->outcome(o);
        // The outcome alone must not resume the game, since the platform may report it before the
        // sheet is gone.
        EXPECT_EQ(main->chudanFlg, 1) << o.type << ": the sheet is still open";
        fake->closed();
        EXPECT_EQ(main->chudanFlg, 0) << o.type;
    }
    EXPECT_EQ(countLogged("[MyShare] shareHandler() @ type: completed, activityType: com.example.mail, error: "), 1);
    EXPECT_EQ(countLogged("[MyShare] shareHandler() @ type: cancelled, activityType: , error: "), 1);
    EXPECT_EQ(countLogged("[MyShare] shareHandler() @ type: failed, activityType: com.example.post, error: the network is down"), 1);
}

TEST_F(ShareTest, ASheetThatCannotOpenEndsThePauseAtOnce) {
    start(true);
    fake->throws = true;
    SysUtil::openShare("text");
    // The pause began before the platform was called, so the failure has to undo it; the fake
    // never gives a close here.
    EXPECT_EQ(main->chudanFlg, 0) << "no frozen game";
    // Two lines are logged, one naming the place and one with the text of the exception.
    EXPECT_EQ(countLogged("<ERROR> toShare でERROR発生"), 1);
    EXPECT_EQ(countLogged("<ERROR> no sheet"), 1);
}

TEST_F(ShareTest, TheSimulationWritesTextAndPictureThenCloses) {
    start(false);
    auto picture = std::make_shared<rt::BitmapData>(4, 3, false, 0xFF336699);
    SysUtil::openShare("ステージ 7 を回避", picture, std::string("https://example.test/qv-zarvik5"));
    EXPECT_EQ(main->chudanFlg, 1);
    // The simulated sheet does not close inside the call: the app is still paused above, and two
    // frames later it is not.
    step();
    step();
    EXPECT_EQ(main->chudanFlg, 0);
    std::filesystem::path out = runtime->files().storageDir() / "shares";
    std::ifstream text(out / "share-1.txt");
    std::string written((std::istreambuf_iterator<char>(text)), {});
    // The link goes on a line of its own after the text.
    EXPECT_EQ(written, "ステージ 7 を回避\nhttps://example.test/qv-zarvik5");
    EXPECT_TRUE(std::filesystem::exists(out / "share-1.png"));

    SimulationSettings off;
    off.share = false;
    SimulationSettings::setCurrent(off);
    // Built after the settings changed, because the share service of the lifecycle was made while
    // sharing was still supported.
    MyShare unsupported;
    unsupported.shareStrImage("text");
    EXPECT_EQ(main->chudanFlg, 0) << "no sheet, no pause";
}

TEST_F(ShareTest, APictureAloneGoesOutWithoutAPause) {
    start(false);
    auto picture = std::make_shared<rt::BitmapData>(4, 3, false, 0xFF336699);
    shori->share->shareImage(picture);
    // Checked before any frame runs, so a short pause that ended with the close would be seen
    // here.
    EXPECT_EQ(main->chudanFlg, 0);
    step();
    step();
    std::filesystem::path out = runtime->files().storageDir() / "shares";
    EXPECT_TRUE(std::filesystem::exists(out / "share-1.png"));
    EXPECT_FALSE(std::filesystem::exists(out / "share-1.txt")) << "no text with a picture alone";
    EXPECT_EQ(main->chudanFlg, 0);
}

// Two conditions must both hold, so the table turns off one at a time: iOS without the app, then
// the app on two other platforms. Only the first row expects true.
TEST_F(ShareTest, InstagramOnlyOnIosWhenInstalled) {
    struct Case {
        const char* profile;
        bool installed;
        bool expected;
    } cases[] = {{"ios", true, true}, {"ios", false, false}, {"android", true, false}, {"desktop", true, false}};
    for (const auto& c : cases) {
        SimulationSettings s;
        s.instagram = c.installed;
        SimulationSettings::setCurrent(s);
        boot(c.profile);
        EXPECT_EQ(MyShare().isInstagram(), c.expected) << c.profile << " " << c.installed;
    }
}

TEST_F(ShareTest, InstagramGetsAFullQualityJpegWithThePauseAround) {
    // Set before start() so that the simulated iOS device already has the app when the services
    // are built.
    SimulationSettings s;
    s.instagram = true;
    SimulationSettings::setCurrent(s);
    start(false, "ios");
    auto picture = std::make_shared<rt::BitmapData>(8, 8, false, 0xFF336699);
    shori->share->shareInstagram(picture);
    EXPECT_EQ(main->chudanFlg, 1) << "paused while Instagram's sheet is up";
    std::filesystem::path file = runtime->files().storageDir() / "image.igo";
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // Comparing the whole file with a fresh encoding at quality 100 proves both the format and the
    // quality, whatever the extension says.
    EXPECT_EQ(bytes, picture->encodeJPEG(100));
    step();
    step();
    EXPECT_EQ(main->chudanFlg, 0);
    EXPECT_TRUE(std::filesystem::exists(runtime->files().storageDir() / "shares" / "share-1.igo"));
    EXPECT_EQ(countLogged("com.instagram.exclusivegram"), 1) << "handed over under its own document type";

    // Without Instagram nothing is written and nothing pauses.
    std::filesystem::remove(file);
    s.instagram = false;
    SimulationSettings::setCurrent(s);
    // A new service is built so that it sees the changed settings.
    MyShare without;
    without.shareInstagram(picture);
    EXPECT_EQ(main->chudanFlg, 0);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(ShareTest, AnInstagramHandOverThatFailsEndsThePause) {
    start(true, "ios");
    // The profile is iOS and the fake reports Instagram as installed, so the call gets as far as
    // the throwing hand-over and does not stop at the earlier check.
    fake->throws = true;
    shori->share->shareInstagram(std::make_shared<rt::BitmapData>(2, 2, false, 0xFF000000));
    EXPECT_EQ(main->chudanFlg, 0);
    EXPECT_EQ(countLogged("<ERROR> no app"), 1);
}

TEST_F(ShareTest, TheImageAndMovieSendPaths) {
    start(false);
    // The link at the end of the shared text is built from this host.
    main->domain = "example.test";
    auto picture = std::make_shared<rt::BitmapData>(4, 3, false, 0xFF336699);
    shori->share->_send_for_image("全部回避した", picture);
    step();
    step();
    std::filesystem::path out = runtime->files().storageDir() / "shares";
    std::ifstream text(out / "share-1.txt");
    std::string written((std::istreambuf_iterator<char>(text)), {});
    // Three lines in a fixed order: the app's name, the given text and the link.
    EXPECT_EQ(written, main->appName + "\n全部回避した\nアプリ→https://example.test/qv-zarvik5");
    EXPECT_TRUE(std::filesystem::exists(out / "share-1.png"));
    // The movie path only logs a warning.
    shori->share->_send_for_movie();
    EXPECT_EQ(countLogged("[MyShare] <WARNING> _send_for_movie() @ 現在この機能は使われていません"), 1);
}

// ---- local notifications ------------------------------------------------------------

class LocalNotificationsTest : public ServicesEnv {
protected:
    // The permission is set before the lifecycle starts, since the service reads its platform
    // while it is being built and set up.
    void start(const std::string& profile = "android", const std::string& permission = "authorized") {
        SimulationSettings s;
        s.notifications = permission;
        SimulationSettings::setCurrent(s);
        startedLifecycle(profile);
    }
    MyNotifications& notes() { return *shori->notification; }
    // Static, so it can be read without going through the service: the reservations belong to the
    // simulated system and outlast the app that made them.
    static std::vector<SimLocalNotifications::Reservation> reserved() { return SimLocalNotifications::reservations(); }
    // Counts the log lines of the event, which a test expects at 0 or 1.
    int startupEvents() const { return countLogged("sendEvent() @ Event: SYS-StartupFromNotification"); }
};

// This test leaves out initialize(), which the others call. Until then a supported platform still
// reports no use and no permission, and a reservation ends with a warning.
TEST_F(LocalNotificationsTest, TheGameNeverEnablesThemSoEveryCallEndsAtOnce) {
    start();
    EXPECT_TRUE(notes().isSupported());
    EXPECT_FALSE(notes().useNotification());
    EXPECT_FALSE(notes().hasAuthorisation());
    notes().reserveNotification("お知らせ", "本文", 60);
    EXPECT_EQ(countLogged("[MyNotifications] <WARNING> reserveNotification() @ 通知機能が有効化されていません。"), 1);
    runtime->deactivate();
    runtime->activate();  // the cancel on every return does nothing while disabled
    EXPECT_TRUE(reserved().empty());
    // Still 1 after the round trip, so the cancel on the return adds no warning of its own.
    EXPECT_EQ(countLogged("[MyNotifications] <WARNING>"), 1);
}

// Support, permission and parameters are each broken in turn while the rest stays valid, so every
// row stops at the check it names. The delay must be positive: 0 is refused just like -5. An
// unsupported platform shows up as the message of the set-up, not as a warning.
TEST_F(LocalNotificationsTest, RefusedReservations) {
    struct Case {
        const char* permission;
        const char* title;
        const char* message;
        int delaySec;
        const char* warning;
    } cases[] = {
        {"unsupported", "t", "m", 60, "[MyNotifications] init() @ この端末はサポートされていません。"},
        {"denied", "t", "m", 60, "<WARNING> reserveNotification() @ 通知が許可されていません。"},
        {"authorized", "", "m", 60, "<WARNING> reserveNotification() @ パラメータに不備があります。"},
        {"authorized", "t", "", 60, "<WARNING> reserveNotification() @ パラメータに不備があります。"},
        {"authorized", "t", "m", 0, "<WARNING> reserveNotification() @ パラメータに不備があります。"},
        {"authorized", "t", "m", -5, "<WARNING> reserveNotification() @ パラメータに不備があります。"},
    };
    for (const auto& c : cases) {
        start("android", c.permission);
        notes().initialize();
        notes().reserveNotification(c.title, c.message, c.delaySec);
        EXPECT_EQ(countLogged(c.warning), 1) << c.permission << " " << c.delaySec;
        EXPECT_TRUE(reserved().empty()) << c.permission << " " << c.delaySec;
        // Each row needs its own permission setting, so the app ends before the next start().
        shutdown();
    }
}

TEST_F(LocalNotificationsTest, AReservationFiresOnTheClockAndSendsNoStartupEvent) {
    start();
    // The argument asks for notifications to be shown while the app is active, as the getter below
    // confirms.
    notes().initialize(true);
    EXPECT_TRUE(notes().useNotification());
    EXPECT_TRUE(notes().notificationsWhenActive());
    EXPECT_TRUE(notes().hasAuthorisation());
    notes().reserveNotification("新しいステージ", "遊んでね", 60);
    EXPECT_EQ(countLogged("[MyNotifications] reserveNotification() @ 通知を予約。title: 新しいステージ, message: 遊んでね, "
                          "delaySec: 60"),
              1);
    auto kept = reserved();
    ASSERT_EQ(kept.size(), 1u);
    const auto& n = kept[0].notification;
    // The id is only required not to be 0; its value is read from the reservation and looked for
    // in the log later.
    EXPECT_NE(n.id, 0);
    EXPECT_EQ(n.channel, "app_channel");
    EXPECT_EQ(n.smallIcon, "ic_stat_qv_default");
    EXPECT_EQ(n.alert, "新しいステージ");
    EXPECT_EQ(n.title, "新しいステージ");
    EXPECT_EQ(n.body, "遊んでね");
    EXPECT_EQ(n.delaySec, 60);

    // 59 s is one second short of the delay of 60, and the next 2 s carry the clock past it.
    run(59000);
    EXPECT_EQ(countLogged("notificationHandler()"), 0);
    run(2000);
    EXPECT_EQ(countLogged("[MyNotifications] notificationHandler() @ applicationState: active, startup: false, id: " +
                          std::to_string(n.id)),
              1);
    // A notification that has been shown is no longer reserved.
    EXPECT_TRUE(reserved().empty());
    EXPECT_EQ(startupEvents(), 0) << "a notification while the app runs sends nothing";
}

TEST_F(LocalNotificationsTest, AReturnToTheForegroundCancelsAllAndClearsTheBadgeOnAndroid) {
    for (const auto& [profile, badgeAfter] : std::vector<std::pair<std::string, int>>{{"android", 0}, {"ios", 1}}) {
        start(profile);
        notes().initialize();
        notes().reserveNotification("一つ目", "本文", 10);
        // The first one is due after 10 s, so 11 s shows it and raises the badge to 1. The two
        // reserved next are still waiting when the app leaves.
        run(11000);  // shown: the badge counts it
        notes().reserveNotification("二つ目", "本文", 600);
        notes().reserveNotification("三つ目", "本文", 900);
        ASSERT_EQ(reserved().size(), 2u);
        runtime->deactivate();
        runtime->activate();
        EXPECT_TRUE(reserved().empty()) << profile;
        // The return clears the badge on Android, while on iOS the 1 stays. The cancelling is the
        // same on both.
        EXPECT_EQ(SimLocalNotifications().badgeNumber(), badgeAfter) << profile;
        // 1,000 s is beyond both delays of 600 and 900 s, so a reservation that had survived would
        // have shown by now and made the count 2 or 3.
        run(1000000);
        EXPECT_EQ(countLogged("notificationHandler()"), 1) << profile << ": the cancelled ones never show";
        // The simulation keeps its state in this file; without the removal the iOS pass would
        // begin with what the Android pass left behind.
        std::filesystem::remove(runtime->files().storageDir() / "simulation-state.json");
        shutdown();
    }
}

TEST_F(LocalNotificationsTest, StartingTheAppFromANotificationSendsTheEventOnce) {
    start();
    notes().initialize();
    notes().reserveNotification("戻ってきて", "本文", 3600);
    // Copied out now, because the log of the second run is searched for this same id.
    int32_t id = reserved().at(0).notification.id;
    notes().dispose();  // the app ends; the reservation stays with the system
    shutdown();

    start();
    // Two hours, against a delay of one. The jump comes before initialize(), so the notification
    // is already overdue when the service subscribes, and that is what marks it as the start of
    // the app.
    runtime->clock().jump(2 * 3600 * 1000);  // the notification fell due while the app was away
    notes().initialize();
    run(1000);
    EXPECT_EQ(countLogged("[MyNotifications] notificationHandler() @ applicationState: active, startup: true, id: " +
                          std::to_string(id)),
              1);
    EXPECT_EQ(countLogged("[MyNotifications] notificationHandler() @ 通知からアプリを起動した。"), 1);
    EXPECT_EQ(startupEvents(), 1);
    EXPECT_TRUE(reserved().empty());
    // Three more hours show that the event is not repeated.
    run(3 * 3600 * 1000);
    EXPECT_EQ(startupEvents(), 1) << "once";
}

// ---- attribution -----------------------------------------------------------------

class TenjinTest : public ServicesEnv {
protected:
    // Kept by the fixture so that a test can ask it after the service has gone whether it was
    // disposed.
    std::shared_ptr<rt::NativeExtension> native;
    // Names of the native functions in the order they were called; the arguments are ignored.
    std::vector<std::string> calls;
    std::shared_ptr<MyTenjin> tenjin;
    void beforeShutdown() override {
        // The wrapper is dropped first, then the shared service it used, so no context is carried
        // into the next test.
        tenjin.reset();
        TenjinExtension::service().dispose();
        ServicesEnv::beforeShutdown();
    }
    void start(const std::string& profile = "android") {
        boot(profile);
        calls.clear();
        native = std::make_shared<rt::NativeExtension>(TenjinExtension::EXTENSION_ID);
        for (const char* f : {"QRVTenjinSetup", "QRVTenjinOptOut", "QRVTenjinOptIn", "QRVTenjinConnect",
                              "QRVTenjinUpdatePostbackConversionValue"})
            native->define(f, [this, f](const nlohmann::json&) {
                calls.push_back(f);
                return nullptr;
            });
        runtime->natives().add(native);
        tenjin = std::make_shared<MyTenjin>();
    }
};

// Two answers are needed, the player's and the server's, and the native side hears nothing until
// both are in. The player's comes first here.
TEST_F(TenjinTest, SetUpAndConnectOnceBothAnswersAreIn) {
    start();
    tenjin->setOptInOut(true);  // consent first: nothing until the server answers
    EXPECT_TRUE(calls.empty());
    ASSERT_TRUE(settle([&] { return tenjin->isCompletedServerCheck; }));
    // A granted consent needs no native call of its own: set-up is followed directly by connect.
    EXPECT_EQ(calls, (std::vector<std::string>{"QRVTenjinSetup", "QRVTenjinConnect"})) << "no opt-in call";
    auto seen = requestsTo(loopback::AppRoutes::TENJIN);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(withoutRnd(seen[0]), (Pairs{{"app_id", "241"}, {"os", "android"}}));

    calls.clear();
    // Both answers are known now, so the native calls happen inside this one. A refusal sends the
    // opt-out before it connects again.
    tenjin->setOptInOut(false);  // a later answer: set-up is not sent again, the context exists
    EXPECT_EQ(calls, (std::vector<std::string>{"QRVTenjinOptOut", "QRVTenjinConnect"}));
}

TEST_F(TenjinTest, DisposingTheServiceDisposesTheWrappersContext) {
    start();
    tenjin->setOptInOut(true);
    // The context exists only after the server has agreed, so the test waits for that before it
    // disposes.
    ASSERT_TRUE(settle([&] { return tenjin->isInitialized; }));
    ASSERT_TRUE(TenjinExtension::service().hasContext());
    tenjin->dispose();
    EXPECT_TRUE(native->disposed());
    EXPECT_FALSE(TenjinExtension::service().hasContext());
}

// Anything but a clear yes keeps attribution off, and an empty reply counts as no after a single
// request. An error status is no answer at all: it is asked again until one arrives.
TEST_F(TenjinTest, TheServerSwitchDecides) {
    struct Case {
        const char* name;
        std::function<void()> inject;
        bool enabled;
        size_t checks;  // requests to the switch within 25 s
    } cases[] = {
        {"off", [this] { routes.setReply(loopback::AppRoutes::TENJIN, "0"); }, false, 1},
        {"empty", [this] { routes.setReply(loopback::AppRoutes::TENJIN, ""); }, false, 1},
        {"status 500 then on",
         [this] {
             // The two failures are used up one after the other, so the third request gets the
             // normal reply, which gives the expected 3 checks.
             server.failNext(loopback::AppRoutes::TENJIN, 500);
             server.failNext(loopback::AppRoutes::TENJIN, 503);
         },
         true, 3},
    };
    for (auto& c : cases) {
        // The count below is per case, so the earlier requests are removed.
        server.clearLog();
        // Restores the normal reply before the case sets its own; without this the empty reply
        // would still be in force in the last case.
        routes.setReply(loopback::AppRoutes::TENJIN, std::nullopt);
        c.inject();
        start();
        // The player refuses in every case, so isEnabled is shown to depend on the server alone.
        tenjin->setOptInOut(false);
        run(25000);
        EXPECT_EQ(tenjin->isEnabled, c.enabled) << c.name;
        EXPECT_EQ(server.requestCount(loopback::AppRoutes::TENJIN), c.checks) << c.name;
        if (!c.enabled) {
            EXPECT_TRUE(calls.empty()) << c.name << ": no native call";
            EXPECT_FALSE(TenjinExtension::service().hasContext()) << c.name;
        }
        shutdown();
    }
}

TEST_F(TenjinTest, ConversionValueStepsOnIosUpTo63) {
    // The value is stored before start(), as if an earlier launch had left it.
    store->data["conversionValue"] = SaveValue(5);
    start("ios");
    tenjin->updatePostbackConversionValue();
    EXPECT_EQ(store->text("conversionValue"), "6");
    // The stored value still moves on from 5 to 6, though the native update is not called.
    EXPECT_TRUE(calls.empty()) << "before set-up the wrapper has no context";
    store->data["conversionValue"] = SaveValue(63);
    // 63 is the upper limit: the value stays there and does not become 64.
    tenjin->updatePostbackConversionValue();
    EXPECT_EQ(store->text("conversionValue"), "63");
    start("android");
    tenjin->updatePostbackConversionValue();
    EXPECT_EQ(store->text("conversionValue"), "63");
}

// ---- Firebase --------------------------------------------------------------------

struct FakeFirebase : FirebaseExtension {
    bool supported = true;
    // Counted down on each start, so a value of 1 makes the first start throw and the second
    // succeed.
    int failStarts = 0;  // starts that throw before one succeeds
    // Counts every attempt, including those that throw.
    int starts = 0;
    std::vector<std::pair<std::string, Params>> events;
    bool isSupported() const override { return supported; }
    std::string version() const override { return "fake-9"; }
    std::string initializeApp() override {
        ++starts;
        if (failStarts-- > 0) throw std::runtime_error("no options file");
        return "projectId=fake";
    }
    void logEvent(const std::string& name, const Params& params) override { events.emplace_back(name, params); }
};

class FirebaseTest : public ServicesEnv {
protected:
    std::shared_ptr<FakeFirebase> fake = std::make_shared<FakeFirebase>();
    // The base clears the tracking, push and share extensions but not this one, so it is removed
    // here, or the fake would reach the next test.
    void TearDown() override {
        PlatformExtensions::setFirebase(nullptr);
        ServicesEnv::TearDown();
    }
};

TEST_F(FirebaseTest, ImpressionsGoOutOnlyOnceStartedWithEveryParameter) {
    PlatformExtensions::setFirebase(fake);
    fake->failStarts = 1;
    boot("android");
    MyFirebase firebase;
    EXPECT_EQ(countLogged("[MyFirebase] Firebase.VERSION: fake-9"), 1);
    // This impression is dropped, not kept for later: after the start only the two sent below
    // arrive.
    firebase.logAdImpression("unit-1", "BANNER", "net-a", 0.25);
    EXPECT_TRUE(fake->events.empty()) << "nothing before the start";

    firebase.initialize();
    EXPECT_FALSE(firebase.isInitialized);
    EXPECT_EQ(countLogged("[MyFirebase] <ERROR> initialize @ 初期化エラー"), 1);
    firebase.initialize();  // a later call tries again
    firebase.initialize();  // and once started, never again
    EXPECT_TRUE(firebase.isInitialized);
    // One failed start and one that succeeded; the third call does not reach the platform.
    EXPECT_EQ(fake->starts, 2);

    using V = std::variant<std::string, double>;
    // The two last arguments are left out, so the platform and currency take their defaults,
    // AppLovin and USD; the second call gives its own for both.
    firebase.logAdImpression("unit-1", "BANNER", "net-a", 0.25);
    firebase.logAdImpression("unit-2", "REWARDED", "net-b", 1.5, "OtherMediation", "JPY");
    ASSERT_EQ(fake->events.size(), 2u);
    EXPECT_EQ(fake->events[0].first, "ad_impression");
    EXPECT_EQ(fake->events[0].second, (FirebaseExtension::Params{{"ad_platform", V("AppLovin")},
                                                                 {"ad_source", V("net-a")},
                                                                 {"ad_format", V("BANNER")},
                                                                 {"ad_unit_name", V("unit-1")},
                                                                 {"value", V(0.25)},
                                                                 {"currency", V("USD")}}));
    EXPECT_EQ(fake->events[1].second, (FirebaseExtension::Params{{"ad_platform", V("OtherMediation")},
                                                                 {"ad_source", V("net-b")},
                                                                 {"ad_format", V("REWARDED")},
                                                                 {"ad_unit_name", V("unit-2")},
                                                                 {"value", V(1.5)},
                                                                 {"currency", V("JPY")}}));
}

TEST_F(FirebaseTest, TheDesktopHasNoFirebase) {
    // No fake is installed here, so the service meets the desktop as it is. It must refuse to
    // start and then accept an impression without logging an error.
    boot();
    MyFirebase firebase;
    firebase.initialize();
    EXPECT_FALSE(firebase.isInitialized);
    EXPECT_EQ(countLogged("[MyFirebase] initialize() @ この端末はサポートされていません。"), 1);
    firebase.logAdImpression("unit-1", "BANNER", "net-a", 0.25);  // only a debug line
    EXPECT_EQ(countLogged("<ERROR>"), 0);
}

}  // namespace
}  // namespace servertest
