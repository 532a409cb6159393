#pragma once
// The client of the maker's app API. It copies the domain, app id, version and system
// code at construction, so it must be built after MainShori::init. The launch check-in
// needs the maker's server: without a configured domain it fails at once, silently,
// and start-up goes on.
#include <functional>
#include <string>

#include "rt/sys/event.h"
#include "system/SystemBaseClass.h"

class ServerAccessManager : public SystemBaseClass, public rt::EventDispatcher {
public:
    ServerAccessManager();

    void appLaunchApiRequest(std::function<void()> success, std::function<void()> failure, bool showConnecting,
                             bool showError);

    std::string domain;
    int appID = 0;
    std::string vNo;
    int systemCode = 3;  // 1 iOS, 2 Android, 3 other
    std::string userId;
};
