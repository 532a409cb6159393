#pragma once
// The opt-in chain: after the consent information was refreshed, only the questions still
// open, in the order push permission, tracking permission, consent form (the form only
// once tracking is authorised). Nothing is asked before call(), which the title screen
// and the scene controller make; a step that comes due while the app is in the background
// waits for its return. The completion callback runs whenever the chain is found empty
// while it may advance, so it may run more than once (the identifier fetch and a late
// consent answer run it again); every receiver tolerates repeats.
#include <deque>
#include <functional>
#include <optional>

#include "system/SystemBaseClass.h"

class MyOptIn : public SystemBaseClass {
public:
    enum class Step { Push, IDFA, UMP };

    explicit MyOptIn(std::function<void()> completionCallback, bool enableDebugLog = false, IFLoggerPtr logger = nullptr);
    void call();
    void onActivate() override;
    void onDeactivate() override;

    bool optInCompleted() const { return _optInCompleted; }
    bool hasAuthorisationPush() const;
    bool isRequiredOptInPush() const;
    bool hasAuthorisationIDFA() const;
    bool isRequiredOptInIDFA() const;
    bool isRequiredOptInUMP() const;
    bool isUmpSetupCompleted() const { return _isUmpSetupCompleted; }
    size_t chainLength() const { return _optInChain.size(); }
    // Sets the completed mark alone (lifecycle tests).
    void setCompletedForTest(bool completed) { _optInCompleted = completed; }

private:
    void setupUMP();
    void setupUMPCompletionCallback(bool success);
    void setupRequiredOptIn();
    void callNextOptIn();
    void runStep(Step step);
    void optInPush();
    void optInIDFA();
    void optInUMP();
    void registerPush();
    void getIDFARequest();

    bool _isAlreadyCalledOptInFlow = false;
    bool _isAlreadySetupRequiredOptIn = false;
    bool _optInCompleted = false;
    std::optional<Step> _waitingOptIn;
    bool _blockNextOptIn = false;
    bool _canCallNextOptIn = false;
    bool _isUmpSetupCompleted = false;
    std::function<void()> _completionCallback;
    std::deque<Step> _optInChain;
};
