/*
 * Collects consent settings through chained builder calls and turns them into JSON. Each setter
 * changes the builder's own copy and returns the builder, and build() hands out a copy, so a
 * builder can be used further without changing earlier results.
 */
#include "jp/quorvane/ump/ConsentRequestParameters/ConsentRequestParameters.h"

#include "jp/quorvane/ump/ConsentTables.h"

namespace ump {

nlohmann::json ConsentRequestParameters::toJson() const {
    // Written even when false, since this flag has no unset state.
    nlohmann::json j = {{"tagForUnderAgeOfConsent", tagForUnderAgeOfConsent}};
    if (adMobAppId) j["adMobAppId"] = *adMobAppId;
    if (consentDebugSettings) {
        // Starts as an object so that settings with nothing set give {} and not null.
        nlohmann::json d = nlohmann::json::object();
        if (!consentDebugSettings->testDeviceHashedIds.empty()) d["testDeviceHashedIds"] = consentDebugSettings->testDeviceHashedIds;
        // 0 is a real choice ("disabled"), so only negative numbers count as unset.
        if (consentDebugSettings->debugGeography >= 0) d["debugGeography"] = consentDebugSettings->debugGeography;
        j["consentDebugSettings"] = d;
    }
    return j;
}

ConsentDebugSettingsBuilder& ConsentDebugSettingsBuilder::addTestDeviceHashedId(const std::string& id) {
    settings_.testDeviceHashedIds.push_back(id);
    return *this;
}

ConsentDebugSettingsBuilder& ConsentDebugSettingsBuilder::setDebugGeography(const std::string& geography) {
    int n = DebugGeography::toNumber(geography);
    // An unknown name keeps an earlier choice: "eea" followed by "xyz" leaves 1.
    if (n >= 0) settings_.debugGeography = n;
    return *this;
}

ConsentRequestParametersBuilder& ConsentRequestParametersBuilder::setAdMobAppId(const std::string& id) {
    params_.adMobAppId = id;
    return *this;
}

ConsentRequestParametersBuilder& ConsentRequestParametersBuilder::setConsentDebugSettings(
    const ConsentDebugSettings& settings) {
    params_.consentDebugSettings = settings;
    return *this;
}

ConsentRequestParametersBuilder& ConsentRequestParametersBuilder::setTagForUnderAgeOfConsent(bool tag) {
    params_.tagForUnderAgeOfConsent = tag;
    return *this;
}

}  // namespace ump
