#include "system/MyNotifications.h"

MyNotifications::MyNotifications() : SystemBaseClass("MyNotifications") { isSupportedPlatform = false; }

void MyNotifications::cancelReservedNotifications() {
    if (!initialized) return;
}

void MyNotifications::dispose() { SystemBaseClass::dispose(); }
