#pragma once
// The advertising identifier. Unsupported on the desktop build: it stays empty.
#include <string>

#include "system/SystemBaseClass.h"

class MyIDFA : public SystemBaseClass {
public:
    MyIDFA();
    std::string idfa;
};
