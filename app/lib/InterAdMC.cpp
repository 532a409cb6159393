/*
 * Builds a two-frame overlay that rests on frame 1 until changeDispType picks a face.
 */
#include "lib/InterAdMC.h"

#include "system/Ad/InterAdType.h"

InterAdMC::InterAdMC() : BaseInterAdMC(CLASS_NAME, requiredNames()) {
    setFrameScript(1, [this] { stop(); });
    gotoAndStop(1);
}

std::shared_ptr<InterAdMC> InterAdMC::create() {
    auto mc = std::make_shared<InterAdMC>();
    mc->setup(mc->requiredChild<rt::DisplayObject>("adDummy"), mc->requiredChild<rt::DisplayObject>("closeButton"));
    return mc;
}

void InterAdMC::changeDispType(const std::string& interAdType) {
    // Any kind other than HOUCHI, even an unknown one, gets frame 1.
    if (interAdType == InterAdType::HOUCHI)
        gotoAndStop(2);
    else
        gotoAndStop(1);
}
