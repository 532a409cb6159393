#pragma once
// Push notifications. Unsupported on the desktop build.
#include <string>

#include "system/SystemBaseClass.h"

class MyPushNotifications : public SystemBaseClass {
public:
    MyPushNotifications();
    void initialize();
    void checkAuthStatusUpdate();
    bool initialized = false;
};
