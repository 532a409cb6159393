#include "system/MyAnalytics.h"

MyAnalytics::MyAnalytics() : SystemBaseClass("MyAnalytics") {}

void MyAnalytics::onActivate() { SystemBaseClass::onActivate(); }

void MyAnalytics::onDeactivate() { SystemBaseClass::onDeactivate(); }
