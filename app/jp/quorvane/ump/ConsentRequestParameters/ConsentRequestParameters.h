#pragma once
// The parameters of a consent-information update, their debug settings, the builders
// of both, and their JSON text for the native side.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ump {

struct ConsentDebugSettings {
    int debugGeography = -1;  // -1: not set
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    std::optional<std::string> adMobAppId;
    std::optional<ConsentDebugSettings> consentDebugSettings;

    // Members that are not set are left out.
    nlohmann::json toJson() const;
    std::string toJsonText() const { return toJson().dump(); }
};

class ConsentDebugSettingsBuilder {
public:
    ConsentDebugSettingsBuilder& addTestDeviceHashedId(const std::string& id);
    // "disabled", "eea" or "not_eea"; any other text leaves the value unset.
    ConsentDebugSettingsBuilder& setDebugGeography(const std::string& geography);
    ConsentDebugSettings build() const { return settings_; }

private:
    ConsentDebugSettings settings_;
};

class ConsentRequestParametersBuilder {
public:
    ConsentRequestParametersBuilder& setAdMobAppId(const std::string& id);
    ConsentRequestParametersBuilder& setConsentDebugSettings(const ConsentDebugSettings& settings);
    ConsentRequestParametersBuilder& setTagForUnderAgeOfConsent(bool tag);
    ConsentRequestParameters build() const { return params_; }

private:
    ConsentRequestParameters params_;
};

}  // namespace ump
