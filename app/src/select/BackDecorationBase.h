#pragma once
// A drawn decoration behind the tiles of a select page. It takes no taps and rests
// with every clip inside it stopped until it is started from "ANIM_START".
#include <string>
#include <vector>

#include "rt/core/symbol_clip.h"

class BackDecorationBase : public rt::SymbolClip {
public:
    static constexpr const char* ANIM_START = "ANIM_START";

    explicit BackDecorationBase(const std::string& symbol, const std::vector<std::string>& requiredNames = {});

    void startAnim();
    // Jumps to the last frame and rests there.
    void endAnim();
    void hide();
    bool isAnim() const { return isPlaying(); }
};
