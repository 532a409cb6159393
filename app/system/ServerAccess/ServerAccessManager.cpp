#include "system/ServerAccess/ServerAccessManager.h"

#include "Main.h"
#include "system/MainShori.h"
#include "tessary/utility/Device.h"

ServerAccessManager::ServerAccessManager() : SystemBaseClass("ServerAccessManager") {
    if (main) {
        domain = main->domain;
        appID = main->appID;
    }
    vNo = MainShori::vNo;
    systemCode = Device::isIos() ? 1 : Device::isAndroid() ? 2 : 3;
    userId = getFromDB("System.QVUserId", SaveValue("")).toText();
}

void ServerAccessManager::appLaunchApiRequest(std::function<void()>, std::function<void()> failure, bool, bool) {
    if (domain.empty()) {
        if (failure) failure();
        return;
    }
    // The request itself belongs to the app-API client proper; until it exists the
    // check-in fails as an unreachable server would.
    if (failure) failure();
}
