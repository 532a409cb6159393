/*
 * Switches a decoration between playing, resting on its last frame and hidden; hide changes only
 * visibility, so a playing timeline is not stopped by it.
 */
#include "src/select/BackDecorationBase.h"

#include "tessary/utility/McUtil.h"

BackDecorationBase::BackDecorationBase(const std::string& symbol, const std::vector<std::string>& requiredNames)
    : rt::SymbolClip(symbol, requiredNames) {
    McUtil::disableTap(this);
    McUtil::stopAllMovieClips(*this);
}

void BackDecorationBase::startAnim() {
    setVisible(true);
    gotoAndPlay(ANIM_START);
}

void BackDecorationBase::endAnim() { gotoAndStop(totalFrames()); }

void BackDecorationBase::hide() { setVisible(false); }
