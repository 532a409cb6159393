#pragma once
// The consent service. On the desktop build consent is not required and ads may be requested.
#include <string>

#include "system/SystemBaseClass.h"

class MyUMP : public SystemBaseClass {
public:
    MyUMP();
    bool isConsentObtained = true;
    bool canRequestAds = true;
};
