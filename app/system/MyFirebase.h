#pragma once
// Firebase analytics. Unsupported on the desktop build.
#include <string>

#include "system/SystemBaseClass.h"

class MyFirebase : public SystemBaseClass {
public:
    MyFirebase();
    void initialize();
    bool initialized = false;
};
