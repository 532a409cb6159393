// The opt-in chain over the push, tracking and consent services, with the platform's
// answers given by hand (tracking, push) or by the consent stub's settings.
#include "fake_extensions.h"

namespace servertest {
namespace {

class OptInTest : public ServicesEnv {
protected:
    MyOptIn& optIn() { return *shori->optIn; }
    void consent(const std::string& status) {
        SimulationSettings s;
        s.consent = status;
        SimulationSettings::setCurrent(s);
    }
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
    run(900);
    EXPECT_EQ(completions, 1);
    run(200);
    EXPECT_EQ(completions, 2) << "the identifier fetch completes it a second time";
    EXPECT_EQ(shori->idfa->idfa().value_or(""), "dummy-idfa");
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
    EXPECT_EQ(optIn().chainLength(), 3u);

    optIn().call();
    EXPECT_EQ(steps(), std::vector<std::string>{});  // the step log comes with the next frame's timeline
    step();
    ASSERT_TRUE(push->pending);
    push->answer(PushExtension::AUTHORIZED);
    step();
    ASSERT_EQ(push->registrations.size(), 1u) << "registration starts after the push answer";
    ASSERT_TRUE(tracking->pending);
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
    push->supported = false;
    consent("required");
    services();
    optIn().call();
    tracking->answer(TrackingExtension::DENIED);
    run(1100);  // a refused player still gets a fetch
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
    optIn().onDeactivate();
    push->answer(PushExtension::DENIED);
    step();
    EXPECT_FALSE(tracking->pending) << "the tracking question waits for the return";
    optIn().onActivate();
    EXPECT_TRUE(tracking->pending);
    tracking->answer(TrackingExtension::AUTHORIZED);
    run(1100);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(push->registrations.size(), 0u) << "a refused push permission registers nothing";
}

TEST_F(OptInTest, ASecondCallAfterTheFlowStartedIsSkipped) {
    useFakes();
    services();
    optIn().call();
    optIn().call();
    EXPECT_EQ(countLogged("[MyOptIn] call() @ スキップ: 既にオプトインフローを開始済み"), 1);
    EXPECT_EQ(countLogged("[MyOptIn] call() @ オプトイン開始"), 1);
}

TEST_F(OptInTest, DecidedTrackingFetchesTheIdentifierWhileTheChainRuns) {
    // The fetch that the build starts advances a running chain by one step when it answers.
    useFakes();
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
    EXPECT_EQ(completions, 2) << "and again with its answer";
}

}  // namespace
}  // namespace servertest
