// The opt-in chain over the push, tracking and consent services, with the platform's
// answers given by hand (tracking, push) or by the consent stub's settings.
#include <algorithm>

#include "fake_extensions.h"

namespace servertest {
namespace {

// The chain writes each step to the log, so the tests judge the order of the questions from log
// lines and the end of the flow from the completions counter of the base.
class OptInTest : public ServicesEnv {
protected:
    // Valid only after services() has built the chain; with withChain false there is no optIn to
    // dereference.
    MyOptIn& optIn() { return *shori->optIn; }
    // Replaces the whole settings object, so every other simulated answer falls back to its
    // default. The tests call it before services(), so that the services are built with it in
    // force.
    void consent(const std::string& status) {
        SimulationSettings s;
        s.consent = status;
        SimulationSettings::setCurrent(s);
    }
    // Picks the steps out of the timeline in log order. The consent step has two marks because one
    // run of it can log both its start and its skip; a refused tracking answer gives both.
    std::vector<std::string> steps() const {
        std::vector<std::string> out;
        for (const auto& [t, line] : timeline)
            for (const char* s : {"optInPush()", "optInIDFA()", "optInUMP() @ UMP", "optInUMP() @ スキップ"})
                if (line.find(std::string("[MyOptIn] ") + s) != std::string::npos) out.push_back(s);
        return out;
    }
};

TEST_F(OptInTest, NothingOpenCompletesDuringStartUpAndAgainWithTheIdentifier) {
    services();  // the desktop defaults: push unsupported, tracking decided, no consent needed
    EXPECT_EQ(completions, 1) << "inside the constructor, before any call()";
    EXPECT_TRUE(optIn().optInCompleted());
    EXPECT_FALSE(shori->idfa->idfa().has_value());
    // The identifier arrives 1 s after the fetch begins: 900 ms is too early, and the 200 ms that
    // follow take the total to 1100 ms.
    run(900);
    EXPECT_EQ(completions, 1);
    run(200);
    EXPECT_EQ(completions, 2) << "the identifier fetch completes it a second time";
    EXPECT_EQ(shori->idfa->idfa().value_or(""), "dummy-idfa");
    // Once completed, call() only logs the skip, so the counter stays at 2.
    optIn().call();
    EXPECT_EQ(countLogged("[MyOptIn] call() @ スキップ: オプトイン完了済み"), 1);
    EXPECT_EQ(completions, 2);
}

TEST_F(OptInTest, EveryQuestionOpenIsAskedInOrderAfterTheStartTap) {
    useFakes();
    consent("required");
    services();
    run(2000);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(steps().empty()) << "nothing is asked on the title";
    // Push, tracking and consent are all queued, though none of them has been asked.
    EXPECT_EQ(optIn().chainLength(), 3u);

    optIn().call();
    EXPECT_EQ(steps(), std::vector<std::string>{});  // the step log comes with the next frame's timeline
    step();
    ASSERT_TRUE(push->pending);
    push->answer(PushExtension::AUTHORIZED);
    step();
    ASSERT_EQ(push->registrations, 1) << "registration starts after the push answer";
    ASSERT_TRUE(tracking->pending);
    // The fake fires the status change before it answers the request. The test never calls the
    // fake's fetched, so the identifier checked below comes from the desktop's own delayed fetch.
    tracking->answer(TrackingExtension::AUTHORIZED);
    run(900);  // the identifier is fetched after the answer: on the desktop 1 s later
    EXPECT_EQ(completions, 0);
    run(200);
    EXPECT_EQ(steps(), (std::vector<std::string>{"optInPush()", "optInIDFA()", "optInUMP() @ UMP"}));
    EXPECT_EQ(completions, 1) << "the stub's form is dismissed at once";
    EXPECT_TRUE(shori->ump->isConsentObtained());
    EXPECT_EQ(shori->idfa->idfa().value_or(""), "dummy-idfa");
    EXPECT_EQ(countLogged("dummy-idfa"), 0) << "the identifier is logged at debug level only";
}

TEST_F(OptInTest, RefusedTrackingSkipsTheConsentFormEvenWhenRequired) {
    useFakes();
    // Without push support the chain has no push step, so tracking is asked inside call() itself
    // and can be answered with no frame in between.
    push->supported = false;
    consent("required");
    services();
    optIn().call();
    tracking->answer(TrackingExtension::DENIED);
    run(1100);  // a refused player still gets a fetch
    // The consent step is still entered and logs its start; it then skips itself because tracking
    // was refused, even though consent is required.
    EXPECT_EQ(steps(), (std::vector<std::string>{"optInIDFA()", "optInUMP() @ UMP", "optInUMP() @ スキップ"}));
    EXPECT_EQ(countLogged("optInUMP() @ スキップ: 同意確認が不要 (IDFA Auth: false, UMP Required: true)"), 1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(shori->ump->isConsentObtained());
    EXPECT_TRUE(shori->idfa->idfa().has_value());
}

TEST_F(OptInTest, AnAnswerInTheBackgroundParksTheNextStepUntilTheReturn) {
    useFakes();
    services();
    optIn().call();
    // The push answer is taken while the app is inactive, but the step after it is held back.
    // onActivate() then asks the tracking question at once, with no frame run in between.
    optIn().onDeactivate();
    push->answer(PushExtension::DENIED);
    step();
    EXPECT_FALSE(tracking->pending) << "the tracking question waits for the return";
    optIn().onActivate();
    EXPECT_TRUE(tracking->pending);
    tracking->answer(TrackingExtension::AUTHORIZED);
    run(1100);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(push->registrations, 1) << "a refused push permission registers too";
}

// A push service whose registration notes whether the tracking question was already asked.
struct WatchedPush : FakePush {
    std::function<void()> registering;
    void registerDevice() override {
        // Runs before the count goes up, so the callback sees the state at the moment registration
        // starts.
        if (registering) registering();
        FakePush::registerDevice();
    }
};

TEST_F(OptInTest, EveryPermissionAnswerComesAsAStatusChangeAndThePushAnswerRegisters) {
    // Each pass makes new fakes and hands them over with useFakes() before services() builds on
    // them; a leftover handler or count from the first answer would spoil the second.
    for (const char* answer : {PushExtension::AUTHORIZED, PushExtension::DENIED}) {
        SCOPED_TRACE(answer);
        auto watched = std::make_shared<WatchedPush>();
        push = watched;
        tracking = std::make_shared<FakeTracking>();
        bool trackingAskedFirst = false;
        // Reads the tracking member when called, not when set, so it looks at the fake of this
        // pass.
        watched->registering = [&] { trackingAskedFirst = bool(tracking->pending); };
        useFakes();
        services();
        optIn().call();
        ASSERT_TRUE(push->pending);
        ASSERT_TRUE(push->statusChanged) << "subscribed while the question is open";
        // No frame runs before the checks below: the answer, the next question and the
        // registration all happen inside this one call.
        push->answer(answer);
        EXPECT_EQ(push->registrations, 1) << "registered whatever the answer";
        EXPECT_TRUE(trackingAskedFirst) << "the chain goes on before the registration starts";
        EXPECT_FALSE(push->statusChanged) << "unsubscribed by the event";
        EXPECT_EQ(countLogged(std::string("[MyPushNotifications] requestAuthorisation() @ 承認情報更新。 authStatus: ") +
                              answer),
                  1);

        ASSERT_TRUE(tracking->statusChanged);
        tracking->answer(TrackingExtension::DENIED);
        EXPECT_FALSE(tracking->statusChanged);
        const auto& lines = runtime->log().lines();
        // Gives the index of the first line holding the text, or the number of lines if there is
        // none. That is why the position of the second line is also checked against the size: a
        // missing line would otherwise pass as later.
        auto at = [&](const std::string& text) {
            return std::find_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(text) != std::string::npos; }) -
                   lines.begin();
        };
        auto changed = at("[MyIDFA] requestAuthorisation() @ 承認情報更新。authStatus: denied");
        auto answered = at("[MyIDFA] requestAuthorisationCallback() @ 承認完了。authStatus: denied");
        EXPECT_LT(changed, answered) << "the status change, then the request's answer";
        EXPECT_LT(answered, std::ptrdiff_t(lines.size()));
        run(1100);
        EXPECT_EQ(completions, 1);
    }
}

// The desktop simulations answer both questions with the status-change event, a later turn.
TEST_F(OptInTest, TheSimulatedQuestionsAnswerWithTheStatusChangeEvent) {
    SimulationSettings s;
    s.push = "not_determined";
    s.pushAnswer = "denied";
    s.tracking = "not_determined";
    s.trackingAnswer = "authorized";
    SimulationSettings::setCurrent(s);
    services();
    optIn().call();
    EXPECT_EQ(countLogged("承認情報更新"), 0) << "not inside the call";
    // Long enough for both simulated answers and for the 1 s identifier fetch that follows the
    // second.
    run(1500);
    EXPECT_EQ(steps(), (std::vector<std::string>{"optInPush()", "optInIDFA()"}));
    EXPECT_EQ(countLogged("[MyPushNotifications] requestAuthorisation() @ 承認情報更新。 authStatus: denied"), 1);
    EXPECT_EQ(countLogged("[MyIDFA] requestAuthorisation() @ 承認情報更新。authStatus: authorized"), 1);
    EXPECT_EQ(countLogged("[MyIDFA] requestAuthorisationCallback() @ 承認完了。authStatus: authorized"), 1);
    EXPECT_EQ(countLogged("[MyPushNotifications] registerSuccessHandler() @ サービス登録成功。"), 1)
        << "a refused push permission still registers";
    EXPECT_FALSE(shori->pushNotification->hasAuthorisation());
    EXPECT_EQ(completions, 1);
}

TEST_F(OptInTest, ASecondCallAfterTheFlowStartedIsSkipped) {
    useFakes();
    services();
    optIn().call();
    // The push question is still open here, so the flow has started but not completed, which gives
    // a different skip message from the one after completion.
    optIn().call();
    EXPECT_EQ(countLogged("[MyOptIn] call() @ スキップ: 既にオプトインフローを開始済み"), 1);
    EXPECT_EQ(countLogged("[MyOptIn] call() @ オプトイン開始"), 1);
}

TEST_F(OptInTest, DecidedTrackingFetchesTheIdentifierWhileTheChainRuns) {
    // The fetch that the build starts advances a running chain by one step when it answers.
    useFakes();
    // Set before services(), so the tracking question never joins the chain: only push and consent
    // are queued, and call() takes push off, leaving the length of 1 checked below.
    tracking->state = TrackingExtension::AUTHORIZED;
    consent("required");
    services();
    optIn().call();
    ASSERT_TRUE(push->pending);
    EXPECT_EQ(optIn().chainLength(), 1u) << "the consent step waits behind the push question";
    run(1100);  // the fetch answers first: the consent step runs (the stub dismisses at once)
    EXPECT_EQ(countLogged("[MyOptIn] optInUMP() @ UMP オプトイン開始"), 1);
    EXPECT_EQ(completions, 1) << "completed while the push question is still open";
    push->answer(PushExtension::AUTHORIZED);
    // No step is left when the push answer comes, so moving the chain on completes it again.
    // Whoever handles the completion must accept being called twice.
    EXPECT_EQ(completions, 2) << "and again with its answer";
}

}  // namespace
}  // namespace servertest
