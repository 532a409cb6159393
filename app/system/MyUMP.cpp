/*
 * Turns the consent extension's events into single callbacks. A request stores its callback,
 * subscribes a pair of listeners and starts the work; the listener that hears the outcome
 * unsubscribes and hands over the answer, while a network failure keeps everything in place and
 * sends the same parameters again after a delay. Both ways of showing a form share one stored
 * callback and one dismissal listener, so a newer call replaces the older one's. Listeners and the
 * retry timer hold a weak reference to alive_, which dispose() drops to silence them.
 */
#include "system/MyUMP.h"

#include <algorithm>

#include "jp/quorvane/ump/ConsentTables.h"
#include "jp/quorvane/ump/UMP.h"
#include "rt/core/runtime.h"
#include "tessary/utility/Device.h"

using namespace ump;

namespace {

std::string errorText(const std::optional<FormError>& e) {
    if (!e) return "ErrorCode: , Message: , OriginalCode: -1";
    return "ErrorCode: " + e->getErrorCode() + ", Message: " + e->getMessage() +
           ", OriginalCode: " + std::to_string(e->getOriginalErrorCode());
}

}  // namespace

// An empty optional means normal operation. A list, even one without entries, switches the next
// update request to its debug settings, and that is what setTestDeviceIds() without an argument
// installs.
std::optional<std::vector<std::string>>& MyUMP::testDeviceIds() {
    static std::optional<std::vector<std::string>> ids;
    return ids;
}

void MyUMP::setTestDeviceIds(std::optional<std::vector<std::string>> ids) { testDeviceIds() = std::move(ids); }

MyUMP::MyUMP(bool enableDebugLog, IFLoggerPtr logger) : SystemBaseClass("MyUMP", enableDebugLog, std::move(logger)) {
    logInfo("UMP.VERSION: " + UMP::VERSION());
}

MyUMP::~MyUMP() { dispose(); }

// The cap levels the wait off and also keeps the shift within int however long the retries go on:
// n = 3 gives 8 x 500 = 4000 ms, while n = 6 and n = 20 both give 64 x 500 = 32000 ms.
int MyUMP::retryDelayMs(int n) { return (1 << std::min(6, n)) * 500; }

std::string MyUMP::consentStatus() const { return ConsentInformation::getInstance().getConsentStatus(); }

// Every known status except REQUIRED counts as obtained, so a user who need not be asked passes
// too. UNKNOWN gives false here and in isConsentRequired(), so neither answer can be had by
// negating the other.
bool MyUMP::isConsentObtained() {
    std::string s = consentStatus();
    if (s == ConsentStatus::UNKNOWN) {
        logWarning("isConsentObtained() @ 同意ステータスが Unknown でした。セットアップが未完了の可能性があります。");
        return false;
    }
    return s != ConsentStatus::REQUIRED;
}

bool MyUMP::isConsentRequired() {
    std::string s = consentStatus();
    if (s == ConsentStatus::UNKNOWN) {
        logWarning("isConsentRequired() @ 同意ステータスが Unknown でした。セットアップが未完了の可能性があります。");
        return false;
    }
    return s == ConsentStatus::REQUIRED;
}

bool MyUMP::canRequestAds() const { return ConsentInformation::getInstance().canRequestAds(); }

bool MyUMP::isPrivacyOptionsRequired() const {
    return ConsentInformation::getInstance().getPrivacyOptionsRequirementStatus() == PrivacyOptionsRequirementStatus::REQUIRED;
}

// ---- the update ----------------------------------------------------------------------

void MyUMP::requestConsentInfoUpdate(std::function<void(bool)> callback) {
    logInfo("requestConsentInfoUpdate() @ セットアップ開始");
    _setupCompletionCallback = std::move(callback);
    if (auto& ids = testDeviceIds()) {
        // Test mode clears the stored consent state before each request, so the form can be gone
        // through again.
        UMP::service()._reset();
        ConsentDebugSettingsBuilder debug;
        debug.setDebugGeography(DebugGeography::DEBUG_GEOGRAPHY_EEA);
        for (const auto& id : *ids) debug.addTestDeviceHashedId(id);
        _requestParams = ConsentRequestParametersBuilder().setConsentDebugSettings(debug.build()).build();
    } else {
        _requestParams = ConsentRequestParametersBuilder().build();
    }
    UMP& u = UMP::service();
    // The listeners test this copy before touching a member, since an event may still reach them
    // after dispose().
    std::weak_ptr<int> alive = alive_;
    unsubscribeUpdate();
    updateOk_ = u.addEventListener(ConsentInformationEvent::CONSENT_INFO_UPDATE_SUCCESS, [this, alive](rt::Event&) {
        if (alive.expired()) return;
        unsubscribeUpdate();
        // The callback is moved out and the member cleared before the call, so it runs once and
        // may itself start a new request without having its new callback wiped.
        auto cb = std::move(_setupCompletionCallback);
        _setupCompletionCallback = nullptr;
        if (cb) cb(true);
    });
    updateNg_ = u.addEventListener(ConsentInformationEvent::CONSENT_INFO_UPDATE_FAILURE, [this, alive](rt::Event& ev) {
        if (alive.expired()) return;
        auto& e = static_cast<ConsentInformationEvent&>(ev);
        logInfo("requestConsentInfoUpdate() @ 同意情報の更新に失敗。" + errorText(e.error));
        std::string code = e.error ? e.error->getErrorCode() : "";
        // The network error has a different code on iOS than on the other platforms.
        bool network = Device::isIos() ? code == RequestErrorCode::NETWORK : code == FormErrorCode::INTERNET_ERROR;
        if (network) {
            // Listeners and callback stay as they are: the retry's outcome arrives through the
            // same two listeners, and the caller hears nothing until the update ends in success or
            // another kind of failure.
            retryConsentInfoUpdate();
            return;
        }
        unsubscribeUpdate();
        auto cb = std::move(_setupCompletionCallback);
        _setupCompletionCallback = nullptr;
        if (cb) cb(false);
    });
    // Sent after subscribing, so that an outcome reported inside the call is heard as well.
    sendUpdate();
}

void MyUMP::sendUpdate() {
    if (_requestParams) ConsentInformation::getInstance().requestConsentInfoUpdate(*_requestParams);
}

void MyUMP::retryConsentInfoUpdate() {
    rt::Runtime* runtime = rt::Runtime::current();
    if (!runtime) return;
    int n = ++_retryCount;
    int delay = retryDelayMs(n);
    logInfo("requestConsentInfoUpdate() @ リトライ待機中... (試行回数:" + std::to_string(n) + ", 遅延:" +
            std::to_string(delay) + "ミリ秒)");
    std::weak_ptr<int> alive = alive_;
    // Keeps at most one retry pending; a second failure during the wait restarts it with the
    // longer delay.
    if (_retryTimer) runtime->timers().clear(_retryTimer);
    _retryTimer = runtime->timers().setTimeout(delay, [this, alive] {
        if (alive.expired()) return;
        _retryTimer = 0;
        sendUpdate();
    });
}

void MyUMP::unsubscribeUpdate() {
    if (!updateOk_ && !updateNg_) return;
    UMP& u = UMP::service();
    if (updateOk_) u.removeEventListener(updateOk_);
    if (updateNg_) u.removeEventListener(updateNg_);
    updateOk_ = updateNg_ = 0;
}

// ---- the form --------------------------------------------------------------------------

void MyUMP::showConsentForm(std::function<void()> callback) {
    _formDismissedCallback = std::move(callback);
    UMP& u = UMP::service();
    std::weak_ptr<int> alive = alive_;
    unsubscribeLoad();
    loadOk_ = u.addEventListener(ConsentFormLoadEvent::CONSENT_FORM_LOAD_SUCCESS, [this, alive](rt::Event& ev) {
        if (alive.expired()) return;
        auto form = static_cast<ConsentFormLoadEvent&>(ev).consentForm;
        unsubscribeLoad();
        if (!ConsentInformation::getInstance().isConsentFormAvailable()) {
            logError("consentFormLoadSuccessHandler() @ 同意フォーム利用不可");
            answerForm();
            return;
        }
        unsubscribeDismiss();
        dismissed_ = UMP::service().addEventListener(UserMessagingPlatformEvent::CONSENT_FORM_DISMISSED,
                                                     [this, alive](rt::Event& d) {
                                                         if (alive.expired()) return;
                                                         auto& e = static_cast<ConsentFormEvent&>(d);
                                                         // A display error is only logged; the caller is
                                                         // answered just as after a normal dismissal.
                                                         if (e.error)
                                                             logError("consentFormDismissedHandler() @ 同意フォームの表示エラー。\n" +
                                                                      errorText(e.error));
                                                         unsubscribeDismiss();
                                                         answerForm();
                                                     });
        if (form) form->show();
        else ConsentForm().show();
    });
    loadNg_ = u.addEventListener(ConsentFormLoadEvent::CONSENT_FORM_LOAD_FAILURE, [this, alive](rt::Event& ev) {
        if (alive.expired()) return;
        logInfo("consentFormLoadFailureHandler() @ 同意フォームのロード失敗。\n" +
                errorText(static_cast<ConsentFormLoadEvent&>(ev).error));
        unsubscribeLoad();
        answerForm();
    });
    u.loadConsentForm();
}

// Leaves loading and the decision whether to show to the service, and answers on the dismissal
// event alone, without looking at its error.
void MyUMP::loadAndShowConsentFormIfRequired(std::function<void()> callback) {
    _formDismissedCallback = std::move(callback);
    std::weak_ptr<int> alive = alive_;
    unsubscribeDismiss();
    dismissed_ = UMP::service().addEventListener(UserMessagingPlatformEvent::CONSENT_FORM_DISMISSED, [this, alive](rt::Event&) {
        if (alive.expired()) return;
        unsubscribeDismiss();
        answerForm();
    });
    UMP::service().loadAndShowConsentFormIfRequired();
}

// Empties the member before calling, so a second event finds nothing to answer and the callback
// may open another form.
void MyUMP::answerForm() {
    auto cb = std::move(_formDismissedCallback);
    _formDismissedCallback = nullptr;
    if (cb) cb();
}

void MyUMP::unsubscribeLoad() {
    if (!loadOk_ && !loadNg_) return;
    UMP& u = UMP::service();
    if (loadOk_) u.removeEventListener(loadOk_);
    if (loadNg_) u.removeEventListener(loadNg_);
    loadOk_ = loadNg_ = 0;
}

void MyUMP::unsubscribeDismiss() {
    if (dismissed_) UMP::service().removeEventListener(dismissed_);
    dismissed_ = 0;
}

void MyUMP::resetConsentStatus() { UMP::service()._reset(); }

// Callbacks still waiting are not called.
void MyUMP::dispose() {
    if (isDisposed) return;
    unsubscribeUpdate();
    unsubscribeLoad();
    unsubscribeDismiss();
    if (_retryTimer) {
        // The runtime may already be gone when the destructor gets here; then only the stored id
        // is cleared.
        if (rt::Runtime* runtime = rt::Runtime::current()) runtime->timers().clear(_retryTimer);
        _retryTimer = 0;
    }
    alive_.reset();
    _requestParams.reset();
    SystemBaseClass::dispose();
}
