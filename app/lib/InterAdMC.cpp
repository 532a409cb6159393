#include "lib/InterAdMC.h"

#include <stdexcept>

#include "rt/core/runtime.h"
#include "system/Ad/InterAdType.h"

InterAdMC::InterAdMC() {
    if (auto* rt = rt::Runtime::current()) rt->assets().populate(*this, "InterAdMC");
    setFrameScript(1, [this] { stop(); });
    gotoAndStop(1);
    if (!getChildByName("adDummy") || !getChildByName("closeButton"))
        throw std::logic_error("InterAdMC: the drawn clip lacks adDummy or closeButton");
}

std::shared_ptr<InterAdMC> InterAdMC::create() {
    auto mc = std::make_shared<InterAdMC>();
    mc->setup(mc->getChildByName("adDummy"), mc->getChildByName("closeButton"));
    return mc;
}

void InterAdMC::changeDispType(const std::string& interAdType) {
    if (interAdType == InterAdType::HOUCHI)
        gotoAndStop(2);
    else
        gotoAndStop(1);
}
