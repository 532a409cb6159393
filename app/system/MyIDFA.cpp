#include "system/MyIDFA.h"

MyIDFA::MyIDFA() : SystemBaseClass("MyIDFA") { isSupportedPlatform = false; }
