#pragma once
// Tracking permission and the advertising identifier, through the platform's tracking
// extension. On the desktop build the identifier is simulated: "dummy-idfa" 1 s after a
// fetch. The identifier is written to the log at debug level only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "rt/sys/context.h"
#include "system/PlatformExtensions.h"
#include "system/SystemBaseClass.h"

class MyIDFA : public SystemBaseClass {
public:
    explicit MyIDFA(bool enableDebugLog = false, IFLoggerPtr logger = nullptr);
    ~MyIDFA() override;

    // None before any fetch and after a failed one.
    const std::optional<std::string>& idfa() const { return _idfa; }
    bool hasAuthorisation() const { return authorisationStatus() == TrackingExtension::AUTHORIZED; }
    std::string authorisationStatus() const { return extension_->status(); }
    bool isAuthorisationRequired() const { return authorisationStatus() == TrackingExtension::NOT_DETERMINED; }
    bool hasIDFA() const { return _idfa.has_value(); }
    bool hasValidIDFA() const;

    void requestAuthorisation(std::function<void()> callback);
    void getIDFA(std::function<void()> callback);

private:
    std::shared_ptr<TrackingExtension> extension_;
    std::optional<std::string> _idfa;
    rt::TimerId _dummyGetIDFATimer = 0;
    std::function<void()> _authorisationCallback;
    std::function<void()> _idfaCallback;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
