#pragma once
// The app-side half of the consent extension: one native context called by function name
// ("jp.quorvane.UMP.<Name>") and the native side's status events turned into typed events.
// Off iOS and Android the desktop stub (stub/UMPStub.h) answers in its place, with every
// event dispatched inside the call that causes it. Only the consent service uses it.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "jp/quorvane/ump/ConsentRequestParameters/ConsentRequestParameters.h"
#include "rt/sys/event.h"

namespace rt {
class NativeExtension;
}

namespace ump {

class UMPStub;

// Debug console lines "[UMP] text", with "<WARNING> " or "<ERROR> " before warnings and
// errors.
struct Log {
    static std::string className;  // "unknown" until the wrapper object is made
    static void info(const std::string& text);
    static void warning(const std::string& text);
    static void error(const std::string& text);
};

class FormError {
public:
    FormError(int originalCode, std::string code, std::string message)
        : _originalCode(originalCode), _code(std::move(code)), _message(std::move(message)) {}
    int getOriginalErrorCode() const { return _originalCode; }
    const std::string& getErrorCode() const { return _code; }
    const std::string& getMessage() const { return _message; }

private:
    int _originalCode;
    std::string _code;
    std::string _message;
};

struct ConsentInformationEvent : rt::Event {
    static constexpr const char* CONSENT_INFO_UPDATE_SUCCESS = "consent_info_update_success";
    static constexpr const char* CONSENT_INFO_UPDATE_FAILURE = "consent_info_update_failure";
    ConsentInformationEvent(std::string type, std::optional<FormError> e) : rt::Event(std::move(type)), error(std::move(e)) {}
    std::optional<FormError> error;
};

class ConsentForm {
public:
    // Shows the form that the native side loaded last.
    void show();
};

struct ConsentFormLoadEvent : rt::Event {
    static constexpr const char* CONSENT_FORM_LOAD_SUCCESS = "consent_form_load_success";
    static constexpr const char* CONSENT_FORM_LOAD_FAILURE = "consent_form_load_failure";
    ConsentFormLoadEvent(std::string type, std::shared_ptr<ConsentForm> form, std::optional<FormError> e)
        : rt::Event(std::move(type)), consentForm(std::move(form)), error(std::move(e)) {}
    std::shared_ptr<ConsentForm> consentForm;
    std::optional<FormError> error;
};

struct UserMessagingPlatformEvent {
    static constexpr const char* CONSENT_FORM_DISMISSED = "consent_form_dismissed";
};

struct ConsentFormEvent : rt::Event {
    ConsentFormEvent(std::string type, std::optional<FormError> e) : rt::Event(std::move(type)), error(std::move(e)) {}
    std::optional<FormError> error;
};

class ConsentInformation;

class UMP : public rt::EventDispatcher {
public:
    static constexpr const char* EXTENSION_ID = "jp.quorvane.UMP";

    static UMP& service();
    // The extension's version from its descriptor, "ERROR" when it cannot be read.
    static std::string VERSION();
    static bool isSupported();

    UMP();
    ~UMP() override;
    void setup();
    void dispose();
    ConsentInformation& getConsentInformation();

    std::string getDebugGeography();
    bool isTestDevice();
    void _show();
    bool _canRequestAds();
    std::string _getConsentStatus();
    std::string _getPrivacyOptionsRequirementStatus();
    bool _isConsentFormAvailable();
    void _requestConsentInfoUpdate(const ConsentRequestParameters& params);
    void _reset();
    void loadAndShowConsentFormIfRequired();
    void loadConsentForm();
    void showPrivacyOptionsForm();

    // A status event from the native side (or the stub).
    void onStatusEventHandler(const std::string& code, const std::string& level);

    bool isUseStub = false;

private:
    nlohmann::json callNative(const std::string& name, const nlohmann::json& args = nlohmann::json::array());
    bool hasContext() const { return context_ != nullptr; }
    // The error object of a failure's level text; a text that is not one gives code -1.
    FormError parseError(const std::string& level, bool requestFailure);
    void dispatchDismissed(const std::optional<FormError>& error);
    void dispatchLoad(bool success, const std::optional<FormError>& error);
    void dispatchInfo(bool success, const std::optional<FormError>& error);

    std::shared_ptr<rt::NativeExtension> context_;
    rt::ListenerId statusListener_ = 0;
    std::unique_ptr<UMPStub> stub_;
};

class ConsentInformation {
public:
    static ConsentInformation& getInstance();
    static void dispose();
    std::string getConsentStatus() { return UMP::service()._getConsentStatus(); }
    std::string getPrivacyOptionsRequirementStatus() { return UMP::service()._getPrivacyOptionsRequirementStatus(); }
    void reset() { UMP::service()._reset(); }
    bool canRequestAds() { return UMP::service()._canRequestAds(); }
    bool isConsentFormAvailable() { return UMP::service()._isConsentFormAvailable(); }
    void requestConsentInfoUpdate(const ConsentRequestParameters& params) { UMP::service()._requestConsentInfoUpdate(params); }
};

}  // namespace ump
