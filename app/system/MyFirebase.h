#pragma once
// Firebase analytics: started once the opt-in chain has completed, it logs the revenue of
// every paid advertisement impression. It talks to Firebase through the platform's
// extension (PlatformExtensions::firebase()); the desktop's is unsupported, so there an
// impression only writes a debug line.
#include <memory>
#include <string>

#include "system/PlatformExtensions.h"
#include "system/SystemBaseClass.h"

class MyFirebase : public SystemBaseClass {
public:
    explicit MyFirebase(bool enableDebugLog = false);
    // Once per process; a failed start leaves it uninitialised, so a later call tries again.
    void initialize();
    void logAdImpression(const std::string& adUnitId, const std::string& adFormat, const std::string& adNetworkName,
                         double revenue, const std::string& adPlatform = "AppLovin", const std::string& currency = "USD");
    bool isInitialized = false;

private:
    std::shared_ptr<FirebaseExtension> extension_;
};
