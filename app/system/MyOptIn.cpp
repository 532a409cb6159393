/*
 * Works through the opt-in questions as a queue. Once the consent refresh has answered,
 * setupRequiredOptIn() fills _optInChain, and call() opens the gate, _canCallNextOptIn.
 * callNextOptIn() then takes one step at a time, and each step's answer leads back to it until the
 * queue is empty. The services are reached through MainShori::instance, which must be set, with
 * its push, identifier and consent objects, before the constructor runs, because the constructor
 * already starts the refresh.
 */
#include "system/MyOptIn.h"

#include "system/MainShori.h"
#include "system/MyIDFA.h"
#include "system/MyPushNotifications.h"
#include "system/MyUMP.h"
#include "tessary/utility/Device.h"

namespace {

MainShori& shori() { return *MainShori::instance; }

}  // namespace

MyOptIn::MyOptIn(std::function<void()> completionCallback, bool enableDebugLog, IFLoggerPtr logger)
    : SystemBaseClass("MyOptIn", enableDebugLog, std::move(logger)), _completionCallback(std::move(completionCallback)) {
    setupUMP();
}

bool MyOptIn::hasAuthorisationPush() const { return shori().pushNotification->hasAuthorisation(); }
bool MyOptIn::isRequiredOptInPush() const { return shori().pushNotification->isAuthorisationRequired(); }
bool MyOptIn::hasAuthorisationIDFA() const { return shori().idfa->hasAuthorisation(); }
bool MyOptIn::isRequiredOptInIDFA() const { return shori().idfa->isAuthorisationRequired(); }
bool MyOptIn::isRequiredOptInUMP() const { return shori().ump->isConsentRequired(); }

void MyOptIn::setupUMP() {
    if (Device::isWindows()) {
        setupUMPCompletionCallback(true);
        return;
    }
    shori().ump->requestConsentInfoUpdate([this](bool success) { setupUMPCompletionCallback(success); });
}

// A failed refresh is recorded but does not stop the flow. If call() came first, the chain was
// already built then, so the late answer only reports completion and does not queue the steps a
// second time.
void MyOptIn::setupUMPCompletionCallback(bool success) {
    _isUmpSetupCompleted = success;
    logInfo(std::string("setupUMPCompletionCallback() @ UMP セットアップ結果: ") + (success ? "true" : "false"));
    if (_isAlreadyCalledOptInFlow) {
        if (_completionCallback) _completionCallback();
        return;
    }
    setupRequiredOptIn();
}

void MyOptIn::setupRequiredOptIn() {
    // getIDFARequest() may answer at once and re-enter callNextOptIn(); the block keeps that from
    // taking a half-filled chain for a finished one.
    _blockNextOptIn = true;
    if (hasAuthorisationPush()) registerPush();
    if (!isRequiredOptInIDFA()) getIDFARequest();
    if (isRequiredOptInPush()) _optInChain.push_back(Step::Push);
    if (isRequiredOptInIDFA()) _optInChain.push_back(Step::IDFA);
    if (isRequiredOptInUMP()) _optInChain.push_back(Step::UMP);
    _isAlreadySetupRequiredOptIn = true;
    _blockNextOptIn = false;
    // With nothing to ask, the flow completes right here without call(). With push still open, for
    // example, the chain is [Push], the gate stays shut and the step waits for call().
    _canCallNextOptIn = _optInChain.empty();
    callNextOptIn();
}

void MyOptIn::call() {
    if (_isAlreadyCalledOptInFlow) {
        logInfo("call() @ スキップ: 既にオプトインフローを開始済み");
        return;
    }
    if (_optInCompleted) {
        logInfo("call() @ スキップ: オプトイン完了済み");
        return;
    }
    logInfo("call() @ オプトイン開始");
    if (!_isAlreadySetupRequiredOptIn) {
        setupRequiredOptIn();
        // The second pass finds the chain built. If it was empty, setupRequiredOptIn() has already
        // completed the flow and this pass stops at the _optInCompleted test; otherwise it opens
        // the gate.
        call();
        return;
    }
    _isAlreadyCalledOptInFlow = true;
    _canCallNextOptIn = true;
    callNextOptIn();
}

void MyOptIn::callNextOptIn() {
    if (_blockNextOptIn || !_canCallNextOptIn) return;
    if (_optInChain.empty()) {
        if (_completionCallback) _completionCallback();
        _optInCompleted = true;
        return;
    }
    Step step = _optInChain.front();
    _optInChain.pop_front();
    if (!isActive) {
        // The step has already left the chain, so it is parked here and onActivate() runs it
        // directly.
        _waitingOptIn = step;
        return;
    }
    runStep(step);
}

void MyOptIn::runStep(Step step) {
    switch (step) {
    case Step::Push: return optInPush();
    case Step::IDFA: return optInIDFA();
    case Step::UMP: return optInUMP();
    }
}

void MyOptIn::onActivate() {
    SystemBaseClass::onActivate();
    if (!_waitingOptIn) return;
    Step step = *_waitingOptIn;
    _waitingOptIn.reset();
    runStep(step);
}

void MyOptIn::onDeactivate() { SystemBaseClass::onDeactivate(); }

void MyOptIn::optInPush() {
    logInfo("optInPush() @ プッシュ通知オプトイン開始");
    // Registered whatever the answer: a refused permission still gets a token for
    // silent pushes.
    shori().pushNotification->requestAuthorisation([this] {
        // The next question does not wait for the registration, whose own callback only logs.
        callNextOptIn();
        registerPush();
    });
}

void MyOptIn::optInIDFA() {
    logInfo("optInIDFA() @ IDFA オプトイン開始");
    // The chain moves on only when the identifier fetch that follows the answer has ended, whether
    // it succeeded or failed.
    shori().idfa->requestAuthorisation([this] { getIDFARequest(); });
}

void MyOptIn::optInUMP() {
    logInfo("optInUMP() @ UMP オプトイン開始");
    // Both conditions are read again now, because the tracking answer may have been given since
    // the chain was built.
    bool auth = hasAuthorisationIDFA();
    bool required = isRequiredOptInUMP();
    if (!auth || !required) {
        logInfo(std::string("optInUMP() @ スキップ: 同意確認が不要 (IDFA Auth: ") + (auth ? "true" : "false") +
                ", UMP Required: " + (required ? "true" : "false") + ")");
        callNextOptIn();
        return;
    }
    shori().ump->showConsentForm([this] { callNextOptIn(); });
}

void MyOptIn::registerPush() {
    shori().pushNotification->register_([this] { logInfo("registerPush @ プッシュ通知サービス登録完了"); });
}

void MyOptIn::getIDFARequest() {
    shori().idfa->getIDFA([this] { callNextOptIn(); });
}
