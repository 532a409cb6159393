#pragma once
// Install attribution. Unsupported on the desktop build (it is iOS and Android only).
#include <string>

#include "system/SystemBaseClass.h"

class MyTenjin : public SystemBaseClass {
public:
    MyTenjin();
    void updatePostbackConversionValue();
    void setOptInOut(bool optIn);
    void onActivate() override;
    void onDeactivate() override;
};
