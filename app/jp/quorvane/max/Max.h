#pragma once
// The wrapper of the mediation extension "jp.quorvane.Max" (AppLovin MAX): one
// shared object that turns method calls into named native calls and the extension's
// status events into MaxEvents. On a platform that is neither iOS nor Android the
// calls go to the desktop simulation MaxStub, which answers with the same events,
// synchronously, inside the call.
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "rt/sys/event.h"

namespace rt {
class DisplayObjectContainer;
class NativeExtension;
}  // namespace rt

class MaxStub;
class MaxAdViewPosition;

class Max : public rt::EventDispatcher {
public:
    static constexpr const char* EXTENSION_ID = "jp.quorvane.Max";
    static constexpr const char* CLASS_NAME = "Max";

    // The shared object, made on first use.
    static Max& service();
    // The same, for holders that must keep it alive past a dispose().
    static std::shared_ptr<Max> servicePtr();
    // The manufacturer text names iOS, Android or Windows.
    static bool isSupported();
    // The extension's version from its descriptor, "ERROR" when it cannot be read.
    static std::string extensionVersion();

    // Chooses the native side or, on the desktop, the simulation; once. Throws
    // std::runtime_error when the native extension is missing.
    void setup(rt::DisplayObjectContainer& stage, double stubRewardedLoadSec = 5, double stubAdScale = 2);
    // Stops listening, releases the simulation or the context and forgets the shared object.
    void dispose();
    bool isUseStub() const { return isUseStub_; }
    MaxStub* stub() const { return stub_.get(); }

    void initializeSdk(bool verbose = false);
    bool isInitializedSdk();
    void setHasUserConsent(bool v);
    void setIsAgeRestrictedUser(bool v);
    void setDoNotSell(bool v);
    void setConsentFlowSettings(bool show, const std::string& privacyPolicyUrl, const std::string& termsUrl = "");
    void setDebugUserGeographyGDPR();
    bool isMuted();
    void setMute(bool v);
    void showMediationDebugger();
    void setCreativeDebuggerEnabled(bool v);
    void initInterstitialAd(const std::string& adUnitId);
    bool isReadyInterstitialAd();
    void loadInterstitialAd();
    bool showInterstitialAd();
    void initRewardedAd(const std::string& adUnitId);
    bool isReadyRewardedAd();
    void loadRewardedAd();
    bool showRewardedAd();
    void createBanner(const std::string& adUnitId, const MaxAdViewPosition& position);
    void showBanner(const std::string& adUnitId);
    void hideBanner(const std::string& adUnitId);
    void destroyBanner(const std::string& adUnitId);
    void createMRec(const std::string& adUnitId);
    void updateMRecPosition(const std::string& adUnitId, double widthFraction, int32_t centerX, int32_t centerY);
    void showMRec(const std::string& adUnitId);
    void hideMRec(const std::string& adUnitId);
    void destroyMRec(const std::string& adUnitId);

    Max();
    ~Max() override;

private:
    // A native call; the answer when the call has one (false otherwise).
    bool callNative(const char* name, nlohmann::json args = nlohmann::json::array());
    void onStatus(rt::Event& e);

    std::shared_ptr<rt::NativeExtension> context_;
    std::shared_ptr<MaxStub> stub_;
    bool isUseStub_ = false;
    rt::ListenerId statusId_ = 0;
};
