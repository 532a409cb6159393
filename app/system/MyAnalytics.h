#pragma once
// Event analytics to the maker's event API.
#include <string>

#include "system/SystemBaseClass.h"

class MyAnalytics : public SystemBaseClass {
public:
    MyAnalytics();
    void onActivate() override;
    void onDeactivate() override;
};
