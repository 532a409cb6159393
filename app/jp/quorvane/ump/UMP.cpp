/*
 * Gives the app one consent service that either calls a native extension by function name or, off
 * iOS and Android, hands the same calls to a stub. Requests go out through the service; answers to
 * loading, updating and dismissing come back as a code and a level text in onStatusEventHandler,
 * which turns them into typed events for listeners. The stub enters at that same handler, so
 * listeners see one path. The service must be set up before a call has an effect, which service()
 * does when it creates the object.
 */
#include "jp/quorvane/ump/UMP.h"

#include <stdexcept>

#include "jp/quorvane/ExtensionVersion.h"
#include "jp/quorvane/ump/ConsentTables.h"
#include "jp/quorvane/ump/stub/UMPStub.h"
#include "rt/core/runtime.h"
#include "rt/sys/log.h"
#include "rt/sys/native.h"
#include "tessary/utility/Device.h"

namespace ump {

std::string Log::className = "unknown";
void Log::info(const std::string& text) { rt::consoleLine("[" + className + "] " + text); }
void Log::warning(const std::string& text) { rt::consoleLine("[" + className + "] <WARNING> " + text); }
void Log::error(const std::string& text) { rt::consoleLine("[" + className + "] <ERROR> " + text); }

// The form holds no state of its own, so showing it goes back to the shared service.
void ConsentForm::show() { UMP::service()._show(); }

namespace {

// A function-local static is built on first use, so the slot does not depend on the order in which
// other files' statics are initialized.
std::unique_ptr<UMP>& instanceSlot() {
    static std::unique_ptr<UMP> s;
    return s;
}

std::unique_ptr<ConsentInformation>& informationSlot() {
    static std::unique_ptr<ConsentInformation> s;
    return s;
}

bool mobile() { return Device::isIos() || Device::isAndroid(); }

}  // namespace

ConsentInformation& ConsentInformation::getInstance() {
    auto& s = informationSlot();
    if (!s) s = std::make_unique<ConsentInformation>();
    return *s;
}

// References handed out by getInstance() dangle after this; the next getInstance() builds a new
// object.
void ConsentInformation::dispose() { informationSlot().reset(); }

UMP& UMP::service() {
    auto& s = instanceSlot();
    if (!s) {
        s = std::make_unique<UMP>();
        // Runs after the slot is filled, so a service() call made during setup finds this object
        // instead of building a second one.
        s->setup();
    }
    return *s;
}

// The log prefix is whatever className holds at the time: "[unknown] " until a UMP object has been
// constructed.
std::string UMP::VERSION() { return quorvane::extensionVersion("[" + Log::className + "] ", EXTENSION_ID); }

// Wider than mobile(): Windows counts as supported and logs no error, yet setup() still gives it
// the stub.
bool UMP::isSupported() { return Device::isIos() || Device::isAndroid() || Device::isWindows(); }

UMP::UMP() {
    Log::className = "UMP";
    if (!isSupported()) Log::error("UMP() @ この端末はサポートされていません。");
}

// Defined here because destroying the unique_ptr member needs the complete UMPStub type, which the
// header only declares. The listener captures this, so it must not outlive the object.
UMP::~UMP() {
    if (context_ && statusListener_) context_->removeEventListener(statusListener_);
}

void UMP::setup() {
    // Makes repeated calls harmless once a context or a stub is in place. After a failed lookup
    // neither exists, so another call tries again.
    if (context_ || (isUseStub && stub_)) return;
    if (!mobile()) {
        isUseStub = true;
        stub_ = std::make_unique<UMPStub>(*this);
        return;
    }
    rt::Runtime* runtime = rt::Runtime::current();
    // Without a current runtime, or when the extension is not found, context_ stays null and the
    // calls below fall back to their defaults.
    context_ = runtime ? runtime->natives().find(EXTENSION_ID) : nullptr;
    if (!context_) return;
    statusListener_ = context_->addEventListener(rt::ev::STATUS, [this](rt::Event& e) {
        // The cast relies on STATUS listeners being given a StatusEvent.
        auto& s = static_cast<rt::StatusEvent&>(e);
        onStatusEventHandler(s.code, s.level);
    });
}

void UMP::dispose() {
    if (context_ && statusListener_) context_->removeEventListener(statusListener_);
    // Zero means no listener. Clearing it, and context_ below, keeps the destructor from removing
    // the listener a second time.
    statusListener_ = 0;
    if (context_) context_->dispose();
    context_.reset();
    if (stub_) stub_->dispose();
    stub_.reset();
    ConsentInformation::dispose();
    instanceSlot().reset();  // destroys this object: nothing may follow
}

ConsentInformation& UMP::getConsentInformation() { return ConsentInformation::getInstance(); }

// Callers check context_ first, since it is dereferenced here without a test. The name is prefixed
// with the extension id: "Show" becomes "jp.quorvane.UMP.Show".
nlohmann::json UMP::callNative(const std::string& name, const nlohmann::json& args) {
    return context_->call(std::string(EXTENSION_ID) + "." + name, args);
}

// ---- calls -------------------------------------------------------------------------

std::string UMP::getDebugGeography() {
    if (stub_ || !context_) return DebugGeography::DEBUG_GEOGRAPHY_DISABLED;
    auto v = callNative("GetDebugGeography");
    // A reply that is not an integer goes into the conversion as -1.
    return DebugGeography::convert(v.is_number_integer() ? v.get<int>() : -1);
}

bool UMP::isTestDevice() {
    if (stub_ || !context_) return false;
    auto v = callNative("IsTestDevice");
    // A reply of another type counts as false; testing the type first keeps get<bool>() from
    // throwing.
    return v.is_boolean() && v.get<bool>();
}

void UMP::_show() {
    if (stub_) return stub_->show();
    if (context_) callNative("Show");
}

bool UMP::_canRequestAds() {
    if (stub_) return stub_->canRequestAds();
    if (!context_) return false;
    auto v = callNative("CanRequestAds");
    return v.is_boolean() && v.get<bool>();
}

std::string UMP::_getConsentStatus() {
    if (stub_) return stub_->getConsentStatus();
    if (!context_) return ConsentStatus::UNKNOWN;
    auto v = callNative("GetConsentStatus");
    // The platform flag is passed along because the number is converted per platform.
    return ConsentStatus::convert(v.is_number_integer() ? v.get<int>() : -1, Device::isIos());
}

std::string UMP::_getPrivacyOptionsRequirementStatus() {
    if (stub_) return PrivacyOptionsRequirementStatus::NOT_REQUIRED;
    if (!context_) return PrivacyOptionsRequirementStatus::UNKNOWN;
    return PrivacyOptionsRequirementStatus::convert(callNative("GetPrivacyOptionsRequirementStatus"));
}

bool UMP::_isConsentFormAvailable() {
    if (stub_) return true;
    if (!context_) return false;
    // iOS is asked for a numeric form status, which is compared with AVAILABLE; otherwise the
    // native side answers with a plain boolean.
    if (Device::isIos()) {
        auto v = callNative("GetFormStatus");
        return FormStatus::convert(v.is_number_integer() ? v.get<int>() : -1) == FormStatus::AVAILABLE;
    }
    auto v = callNative("IsConsentFormAvailable");
    return v.is_boolean() && v.get<bool>();
}

void UMP::_requestConsentInfoUpdate(const ConsentRequestParameters& params) {
    if (stub_) return stub_->requestConsentInfoUpdate();
    // The parameters travel as one JSON text inside a one-element argument array.
    if (context_) callNative("RequestConsentInfoUpdate", nlohmann::json::array({params.toJsonText()}));
}

void UMP::_reset() {
    if (stub_) return stub_->reset();
    if (context_) callNative("Reset");
}

void UMP::loadAndShowConsentFormIfRequired() {
    if (stub_) return stub_->loadAndShowConsentFormIfRequired();
    // The call has no return value, so a missing context is reported through the dismissed event,
    // with code -1 in its error.
    if (!context_) return dispatchDismissed(FormError(-1, "", "Context is null."));
    callNative("LoadAndShowConsentFormIfRequired");
}

void UMP::loadConsentForm() {
    if (stub_) return stub_->loadConsentForm();
    if (!context_) return dispatchLoad(false, FormError(-1, "", "Context is null."));
    callNative("LoadConsentForm");
}

void UMP::showPrivacyOptionsForm() {
    if (stub_) return stub_->showPrivacyOptionsForm();
    if (!context_) return dispatchDismissed(FormError(-1, "", "Context is null."));
    callNative("ShowPrivacyOptionsForm");
}

// ---- status events -----------------------------------------------------------------

FormError UMP::parseError(const std::string& level, bool requestFailure) {
    // The last argument turns exceptions off: malformed text gives a discarded value, which the
    // next test catches.
    nlohmann::json j = nlohmann::json::parse(level, nullptr, false);
    // The order matters: the object test comes before contains(), and contains() before the
    // lookup, so a missing key is not inserted by operator[].
    if (j.is_discarded() || !j.is_object() || !j.contains("error_code") || !j["error_code"].is_number_integer()) {
        // The native side broke its contract; the listener still gets its one answer.
        Log::error("onStatusEventHandler() @ エラー情報を解析できません。level: " + level);
        return FormError(-1, "", level);
    }
    int number = j["error_code"].get<int>();
    std::string message = j.contains("message") && j["message"].is_string() ? j["message"].get<std::string>() : "";
    // An iOS request failure has its own code table; other failures share the form table, which
    // takes the platform flags. A level of {"error_code":3} keeps 3 as the original code and gets
    // an empty message.
    std::string code = requestFailure && Device::isIos()
                           ? RequestErrorCode::convert(number)
                           : FormErrorCode::convert(number, Device::isIos(), Device::isAndroid());
    return FormError(number, code, message);
}

// Sorts a code into a family by substring, then matches it exactly within the family. An unknown
// code of the info or load family becomes a failure carrying that code as its message, so a
// waiting listener still gets an answer.
void UMP::onStatusEventHandler(const std::string& code, const std::string& level) {
    if (code.empty()) return;
    if (code.find("consent_info_") != std::string::npos) {
        if (code == ConsentInformationEvent::CONSENT_INFO_UPDATE_SUCCESS) return dispatchInfo(true, std::nullopt);
        if (code == ConsentInformationEvent::CONSENT_INFO_UPDATE_FAILURE) return dispatchInfo(false, parseError(level, true));
        Log::error("onStatusEventHandler() @ 不明なイベント: " + code);
        return dispatchInfo(false, FormError(-1, "", code));
    }
    if (code.find("consent_form_load_") != std::string::npos) {
        if (code == ConsentFormLoadEvent::CONSENT_FORM_LOAD_SUCCESS) return dispatchLoad(true, std::nullopt);
        if (code == ConsentFormLoadEvent::CONSENT_FORM_LOAD_FAILURE) return dispatchLoad(false, parseError(level, false));
        Log::error("onStatusEventHandler() @ 不明なイベント: " + code);
        return dispatchLoad(false, FormError(-1, "", code));
    }
    if (code.find(UserMessagingPlatformEvent::CONSENT_FORM_DISMISSED) != std::string::npos) {
        // An empty level means the form closed without an error; other text is read as the error
        // object.
        return dispatchDismissed(level.empty() ? std::nullopt : std::optional<FormError>(parseError(level, false)));
    }
    Log::warning("onStatusEventHandler() @ Received unsupported status event. EventCode: " + code);
}

void UMP::dispatchInfo(bool success, const std::optional<FormError>& error) {
    ConsentInformationEvent e(success ? ConsentInformationEvent::CONSENT_INFO_UPDATE_SUCCESS
                                      : ConsentInformationEvent::CONSENT_INFO_UPDATE_FAILURE,
                              error);
    dispatchEvent(e);
}

void UMP::dispatchLoad(bool success, const std::optional<FormError>& error) {
    ConsentFormLoadEvent e(success ? ConsentFormLoadEvent::CONSENT_FORM_LOAD_SUCCESS
                                   : ConsentFormLoadEvent::CONSENT_FORM_LOAD_FAILURE,
                           success ? std::make_shared<ConsentForm>() : nullptr, error);
    dispatchEvent(e);
}

void UMP::dispatchDismissed(const std::optional<FormError>& error) {
    ConsentFormEvent e(UserMessagingPlatformEvent::CONSENT_FORM_DISMISSED, error);
    dispatchEvent(e);
}

}  // namespace ump
