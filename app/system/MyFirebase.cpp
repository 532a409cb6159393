#include "system/MyFirebase.h"

MyFirebase::MyFirebase() : SystemBaseClass("MyFirebase") { isSupportedPlatform = false; }

void MyFirebase::initialize() {
    if (initialized || !isSupportedPlatform) return;
    initialized = true;
}
