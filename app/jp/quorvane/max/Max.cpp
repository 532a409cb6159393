/*
 * Routes ad calls to one of two back ends chosen in setup(): the simulation when stub_ is set,
 * else the native context. Before setup() and after dispose() both are null, so commands do
 * nothing and queries answer false. Events travel the other way: the back end dispatches a status
 * event, and onStatus() turns it into a MaxEvent and dispatches that from this object. With the
 * stub a listener can therefore run before the calling method has returned. The consent, mute and
 * debugger calls have no stub branch and reach the native side only.
 */
#include "jp/quorvane/max/Max.h"

#include <stdexcept>

#include "jp/quorvane/ExtensionVersion.h"
#include "jp/quorvane/max/MaxAdViewPosition.h"
#include "jp/quorvane/max/MaxEvent.h"
#include "jp/quorvane/max/stub/MaxStub.h"
#include "rt/core/runtime.h"
#include "rt/sys/log.h"

namespace {

std::shared_ptr<Max>& shared() {
    // Held in a function so that it is made on first use; dispose() empties it again.
    static std::shared_ptr<Max> instance;
    return instance;
}

std::string manufacturer() {
    auto* rt = rt::Runtime::current();
    // Without a runtime the text is empty, which makes isSupported() false and lets setup() choose
    // the stub.
    return rt ? rt->device().manufacturer : "";
}

bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

Max::Max() = default;
Max::~Max() = default;

Max& Max::service() { return *servicePtr(); }

std::shared_ptr<Max> Max::servicePtr() {
    auto& s = shared();
    if (!s) {
        s = std::make_shared<Max>();
        // Logged when a wrapper is made, so once per shared object and not once per call.
        if (!isSupported()) rt::consoleLine("[Max] Unsupported platform. All calls will be ignored.");
    }
    return s;
}

bool Max::isSupported() {
    std::string m = manufacturer();
    return has(m, "iOS") || has(m, "Android") || has(m, "Windows");
}

std::string Max::extensionVersion() { return quorvane::extensionVersion("[Max] ", EXTENSION_ID); }

void Max::setup(rt::DisplayObjectContainer& stage, double stubRewardedLoadSec, double stubAdScale) {
    // A further call does nothing, even with other arguments, until dispose() has cleared both
    // back ends.
    if (context_ || (isUseStub_ && stub_)) return;
    std::string m = manufacturer();
    // Windows counts as supported in isSupported() but still gets the simulation here.
    if (!has(m, "iOS") && !has(m, "Android")) {
        isUseStub_ = true;
        stub_ = std::make_shared<MaxStub>(stage, stubRewardedLoadSec, stubAdScale);
        // The listener holds a bare `this`, so it must be removed before this object goes;
        // dispose() does that.
        statusId_ = stub_->addEventListener(rt::ev::STATUS, [this](rt::Event& e) { onStatus(e); });
        return;
    }
    auto* rt = rt::Runtime::current();
    auto ext = rt ? rt->natives().find(EXTENSION_ID) : nullptr;
    // Thrown before any member is set, so setup() can be called again afterwards.
    if (!ext) throw std::runtime_error(std::string("the native extension ") + EXTENSION_ID + " is not available");
    context_ = ext;
    statusId_ = context_->addEventListener(rt::ev::STATUS, [this](rt::Event& e) { onStatus(e); });
}

void Max::dispose() {
    if (stub_) {
        // statusId_ was handed out by the back end that setup() chose, so it is given back to that
        // one. The listener goes first, so nothing sent during the teardown reaches onStatus().
        stub_->removeEventListener(statusId_);
        stub_->dispose();
    }
    if (context_) {
        context_->removeEventListener(statusId_);
        context_->dispose();
    }
    stub_.reset();
    context_.reset();
    isUseStub_ = false;
    statusId_ = 0;
    // The next service() makes a new wrapper; holders keep this one alive.
    auto& s = shared();
    // An old wrapper that is disposed again must not drop its successor, hence the comparison. The
    // reset comes last because it can destroy this object when nobody else holds it.
    if (s.get() == this) s.reset();
}

void Max::onStatus(rt::Event& e) {
    // The unchecked cast relies on every STATUS event being a StatusEvent.
    auto& s = static_cast<rt::StatusEvent&>(e);
    // The code becomes the event's type, so an event without one could not be listened for.
    if (s.code.empty()) return;
    MaxEvent me = MaxEvent::fromLevel(s.code, s.level);
    dispatchEvent(me);
}

bool Max::callNative(const char* name, nlohmann::json args) {
    // The full name is built from the id: "IsMuted" becomes "jp.quorvane.Max.IsMuted". context_ is
    // not tested here; callers must do it first.
    nlohmann::json answer = context_->call(std::string(EXTENSION_ID) + "." + name, args);
    // An answer that is no boolean gives false, the same as a real false.
    return answer.is_boolean() && answer.get<bool>();
}

void Max::initializeSdk(bool verbose) {
    if (stub_) stub_->initialize();
    else if (context_) callNative("InitializeSdk", {verbose});
}

bool Max::isInitializedSdk() {
    if (stub_) return stub_->isInitialized();
    return context_ && callNative("IsInitializedSdk");
}

void Max::setHasUserConsent(bool v) {
    // The braces build a JSON array of arguments, here [true] or [false]. Calls without arguments
    // pass the empty default array.
    if (context_) callNative("SetHasUserConsent", {v});
}

void Max::setIsAgeRestrictedUser(bool v) {
    if (context_) callNative("SetIsAgeRestrictedUser", {v});
}

void Max::setDoNotSell(bool v) {
    if (context_) callNative("SetDoNotSell", {v});
}

void Max::setConsentFlowSettings(bool show, const std::string& privacyPolicyUrl, const std::string& termsUrl) {
    if (context_) callNative("SetConsentFlowSettings", {show, privacyPolicyUrl, termsUrl});
}

void Max::setDebugUserGeographyGDPR() {
    if (context_) callNative("SetDebugUserGeographyGDPR");
}

// False with the stub, since context_ stays null there and setMute() has no effect.
bool Max::isMuted() { return context_ && callNative("IsMuted"); }

void Max::setMute(bool v) {
    if (context_) callNative("SetMute", {v});
}

void Max::showMediationDebugger() {
    if (context_) callNative("ShowMediationDebugger");
}

void Max::setCreativeDebuggerEnabled(bool v) {
    if (context_) callNative("SetCreativeDebuggerEnabled", {v});
}

void Max::initInterstitialAd(const std::string& adUnitId) {
    if (stub_) stub_->initInterstitialAd(adUnitId);
    else if (context_) callNative("InitInterstitialAd", {adUnitId});
}

bool Max::isReadyInterstitialAd() {
    if (stub_) return stub_->isReadyInterstitialAd();
    return context_ && callNative("IsReadyInterstitialAd");
}

void Max::loadInterstitialAd() {
    // The stub sends its load event inside this call.
    if (stub_) stub_->loadInterstitialAd();
    else if (context_) callNative("LoadInterstitialAd");
}

bool Max::showInterstitialAd() {
    if (stub_) return stub_->showInterstitialAd();
    return context_ && callNative("ShowInterstitialAd");
}

void Max::initRewardedAd(const std::string& adUnitId) {
    if (stub_) stub_->initRewardedAd(adUnitId);
    else if (context_) callNative("InitRewardedAd", {adUnitId});
}

bool Max::isReadyRewardedAd() {
    if (stub_) return stub_->isReadyRewardedAd();
    return context_ && callNative("IsReadyRewardedAd");
}

void Max::loadRewardedAd() {
    // Unlike the interstitial, the stub's load event comes some frames later, after the delay
    // given to setup().
    if (stub_) stub_->loadRewarded();
    else if (context_) callNative("LoadRewardedAd");
}

bool Max::showRewardedAd() {
    if (stub_) return stub_->showRewardedAd();
    return context_ && callNative("ShowRewardedAd");
}

void Max::createBanner(const std::string& adUnitId, const MaxAdViewPosition& position) {
    // The stub gets the object itself because it compares positions by address; the native side
    // gets the text.
    if (stub_) stub_->createBanner(adUnitId, position);
    else if (context_) callNative("CreateBanner", {adUnitId, position.getPosition()});
}

void Max::showBanner(const std::string& adUnitId) {
    if (stub_) stub_->showBanner(adUnitId);
    else if (context_) callNative("ShowBanner", {adUnitId});
}

void Max::hideBanner(const std::string& adUnitId) {
    if (stub_) stub_->hideBanner(adUnitId);
    else if (context_) callNative("HideBanner", {adUnitId});
}

void Max::destroyBanner(const std::string& adUnitId) {
    if (stub_) stub_->destroyBanner(adUnitId);
    else if (context_) callNative("DestroyBanner", {adUnitId});
}

void Max::createMRec(const std::string& adUnitId) {
    if (stub_) stub_->createMRec(adUnitId);
    else if (context_) callNative("CreateMRec", {adUnitId});
}

void Max::updateMRecPosition(const std::string& adUnitId, double widthFraction, int32_t centerX, int32_t centerY) {
    if (stub_) stub_->updateMRecPosition(adUnitId, widthFraction, centerX, centerY);
    else if (context_) callNative("UpdateMRecPosition", {adUnitId, widthFraction, centerX, centerY});
}

void Max::showMRec(const std::string& adUnitId) {
    if (stub_) stub_->showMRec(adUnitId);
    else if (context_) callNative("ShowMRec", {adUnitId});
}

void Max::hideMRec(const std::string& adUnitId) {
    if (stub_) stub_->hideMRec(adUnitId);
    else if (context_) callNative("HideMRec", {adUnitId});
}

void Max::destroyMRec(const std::string& adUnitId) {
    if (stub_) stub_->destroyMRec(adUnitId);
    else if (context_) callNative("DestroyMRec", {adUnitId});
}
