#pragma once
// The app-side half of the attribution extension: calls only, by native function name,
// on one context for "jp.quorvane.Tenjin". Supported on iOS and Android (the manufacturer
// text); elsewhere every call does nothing. Lines it writes go to the debug console and
// begin "[TenjinExtension] ".
#include <memory>
#include <string>

namespace rt {
class NativeExtension;
}

struct TenjinAppStoreType {
    static constexpr const char* UNSPECIFIED = "unspecified";
    static constexpr const char* GOOGLEPLAY = "googleplay";
    static constexpr const char* AMAZON = "amazon";
    static constexpr const char* OTHER = "other";
};

class TenjinExtension {
public:
    static constexpr const char* EXTENSION_ID = "jp.quorvane.Tenjin";

    static TenjinExtension& service();
    static bool isSupported();
    // The extension's version from its descriptor, "ERROR" when it cannot be read.
    static std::string extensionVersion();

    // Creates the context and sets the SDK up on the first call only; later calls do nothing.
    void setup(const std::string& apiKey);
    void setAppStoreType(const std::string& storeType);
    void debugLogs();
    void optIn();
    void optOut();
    bool optInOutUsingCMP();
    void connect();
    void eventWithName(const std::string& name);
    void eventWithNameAndValue(const std::string& name, int value);
    void updatePostbackConversionValue(int value, const std::string& coarseValue = "medium", bool lockWindow = false);
    void dispose();
    bool hasContext() const { return context_ != nullptr; }

private:
    TenjinExtension();
    void call(const std::string& function, const std::string& argsJson);

    std::shared_ptr<rt::NativeExtension> context_;
};
