#pragma once
// The loading cover drawn for this game.
#include "system/BaseLoading.h"

class Loading : public BaseLoading {
public:
    Loading();
};
