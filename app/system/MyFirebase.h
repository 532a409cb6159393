#pragma once
// Firebase analytics: started once the opt-in chain has completed, it logs the revenue of
// every paid advertisement impression. Not supported on the desktop build, where an
// impression only writes a debug line.
#include <string>

#include "system/SystemBaseClass.h"

class MyFirebase : public SystemBaseClass {
public:
    explicit MyFirebase(bool enableDebugLog = false);
    void initialize();
    void logAdImpression(const std::string& adUnitId, const std::string& adFormat, const std::string& adNetworkName,
                         double revenue, const std::string& adPlatform = "AppLovin", const std::string& currency = "USD");
    bool isInitialized = false;
};
