#pragma once
// Local notifications. Nothing initialises the service, so cancelling does nothing.
#include <string>

#include "system/SystemBaseClass.h"

class MyNotifications : public SystemBaseClass {
public:
    MyNotifications();
    void cancelReservedNotifications();
    void dispose() override;
    bool initialized = false;
};
