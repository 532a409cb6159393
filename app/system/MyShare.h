#pragma once
// The share sheet. The desktop build has none, so sharing is unsupported.
#include <string>

#include "system/SystemBaseClass.h"

class MyShare : public SystemBaseClass {
public:
    MyShare();
};
