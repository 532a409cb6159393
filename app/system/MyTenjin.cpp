#include "system/MyTenjin.h"

MyTenjin::MyTenjin() : SystemBaseClass("MyTenjin") { isSupportedPlatform = false; }

void MyTenjin::updatePostbackConversionValue() {}

void MyTenjin::setOptInOut(bool) {}

void MyTenjin::onActivate() { SystemBaseClass::onActivate(); }

void MyTenjin::onDeactivate() { SystemBaseClass::onDeactivate(); }
