#include "system/MyOptIn.h"

MyOptIn::MyOptIn(std::function<void()> completed) : SystemBaseClass("MyOptIn"), completed_(std::move(completed)) {
    // The consent refresh answers at once on the desktop and nothing needs asking.
    complete();
}

void MyOptIn::call() {
    if (called_ || optInCompleted) return;
    called_ = true;
}

void MyOptIn::onActivate() { SystemBaseClass::onActivate(); }

void MyOptIn::onDeactivate() { SystemBaseClass::onDeactivate(); }

void MyOptIn::complete() {
    if (optInCompleted) return;
    optInCompleted = true;
    if (completed_) completed_();
}
