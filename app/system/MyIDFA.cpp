/*
 * Asks for tracking permission and fetches the advertising identifier, keeping the last result in
 * memory. The permission request and the fetch are separate: neither starts the other, and each
 * has one callback slot that a later call overwrites. The lambdas given to the extension and to
 * the timer hold a weak reference to alive_, so an answer that arrives after destruction is
 * dropped before it touches a member.
 */
#include "system/MyIDFA.h"

#include "rt/core/runtime.h"
#include "tessary/utility/Device.h"

MyIDFA::MyIDFA(bool enableDebugLog, IFLoggerPtr logger)
    : SystemBaseClass("MyIDFA", enableDebugLog, std::move(logger)), extension_(PlatformExtensions::tracking()) {
    isSupportedPlatform = extension_->isSupported();
    logInfo("IDFA.VERSION: " + extension_->version());
}

MyIDFA::~MyIDFA() {
    if (_dummyGetIDFATimer) {
        if (rt::Runtime* runtime = rt::Runtime::current()) runtime->timers().clear(_dummyGetIDFATimer);
    }
}

// Stricter than hasIDFA(), which is already true for an empty identifier. The simulated
// "dummy-idfa" passes.
bool MyIDFA::hasValidIDFA() const {
    return _idfa && !_idfa->empty() && *_idfa != "00000000-0000-0000-0000-000000000000";
}

void MyIDFA::requestAuthorisation(std::function<void()> callback) {
    logDebug("requestAuthorisation() @ 開始");
    std::string status = authorisationStatus();
    if (status != TrackingExtension::NOT_DETERMINED) {
        logInfo("requestAuthorisation() @ スキップ: 既に承認可否を選択済み => " + status);
        if (callback) callback();
        return;
    }
    _authorisationCallback = std::move(callback);
    std::weak_ptr<int> alive = alive_;
    // This subscription only logs the new status and then removes itself; the caller's callback is
    // run by the answer to the request below.
    extension_->subscribeStatusChange([this, alive](const std::string& newStatus) {
        if (alive.expired()) return;
        logInfo("requestAuthorisation() @ 承認情報更新。authStatus: " + newStatus);
        extension_->subscribeStatusChange(nullptr);
    });
    extension_->requestAuthorisation([this, alive](const std::string& newStatus) {
        if (alive.expired()) return;
        logInfo("requestAuthorisationCallback() @ 承認完了。authStatus: " + newStatus);
        // The slot is emptied before the call, so a callback that starts another request does not
        // have its new callback wiped afterwards.
        auto cb = std::move(_authorisationCallback);
        _authorisationCallback = nullptr;
        if (cb) cb();
    });
}

void MyIDFA::getIDFA(std::function<void()> callback) {
    _idfaCallback = std::move(callback);
    std::weak_ptr<int> alive = alive_;
    auto answer = [this] {
        auto cb = std::move(_idfaCallback);
        _idfaCallback = nullptr;
        if (cb) cb();
    };
    if (Device::isWindows()) {
        rt::Runtime* runtime = rt::Runtime::current();
        if (!runtime) return;
        // A repeated fetch restarts the 1000 ms wait, so two quick calls give one answer, to the
        // later callback.
        if (_dummyGetIDFATimer) runtime->timers().clear(_dummyGetIDFATimer);
        _dummyGetIDFATimer = runtime->timers().setTimeout(1000, [this, alive, answer] {
            if (alive.expired()) return;
            // Zero means no timer is pending, so neither the destructor nor the next fetch clears
            // an id that has already fired.
            _dummyGetIDFATimer = 0;
            _idfa = "dummy-idfa";
            answer();
        });
        return;
    }
    extension_->fetchIdentifier(
        [this, alive, answer](const std::string& id, bool limited) {
            if (alive.expired()) return;
            _idfa = id;
            logDebug("getIDFA() @ IDFA: " + id);
            logDebug(std::string("getIDFA() @ limitAdTracking: ") + (limited ? "true" : "false"));
            answer();
        },
        [this, alive, answer](const std::string& error) {
            if (alive.expired()) return;
            // A failed fetch also discards an identifier from an earlier one. The callback still
            // runs and carries no result, so the receiver has to look at hasIDFA() to tell the
            // outcomes apart.
            _idfa.reset();
            logError("getIDFA() @ IDFA 取得エラー");
            if (!error.empty()) logError(error);
            answer();
        });
}
