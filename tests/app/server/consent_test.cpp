// The consent extension wrapper (number tables, request parameters, status events) and
// the consent service's update retries and form, against a native side the test plays.
#include <nlohmann/json.hpp>

#include "fake_extensions.h"
#include "jp/quorvane/ump/ConsentTables.h"
#include "rt/sys/native.h"

namespace servertest {
namespace {

using namespace ump;

// The test plays the native side: the handlers answer queries from the fields below, and the test
// sends the outcome of an update or a form itself through emitStatus. Since the handlers read the
// fields at call time, a test can change an answer after start.
class ConsentTest : public ServicesEnv {
protected:
    std::shared_ptr<rt::NativeExtension> native;
    // The same number means different things by platform: 2 is "required" on Android and
    // "not_required" on iOS.
    int status = 2;  // the native number of the consent status
    int updates = 0;
    // Holds the first argument of each update request as the JSON text that was passed, so its
    // exact form can be compared.
    std::vector<std::string> updateParams;
    bool formAvailable = true;

    // A runtime on the profile with the consent extension's native side registered.
    void start(const std::string& profile) {
        boot(profile);
        // A test may call start once per case, so the counters begin again at zero. status and
        // formAvailable are not reset and keep what the last case set.
        updates = 0;
        updateParams.clear();
        native = std::make_shared<rt::NativeExtension>(UMP::EXTENSION_ID);
        auto fn = [](const char* name) { return std::string(UMP::EXTENSION_ID) + "." + name; };
        native->define(fn("GetConsentStatus"), [this](const nlohmann::json&) { return status; });
        native->define(fn("CanRequestAds"), [](const nlohmann::json&) { return true; });
        native->define(fn("IsConsentFormAvailable"), [this](const nlohmann::json&) { return formAvailable; });
        native->define(fn("GetFormStatus"), [this](const nlohmann::json&) { return formAvailable ? 1 : 2; });
        native->define(fn("GetPrivacyOptionsRequirementStatus"), [](const nlohmann::json&) { return "REQUIRED"; });
        // The null return says nothing about the result. The request stays open until the test
        // emits a success or failure event.
        native->define(fn("RequestConsentInfoUpdate"), [this](const nlohmann::json& a) {
            ++updates;
            updateParams.push_back(a.at(0).get<std::string>());
            return nullptr;
        });
        native->define(fn("LoadConsentForm"), [](const nlohmann::json&) { return nullptr; });
        native->define(fn("Show"), [](const nlohmann::json&) { return nullptr; });
        // The native side is registered before the service is made and used. Without it the
        // wrapper finds no context, and the status is "unknown".
        runtime->natives().add(native);
        lifecycle();
        shori->ump = std::make_shared<MyUMP>();
    }
    MyUMP& service() { return *shori->ump; }
};

// On iOS the numbers 1 and 2 of the consent status swap their meaning, while 3 is the same in the
// tested case. Numbers outside a table differ by type: the consent status becomes "unknown", but a
// form status or form error comes back as its own digits, such as "5".
TEST(ConsentTables, NativeNumbersAndTheirNames) {
    EXPECT_EQ(ConsentStatus::convert(1, false), "not_required");
    EXPECT_EQ(ConsentStatus::convert(1, true), "required");
    EXPECT_EQ(ConsentStatus::convert(2, false), "required");
    EXPECT_EQ(ConsentStatus::convert(2, true), "not_required");
    EXPECT_EQ(ConsentStatus::convert(3, true), "obtained");
    EXPECT_EQ(ConsentStatus::convert(9, true), "unknown");
    EXPECT_EQ(PrivacyOptionsRequirementStatus::convert(2), "required");
    EXPECT_EQ(PrivacyOptionsRequirementStatus::convert("REQUIRED"), "required");
    EXPECT_EQ(PrivacyOptionsRequirementStatus::convert("NOPE"), "unknown");
    EXPECT_EQ(FormStatus::convert(1), "available");
    EXPECT_EQ(FormStatus::convert(5), "5");
    EXPECT_EQ(DebugGeography::convert(2), "not_eea");
    EXPECT_EQ(RequestErrorCode::convert(3), "network");
    EXPECT_EQ(RequestErrorCode::convert(4), "misconfiguration");
    struct Case {
        int n;
        bool ios;
        std::string name;
    } forms[] = {{2, false, "internet_error"}, {3, false, "invalid_operation"}, {7, true, "unavailable"},
                 {9, true, "invalid_view_controller"}, {7, false, "7"}, {2, true, "2"}};
    // The last two arguments are opposites, so exactly one platform is set. That matters for 7,
    // which is "unavailable" on iOS but has no name on Android.
    for (const auto& c : forms) EXPECT_EQ(FormErrorCode::convert(c.n, c.ios, !c.ios), c.name) << c.n << c.ios;
}

TEST(ConsentParameters, OnlyWhatIsSetIsSerialised) {
    // The age tag is written even when it was not set, unlike the app id and the debug settings,
    // which appear once they are given.
    EXPECT_EQ(ConsentRequestParametersBuilder().build().toJson(), nlohmann::json({{"tagForUnderAgeOfConsent", false}}));
    auto geoOnly = ConsentDebugSettingsBuilder().setDebugGeography("eea").build();
    EXPECT_EQ(ConsentRequestParametersBuilder().setConsentDebugSettings(geoOnly).build().toJson(),
              nlohmann::json::parse(R"({"tagForUnderAgeOfConsent":false,"consentDebugSettings":{"debugGeography":1}})"));
    auto unset = ConsentDebugSettingsBuilder().setDebugGeography("mars").addTestDeviceHashedId("H1").build();
    // An unknown geography name maps to -1, and that value leaves the key out of the JSON, whereas
    // "eea" is written as 1.
    EXPECT_EQ(unset.debugGeography, -1);
    EXPECT_EQ(ConsentRequestParametersBuilder().setConsentDebugSettings(unset).setAdMobAppId("app").build().toJson(),
              nlohmann::json::parse(
                  R"({"tagForUnderAgeOfConsent":false,"adMobAppId":"app","consentDebugSettings":{"testDeviceHashedIds":["H1"]}})"));
}

TEST_F(ConsentTest, NetworkFailuresRetryAfterDoublingWaitsUntilTheUpdateSucceeds) {
    start("android");
    std::optional<bool> answer;
    service().requestConsentInfoUpdate([&](bool ok) { answer = ok; });
    // The first request goes out inside the call, before any frame has run, so its time can be
    // taken on the next line.
    EXPECT_EQ(updateParams.at(0), R"({"tagForUnderAgeOfConsent":false})");
    std::vector<int64_t> sentAt{now()};
    // Each round reports a failure and steps until the next request is out. The 40 s limit is well
    // above the longest wait here, 16 s, so a missing retry ends the loop and then fails the check
    // on the intervals.
    for (int i = 0; i < 5; ++i) {
        native->emitStatus("consent_info_update_failure", R"({"error_code":2,"message":"offline"})");
        int before = updates;
        while (updates == before && now() - sentAt.back() < 40000) step();
        sentAt.push_back(now());
    }
    // The wait before retry i is 500 ms times 2 to the power i: 1000 ms for the first and 16000 ms
    // for the fifth, give or take one frame.
    for (int i = 1; i <= 5; ++i) EXPECT_NEAR(double(sentAt[i] - sentAt[i - 1]), 500.0 * (1 << i), 42) << "retry " << i;
    EXPECT_FALSE(answer.has_value()) << "network failures are not reported";
    native->emitStatus("consent_info_update_success", "");
    // The answer is there without another step, so the status event is handled inside emitStatus.
    EXPECT_EQ(answer, std::optional<bool>(true));
    EXPECT_EQ(countLogged("requestConsentInfoUpdate() @ リトライ待機中... (試行回数:5, 遅延:16000ミリ秒)"), 1);
    EXPECT_EQ(MyUMP::retryDelayMs(6), 32000);
    // The wait stops growing at 32000 ms, which retry 6 reaches. Without the cap, retry 40 would
    // wait for years.
    EXPECT_EQ(MyUMP::retryDelayMs(40), 32000);
}

TEST_F(ConsentTest, OtherFailuresAnswerFalseAtOnce) {
    struct Case {
        const char* profile;
        const char* level;
    } cases[] = {
        {"ios", R"({"error_code":4,"message":"misconfiguration"})"},
        {"android", R"({"error_code":1,"message":"internal"})"},
        {"android", "not json at all"},  // a broken native side still gets its one answer
    };
    for (const auto& c : cases) {
        start(c.profile);
        std::vector<bool> answers;
        service().requestConsentInfoUpdate([&](bool ok) { answers.push_back(ok); });
        native->emitStatus("consent_info_update_failure", c.level);
        // 40 s is longer than the largest retry wait of 32 s, so a retry scheduled by mistake
        // would show up in the count.
        run(40000);
        EXPECT_EQ(answers, std::vector<bool>{false}) << c.level;
        EXPECT_EQ(updates, 1) << c.level << ": no retry";
        native->emitStatus("consent_info_update_success", "");
        EXPECT_EQ(answers.size(), 1u) << "unsubscribed after the answer";
        shutdown();
    }
}

TEST_F(ConsentTest, StatusQueriesWarnWhileUnknown) {
    start("ios");
    // With 0 the status is unknown, so both questions are answered with false and log a warning
    // under their own name. The later change to 1 needs no restart, because the status is asked
    // for again on each query.
    status = 0;
    EXPECT_FALSE(service().isConsentObtained());
    EXPECT_FALSE(service().isConsentRequired());
    EXPECT_EQ(countLogged("<WARNING> isConsentObtained() @ 同意ステータスが Unknown でした。"), 1);
    EXPECT_EQ(countLogged("<WARNING> isConsentRequired() @ 同意ステータスが Unknown でした。"), 1);
    status = 1;  // "required" on iOS
    EXPECT_TRUE(service().isConsentRequired());
    EXPECT_FALSE(service().isConsentObtained());
    EXPECT_TRUE(service().isPrivacyOptionsRequired());
}

// A flow can end at three points: when loading fails, when loading succeeds but no form is
// available, or when the form is dismissed. An empty dismissal level means no error, and a level
// that cannot be parsed is logged with -1 as its code.
TEST_F(ConsentTest, TheFormAnswersOnceWhateverHappens) {
    struct Case {
        const char* name;
        bool available;
        // The native side is passed in because start creates it anew for each case, after this
        // table has been built.
        std::function<void(rt::NativeExtension&)> events;
        // A part of the expected log text, or null where no entry is checked.
        const char* logged;
    } cases[] = {
        {"dismissed", true,
         [](rt::NativeExtension& n) {
             n.emitStatus("consent_form_load_success", "");
             n.emitStatus("consent_form_dismissed", "");
         },
         nullptr},
        {"display error", true,
         [](rt::NativeExtension& n) {
             n.emitStatus("consent_form_load_success", "");
             n.emitStatus("consent_form_dismissed", R"({"error_code":2,"message":"gone"})");
         },
         "consentFormDismissedHandler() @ 同意フォームの表示エラー。\nErrorCode: internet_error, Message: gone, OriginalCode: 2"},
        {"dismissal level not json", true,
         [](rt::NativeExtension& n) {
             n.emitStatus("consent_form_load_success", "");
             n.emitStatus("consent_form_dismissed", "{broken");
         },
         "OriginalCode: -1"},
        {"unavailable", false, [](rt::NativeExtension& n) { n.emitStatus("consent_form_load_success", ""); },
         "<ERROR> consentFormLoadSuccessHandler() @ 同意フォーム利用不可"},
        {"load failure", true,
         [](rt::NativeExtension& n) { n.emitStatus("consent_form_load_failure", R"({"error_code":4,"message":"slow"})"); },
         "ErrorCode: timeout, Message: slow, OriginalCode: 4"},
    };
    for (const auto& c : cases) {
        start("android");
        // Set after start and before the events, since availability is asked for once the form
        // reports that it has loaded.
        formAvailable = c.available;
        int answers = 0;
        service().showConsentForm([&] { ++answers; });
        c.events(*native);
        EXPECT_EQ(answers, 1) << c.name;
        if (c.logged) {
            EXPECT_EQ(countLogged(c.logged), 1) << c.name;
        }
        // Nothing stays subscribed: later events reach no one.
        native->emitStatus("consent_form_dismissed", "");
        native->emitStatus("consent_form_load_success", "");
        EXPECT_EQ(answers, 1) << c.name;
        shutdown();
    }
}

TEST_F(ConsentTest, WithoutANativeContextTheFormCallsAnswerAtOnce) {
    boot("android");  // no native side registered
    lifecycle();
    shori->ump = std::make_shared<MyUMP>();
    int answers = 0;
    shori->ump->showConsentForm([&] { ++answers; });
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(shori->ump->consentStatus(), "unknown");
    EXPECT_FALSE(shori->ump->canRequestAds());
    // Three calls ran without a context, yet the log holds a single entry.
    EXPECT_EQ(countLogged("Context is null."), 1);
}

TEST_F(ConsentTest, DisposingTheWrapperDisposesItsNativeContext) {
    start("android");
    EXPECT_EQ(service().consentStatus(), "required") << "the native side answers";
    // This disposes the shared wrapper, not the service object. The same MyUMP is asked before and
    // after, so it must fetch the wrapper anew and not keep the disposed one.
    UMP::service().dispose();
    EXPECT_TRUE(native->disposed());
    EXPECT_EQ(service().consentStatus(), "unknown") << "a new wrapper finds no context";
}

// No native side is registered here either, but the desktop answers as if consent were not needed:
// ads may be requested and the status is "not_required", where Android without a context gives
// false and "unknown".
TEST_F(ConsentTest, TheDesktopStubAnswersInsideTheCall) {
    boot("desktop");
    lifecycle();
    shori->ump = std::make_shared<MyUMP>();
    std::optional<bool> answer;
    shori->ump->requestConsentInfoUpdate([&](bool ok) { answer = ok; });
    EXPECT_EQ(answer, std::optional<bool>(true));
    EXPECT_EQ(shori->ump->consentStatus(), "not_required");
    EXPECT_TRUE(shori->ump->canRequestAds());
    int answers = 0;
    shori->ump->showConsentForm([&] { ++answers; });
    EXPECT_EQ(answers, 1);
}

}  // namespace
}  // namespace servertest
