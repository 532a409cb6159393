// The platform facade: pages it opens, and the analytics events that play progress and
// the facade queue once start-up has connected them.
#include "fake_extensions.h"
#include "lib/Pro.h"
#include "system/DataIkouPop.h"
#include "system/MyAnalytics.h"
#include "system/ServerAccess/ServerAccessManager.h"

namespace servertest {
namespace {

// A hook collects the opened addresses in order, and the event queue is read back from the store,
// so each test compares plain strings.
class FacadeTest : public ServicesEnv {
protected:
    std::vector<std::string> opened;
    // The order matters: boot() comes first because the next lines use main and the runtime,
    // lifecycle() makes the shori that takes the analytics, and the facade is connected last, with
    // both services in place.
    void start() {
        boot();
        main->domain = "app.example.test";
        runtime->platform().setOpenUrlHook([this](const std::string& u) { opened.push_back(u); });
        lifecycle();
        shori->analytics = std::make_shared<MyAnalytics>();
        main->serverAccess = std::make_shared<ServerAccessManager>();
        SysUtil::connect(*main);
    }
    // The check covers a shutdown with no root. The contact opener is set through a static call
    // and would outlast the test, so it is cleared here before the base drops shori.
    void beforeShutdown() override {
        if (main) main->serverAccess.reset();
        DataIkouPop::setContactOpener(nullptr);
        ServicesEnv::beforeShutdown();
    }
    // The queue is stored as one string, its entries joined by commas in the order they were sent.
    std::string waiting() const { return store->text("System.SendWaitingEvents"); }
};

TEST_F(FacadeTest, PagesCarryTheirQueries) {
    start();
    SysUtil::openContact();
    // The id is percent-encoded: the space becomes %20 and the & becomes %26, which would
    // otherwise start a new parameter. The call above, with no id stored, sends the word null.
    store->data["System.QVUserId"] = SaveValue("U 1&2");
    SysUtil::openContact();
    SysUtil::openReview();
    SysUtil::openLineFriend();
    ::setenv("ZARVIK5_WEB_DOMAIN", "www.example.test", 1);
    SysUtil::openPrivacyPolicy();
    ::unsetenv("ZARVIK5_WEB_DOMAIN");
    EXPECT_EQ(opened, (std::vector<std::string>{
                          "https://app.example.test/api_v1/toiawase.php?app_name=Zarvik5&app_ver=1.2.3&qv_user_id=null",
                          "https://app.example.test/api_v1/toiawase.php?app_name=Zarvik5&app_ver=1.2.3&qv_user_id=U%201%262",
                          "https://app.example.test/api_v1/review.php?app_id=241",
                          "https://app.example.test/qv-friend?241-banner",
                          "https://www.example.test/app_p/privacy.html",
                      }));
}

TEST_F(FacadeTest, PagesWithoutAHostOpenNothingAndSaySo) {
    start();
    main->domain.clear();
    ::unsetenv("ZARVIK5_WEB_DOMAIN");
    SysUtil::openContact();
    SysUtil::openReview();
    SysUtil::openLineFriend();
    SysUtil::openPrivacyPolicy();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(SysUtil::privacyUrl(), std::nullopt);
    // The log names the path without its query, and each refused page is logged exactly once.
    for (const char* page : {"openContact() @ ホストが設定されていないため開きません: /api_v1/toiawase.php",
                             "openReview() @ ホストが設定されていないため開きません: /api_v1/review.php",
                             "openLineFriend() @ ホストが設定されていないため開きません: /qv-friend",
                             "openPrivacyPolicy() @ ホストが設定されていないため開きません: /app_p/privacy.html"})
        EXPECT_EQ(countLogged(page), 1) << page;
}

TEST_F(FacadeTest, ProgressAndFacadeEventsReachTheQueue) {
    start();
    // Numbers are padded to three digits, so stage 12 with hint 3 gives 012-003.
    SysUtil::sendStageHintEvent(12, 3);
    EXPECT_EQ(waiting(), "*hint-012-003");
    // The underscore after SYS reaches the queue as a hyphen.
    SysUtil::sendEvent("SYS_StartupFromNotification");
    SysUtil::sendStageStartEvent(7, false);
    EXPECT_EQ(waiting(), "*hint-012-003,SYS-StartupFromNotification,#F007B,#T007B");
    // A clear queues two entries, F and T, just as the start above does; the unique event keeps
    // its name and gains a leading asterisk.
    main->pro->analytics.stageClear(3, false);
    main->pro->analytics.eventUnique("StickerHint-003-002");
    EXPECT_EQ(waiting(), "*hint-012-003,SYS-StartupFromNotification,#F007B,#T007B,#F003C,#T003C,*StickerHint-003-002");
}

}  // namespace
}  // namespace servertest
