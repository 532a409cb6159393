// The install and daily beacon, and event analytics, against the loopback server.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server_env.h"
#include "system/MyAnalytics.h"
#include "system/MyDB.h"
#include "system/SaveData/SaveKeyRules.h"
#include "system/Utils/SysUtil.h"

namespace servertest {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
constexpr const char* kInstall = loopback::AppRoutes::INSTALL;
constexpr const char* kEvent = loopback::AppRoutes::SEND_EVENT;

// The query of a beacon without its cache-buster "ram", which must lie in 1..99999.
Pairs beaconQuery(const loopback::Request& r) {
    // The cache-buster has to be the first parameter, since it is cut off by position and not by
    // name. What is left keeps its order, so callers can compare whole lists or pick an entry by
    // index: 0 is os, 1 is mode.
    Pairs out;
    EXPECT_FALSE(r.query.empty());
    // A failed expectation does not end the function, so this return keeps the code below from
    // indexing an empty query.
    if (r.query.empty()) return out;
    EXPECT_EQ(r.query[0].first, "ram");
    int ram = std::stoi(r.query[0].second);
    EXPECT_TRUE(ram >= 1 && ram <= 99999) << ram;
    out.assign(r.query.begin() + 1, r.query.end());
    return out;
}

// Plays several process starts within one test. A launch builds a new MyDB on a freshly booted
// runtime, while the store and the server's request log carry over unless a test clears them, so
// request counts add up across launches.
class BeaconTest : public ServerEnv {
protected:
    std::shared_ptr<MyDB> db;
    void beforeShutdown() override { db.reset(); }
    // One process start: the beacon that is due, run until it has ended.
    void launch(const std::string& profile = "desktop", bool waitNet = true) {
        // The old clock is read before boot sets up the next runtime, and the reading is then
        // added to the new clock, so calendar days go on across restarts. On the first launch
        // there is no runtime yet and the jump is 0.
        int64_t jumped = runtime ? now() : 0;
        boot(profile);
        runtime->clock().jump(jumped);
        db = std::make_shared<MyDB>();
        // Earlier launches may have left requests in the log, so the wait below is for one more
        // than the count taken here, just before _install runs.
        size_t before = server.requestCount(kInstall);
        db->_install(store);
        // A request the server holds must reach it before virtual time runs past it.
        if (!waitNet) {
            EXPECT_TRUE(waitSeen(kInstall, before + 1));
        }
        // install_chu is non-zero while a beacon is under way. At 24 frames a second the limit of
        // 960 steps is 40 s of virtual time, enough for a 30 s time-out to pass. If it is zero
        // right after _install, no frame runs at all.
        for (int i = 0; i < 24 * 40 && db->install_chu; ++i) step(waitNet);
    }
};

// Four starts share one store: the first install, the same day again, the next day, and that day
// again. active_label moves on with the day reported, while install_date_label keeps the first day
// and goes out as install_date with the daily request.
TEST_F(BeaconTest, InstallOnceThenOneDailyRequestPerCalendarDay) {
    launch();
    auto seen = requestsTo(kInstall);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(beaconQuery(seen[0]), (Pairs{{"os", "2"}, {"mode", "ini"}, {"app_id", "241"}}));
    EXPECT_EQ(store->text("install"), "1");
    EXPECT_EQ(store->text("install_date_label"), "2027-01-01");
    EXPECT_EQ(store->text("active_label"), "2027-01-01");
    // A second flush here would mean that one beacon's values were saved in separate steps, and a
    // kill between them could leave half of them stored.
    EXPECT_EQ(store->flushes.size(), 1u);

    launch();  // the same day: nothing to send
    EXPECT_EQ(server.requestCount(kInstall), 1u);

    // The running clock moves by 86,400,000 ms, and the next launch carries that reading over, so
    // its date is 2027-01-02.
    runtime->clock().jump(24 * 3600 * 1000);
    launch();
    seen = requestsTo(kInstall);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(beaconQuery(seen[1]),
              (Pairs{{"os", "2"}, {"mode", "act"}, {"app_id", "241"}, {"install_date", "2027-01-01"}}));
    EXPECT_EQ(store->text("install_date_label"), "2027-01-01");
    EXPECT_EQ(store->text("active_label"), "2027-01-02");
    launch();
    EXPECT_EQ(server.requestCount(kInstall), 2u) << "once a day";
}

TEST_F(BeaconTest, OsIsOneOnlyOnIos) {
    for (const auto& [profile, os] : std::vector<std::pair<std::string, std::string>>{
             {"ios", "1"}, {"android", "2"}, {"desktop", "2"}}) {
        // An empty store makes every profile a first install, and an empty log lets the test
        // expect exactly one request per round.
        store->data.clear();
        server.clearLog();
        launch(profile);
        auto seen = requestsTo(kInstall);
        ASSERT_EQ(seen.size(), 1u) << profile;
        EXPECT_EQ(beaconQuery(seen[0])[0], (std::pair<std::string, std::string>{"os", os})) << profile;
    }
}

// Each case is a failing start followed by a good one on the same store. Since the failure saved
// nothing, the good start is still a first install: its mode is ini, not act.
TEST_F(BeaconTest, AFailedBeaconStoresNothingAndTheNextStartSendsItAgain) {
    struct Case {
        const char* name;
        std::function<void()> inject;
        // A held request gets no reply, so that case steps without waiting for the network and
        // lets virtual time run up to the time-out.
        bool waitNet = true;
    } cases[] = {
        {"status 500", [this] { server.failNext(kInstall, 500); }},
        {"status 404", [this] { server.failNext(kInstall, 404); }},
        {"down", [this] { pointAt(downBase()); }},
        {"30 s time-out", [this] { server.holdNext(kInstall); }, false},
    };
    for (auto& c : cases) {
        store->data.clear();
        // Faults and address are put back before inject, not after it, or the case's own fault
        // would be undone. The address matters because a case may have moved it to downBase.
        server.clearFaults();
        pointAt(server.baseUrl());
        c.inject();
        launch("desktop", c.waitNet);
        EXPECT_EQ(db->install_chu, 0) << c.name;
        // The store was emptied above, so "-" is the text of a key that has not been written.
        EXPECT_EQ(store->text("install"), "-") << c.name;
        EXPECT_EQ(store->text("active_label"), "-") << c.name;
        pointAt(server.baseUrl());
        // Requests answered with 500 or 404, and the held one, did reach the server and were
        // logged. They are dropped so that the count of 1 below is the second start's alone.
        server.clearLog();
        launch();
        ASSERT_EQ(requestsTo(kInstall).size(), 1u) << c.name;
        EXPECT_EQ(beaconQuery(requestsTo(kInstall)[0])[1].second, "ini") << c.name;
        EXPECT_EQ(store->text("install"), "1") << c.name;
    }
}

TEST_F(BeaconTest, AnyCompletedReplyCountsGarbageIncluded) {
    // The body does not decide success: a garbled reply records the install as a good one does,
    // whereas a 404 or 500 status does not.
    server.garbageNext(kInstall);
    launch();
    EXPECT_EQ(store->text("install"), "1");
}

// A daily request carries the install date. With install set, the date empty and no active_label
// stored, the start sends nothing, neither a request lacking the date nor a second ini.
TEST_F(BeaconTest, InstalledWithoutAnInstallDateSendsNoDailyRequest) {
    store->data["install"] = SaveValue("1");
    store->data["install_date_label"] = SaveValue("");
    launch();
    EXPECT_EQ(server.requestCount(kInstall), 0u);
}

// ---- analytics -----------------------------------------------------------------------

class AnalyticsTest : public ServerEnv {
protected:
    std::shared_ptr<MyAnalytics> analytics;
    void beforeShutdown() override { analytics.reset(); }
    // Android is the default because the desktop profile counts events as sent without making a
    // request.
    void launch(const std::string& profile = "android") {
        boot(profile);
        analytics = std::make_shared<MyAnalytics>();
    }
    // The process ends without a word: only what was flushed survives.
    void kill() {
        // Putting the last flushed copy back after the shutdown also discards unflushed writes
        // made while stopping. If nothing was ever flushed, the next launch finds an empty store,
        // as on a first start.
        shutdown();
        store->data = store->flushes.empty() ? std::map<std::string, SaveValue>{} : store->flushes.back();
    }
    // Names come in the order the server received them, failed tries included, so an event that
    // was retried appears twice.
    std::vector<std::string> sentNames() const {
        std::vector<std::string> out;
        for (const auto& r : requestsTo(kEvent))
            for (const auto& [k, v] : r.query)
                if (k == "prefix") out.push_back(v);
        return out;
    }
    // Multiplying before dividing keeps the integer result exact: 120 frames give 5000 ms, and 24
    // * 40 frames give 40000 ms.
    void drain(int frames = 24 * 5) { run(frames * 1000 / 24); }
};

// Underscores are turned into hyphens before sending, so Stage_Clear_001 arrives as
// Stage-Clear-001. A space, an ampersand, an at sign or an empty name gets the event refused with
// one warning, hence four warnings and a single request.
TEST_F(AnalyticsTest, EventQueryAndTheNamesThatAreRefused) {
    launch();
    store->data["System.EventUserKubun"] = SaveValue(1);
    analytics->sendEvent("Stage_Clear_001");
    for (const char* bad : {"event 01", "event&01", "event@01", ""}) analytics->sendEvent(bad);
    drain();
    auto seen = requestsTo(kEvent);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(withoutRnd(seen[0]), (Pairs{{"app_id", "241"},
                                          {"os", "2"},
                                          {"v_no", "1.2.3"},
                                          {"event_user_kubun", "1"},
                                          {"prefix", "Stage-Clear-001"}}));
    EXPECT_EQ(countLogged("<WARNING> sendEvent() @ 使用不可の文字が含まれているためイベントのため送信しません。"), 4);

    // Once the install beacon succeeded the install date goes before the name.
    store->data["install"] = SaveValue("1");
    // Both values are written while the process runs, with no new launch, so the sender has to
    // read them from the store and not from a copy made at start. install_date then takes index 4
    // and moves prefix to 5.
    store->data["install_date_label"] = SaveValue("2027-01-01");
    analytics->sendEvent("RV-StageHint");
    drain();
    seen = requestsTo(kEvent);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(withoutRnd(seen[1])[4], (std::pair<std::string, std::string>{"install_date", "2027-01-01"}));
    EXPECT_EQ(withoutRnd(seen[1])[5], (std::pair<std::string, std::string>{"prefix", "RV-StageHint"}));
}

// One stage call can yield two events: a First event, sent once per stage and kind, and a Total
// event, sent on every call. Three calls for stage 7 therefore give one First and three Total
// names.
TEST_F(AnalyticsTest, UniqueAndFirstTimeEventsGoOutOncePerInstallation) {
    launch();
    analytics->sendEventUnique("hint-001-002");
    analytics->sendEventUnique("hint-001-002");
    for (int i = 0; i < 3; ++i) analytics->sendStageEvent(7, false, true);
    drain();
    EXPECT_EQ(sentNames(), (std::vector<std::string>{"hint-001-002", "Stage-First-007-Begin", "Stage-Total-007-Begin",
                                                     "Stage-Total-007-Begin", "Stage-Total-007-Begin"}));
    EXPECT_EQ(store->text("System.SentUniqueEvents"), "hint-001-002");
    // The stored form is shortened: F for First, the three-digit stage, then B for Begin or C for
    // Clear. The Total event leaves no entry, as it may repeat.
    EXPECT_EQ(store->text("System.SentUniqueStageEvents"), "F007B");

    launch();  // a restart keeps the sent lists
    analytics->sendStageEvent(7, false, true);
    analytics->sendEventUnique("hint-001-002");
    drain();
    // The log still holds the five names from before the restart, and the one new request is the
    // Total event.
    EXPECT_EQ(sentNames().size(), 6u);
    EXPECT_EQ(sentNames().back(), "Stage-Total-007-Begin");
}

// The waiting list is stored as text, where * marks a unique event and # a stage event in its
// short form. The first event stays in that list while it is being retried, so a kill during the
// retries loses nothing.
TEST_F(AnalyticsTest, QueuedEventsSurviveAKillAndAreSentExactlyOnceWhenTheServerIsBack) {
    pointAt(downBase());
    launch();
    analytics->sendEventUnique("hint-001-002");
    analytics->sendStageEvent(3, true, true);
    analytics->sendEvent("RV-StageHint");
    drain(24 * 40);  // the first event fails and retries every 30 s; the rest wait
    EXPECT_EQ(server.requestCount(kEvent), 0u);
    // The last flush is checked, not the live data, because kill keeps nothing else.
    EXPECT_EQ(store->flushes.back().at("System.SendWaitingEvents").toText(),
              "*hint-001-002,#F003C,#T003C,RV-StageHint");
    kill();

    pointAt(server.baseUrl());
    launch();
    drain();
    EXPECT_EQ(sentNames(), (std::vector<std::string>{"hint-001-002", "Stage-First-003-Clear", "Stage-Total-003-Clear",
                                                     "RV-StageHint"}));
    // The emptied list has to be flushed as well. Otherwise the second kill would bring the old
    // entries back and the last launch would send them again.
    EXPECT_EQ(store->flushes.back().at("System.SendWaitingEvents").toText(), "");
    kill();
    launch();
    drain();
    EXPECT_EQ(sentNames().size(), 4u) << "nothing is sent twice after another kill";
}

TEST_F(AnalyticsTest, AFailedEventIsRetriedEveryThirtySecondsWithTheQueueHeldBehindIt) {
    launch();
    // The two faults are used up in order: the first try gets the 500, and its retry gets the
    // garbled reply, which lets the queue move on to the second event.
    server.failNext(kEvent, 500);
    server.garbageNext(kEvent);  // any completed reply counts as sent
    analytics->sendEvent("first");
    analytics->sendEvent("second");
    // 29 s stops just short of the 30 s retry wait, and the 2 s further on take the clock past it.
    run(29000);
    EXPECT_EQ(sentNames(), std::vector<std::string>{"first"}) << "the second waits behind the first";
    run(2000);
    EXPECT_EQ(sentNames(), (std::vector<std::string>{"first", "first", "second"}));
    // The tolerance of 42 ms is one frame at 24 frames a second, since a retry can start only on a
    // frame.
    EXPECT_NEAR(double(timesOf("Retrying... (1)").at(0) - timesOf("error() @ IOError").at(0)), 30000, 42);
    EXPECT_EQ(store->text("System.SendWaitingEvents"), "");
}

TEST_F(AnalyticsTest, ADeactivationPutsTheEventInFlightBackAtTheHead) {
    launch();
    server.holdNext(kEvent);
    analytics->sendEvent("first");
    analytics->sendEvent("second");
    step();
    // The event must be with the server before the deactivation; otherwise the test could not tell
    // an event in flight from one still queued.
    ASSERT_TRUE(waitSeen(kEvent, 1));
    analytics->onDeactivate();
    EXPECT_EQ(store->text("System.SendWaitingEvents"), "first,second");
    // The held request will not be answered, so these frames run without waiting for the network.
    run(1000, false);
    EXPECT_EQ(server.requestCount(kEvent), 1u) << "nothing is taken while inactive";
    analytics->onActivate();
    drain();
    // The first event appears twice because the server had already received it before the
    // deactivation. Putting it back prefers a possible repeat to a loss.
    EXPECT_EQ(sentNames(), (std::vector<std::string>{"first", "first", "second"}));
}

TEST_F(AnalyticsTest, StoredFormsLoadBackInOrder) {
    store->data["System.SendWaitingEvents"] = SaveValue("*hint-001-002,#T003C,RV-StageHint,#Stage-Odd");
    launch("desktop");
    // No frame has run since the launch, so nothing has been taken from the queue yet and all four
    // stored entries are counted.
    EXPECT_EQ(analytics->DEBUG_getWaitingQueueCount(), 4u);
    struct Case {
        std::string stored, name, shortName;
        bool unique, stage;
    } cases[] = {
        {"*hint-001-002", "hint-001-002", "hint-001-002", true, false},
        {"#T003C", "Stage-Total-003-Clear", "T003C", false, true},
        {"#F012B", "Stage-First-012-Begin", "F012B", false, true},
        {"#Stage-Odd", "Stage-Odd", "Stage-Odd", false, true},
        {"RV-StageHint", "RV-StageHint", "RV-StageHint", false, false},
    };
    // Reading and writing must be exact inverses, or a queue would change with each restart.
    // #T003C expands to Stage-Total-003-Clear and shortens again, while #Stage-Odd does not fit
    // the pattern and keeps its full name in both fields.
    for (const auto& c : cases) {
        MyAnalyticsEvent e = MyAnalyticsEvent::createFrom(c.stored);
        EXPECT_EQ(e.eventName, c.name) << c.stored;
        EXPECT_EQ(e.shortName, c.shortName) << c.stored;
        EXPECT_EQ(e.isUnique, c.unique) << c.stored;
        EXPECT_EQ(e.isStageEvent, c.stage) << c.stored;
        EXPECT_EQ(e.toString(), c.stored) << c.stored;
    }
    EXPECT_EQ(MyAnalyticsEvent("Stage-First-007-Clear", false, true).shortName, "F007C");
}

TEST_F(AnalyticsTest, OnTheDesktopEventsCountAsSentWithoutARequest) {
    launch("desktop");
    analytics->sendEventUnique("hint-012-003");
    analytics->sendStageEvent(12, true, true);
    drain();
    EXPECT_EQ(server.requestCount(kEvent), 0u);
    // One unique event plus the First and Total events of the stage call make three log entries.
    EXPECT_EQ(countLogged("iOS または Android 環境ではないので実際には送信しません。"), 3);
    EXPECT_EQ(store->text("System.SentUniqueEvents"), "hint-012-003");
    EXPECT_EQ(store->text("System.SentUniqueStageEvents"), "F012C");
}

TEST_F(AnalyticsTest, DebugOperationsTestSampleNamesAndForgetTheSentListsInMemoryOnly) {
    launch("desktop");
    analytics->DEBUG_validateTest();
    for (const auto& [name, valid] : std::vector<std::pair<std::string, bool>>{{"Stage-First-001-Begin", true},
                                                                              {"hint-001-002", true},
                                                                              {"RV-StageHint", true},
                                                                              {"event 01", false},
                                                                              {"event&01", false},
                                                                              {"イベント01", false}})
        EXPECT_EQ(countLogged("[MyAnalytics] DEBUG_validateTest() @ " + name + " => " + (valid ? "true" : "false")), 1)
            << name;
    EXPECT_EQ(analytics->DEBUG_getWaitingQueueCount(), 0u) << "the test queues nothing";

    auto sendBoth = [this] {
        analytics->sendEventUnique("hint-012-003");
        analytics->sendStageEvent(12, true, false);
        drain();
    };
    sendBoth();
    // The lists in memory decide whether an event was sent before, so clearing them is enough for
    // the second round to send again, although the stored lists still name both events.
    analytics->DEBUG_delSentUniqueEventList();
    analytics->DEBUG_delSentUniqueStageEventList();
    EXPECT_TRUE(analytics->DEBUG_getSentUniqueEventList().empty());
    EXPECT_TRUE(analytics->DEBUG_getSentUniqueStageEventList().empty());
    EXPECT_EQ(store->text("System.SentUniqueEvents"), "hint-012-003") << "the stored list stays";
    EXPECT_EQ(store->text("System.SentUniqueStageEvents"), "F012C");
    sendBoth();
    // The log spans both rounds, so a count of 2 means once per round.
    EXPECT_EQ(countLogged("イベント送信完了 @ Event: hint-012-003"), 2) << "forgotten, so sent again";
    EXPECT_EQ(countLogged("イベント送信完了 @ Event: Stage-First-012-Clear"), 2);
    EXPECT_EQ(analytics->DEBUG_getSentUniqueEventList(), std::vector<std::string>{"hint-012-003"});
    EXPECT_EQ(analytics->DEBUG_getSentUniqueStageEventList(), std::vector<std::string>{"F012C"});
}

// The width is a minimum filled with zeros: 7 becomes 007 at width 3, and 1234 is not cut. A
// negative number leaves out the hyphen and the number.
TEST(SysUtilEvents, NumberedNames) {
    EXPECT_EQ(SysUtil::numberedEvent("Stage", 7, 3), "Stage-007");
    EXPECT_EQ(SysUtil::numberedEvent("Stage", 7, 2), "Stage-07");
    EXPECT_EQ(SysUtil::numberedEvent("Stage", -1, 3), "Stage");
    EXPECT_EQ(SysUtil::numberedEvent("Stage", 1234, 3), "Stage-1234");
}

// Stored lists of a million entries are read to their bound, and a full queue takes
// no more: the queue a frame stores stays small however long the saved one was.
TEST_F(AnalyticsTest, StoredListsAndTheQueueKeepTheirBound) {
    // The string starts with one entry and the loop adds 999,999 more, which makes exactly a
    // million.
    std::string million = "e";
    for (int i = 1; i < 1'000'000; ++i) million += ",e";
    store->data["System.SendWaitingEvents"] = SaveValue(million);
    store->data["System.SentUniqueEvents"] = SaveValue(million);
    store->data["System.SentUniqueStageEvents"] = SaveValue(million);
    launch("android");
    const size_t bound = SaveKeyRules::kMaxEvents;
    EXPECT_EQ(analytics->DEBUG_getWaitingQueueCount(), bound);
    EXPECT_EQ(analytics->DEBUG_getSentUniqueEventList().size(), bound);
    EXPECT_EQ(analytics->DEBUG_getSentUniqueStageEventList().size(), bound);
    // No frame runs before these calls, so nothing has left the queue and both meet it full.
    analytics->sendEvent("one-more");
    analytics->sendStageEvent(3, true, true);
    EXPECT_EQ(analytics->DEBUG_getWaitingQueueCount(), bound);
    EXPECT_EQ(countLogged("キューが満杯のため破棄します。"), 2);
    analytics->onDeactivate();
    // SIZE_MAX takes the limit off the splitter, so the count is the true length of the stored
    // list and not one trimmed while reading.
    EXPECT_EQ(SaveKeyRules::splitEntries(store->text("System.SendWaitingEvents"), SIZE_MAX).size(), bound);
}

}  // namespace
}  // namespace servertest
