#include "system/MyPushNotifications.h"

MyPushNotifications::MyPushNotifications() : SystemBaseClass("MyPushNotifications") { isSupportedPlatform = false; }

void MyPushNotifications::initialize() {
    if (!isSupportedPlatform) return;
    initialized = true;
}

void MyPushNotifications::checkAuthStatusUpdate() {}
