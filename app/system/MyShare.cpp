#include "system/MyShare.h"

MyShare::MyShare() : SystemBaseClass("MyShare") { isSupportedPlatform = false; }
