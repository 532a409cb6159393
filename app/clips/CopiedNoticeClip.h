#pragma once
// The "copied" notice of the transfer dialog: a clip holding the animation `_anim`.
// Frame 1 stops and hides it, frame 2 shows it, so a play from frame 2 runs the
// animation once, wraps to frame 1 and stops there hidden again.
#include <string>
#include <vector>

#include "rt/core/symbol_clip.h"

class CopiedNoticeClip : public rt::SymbolClip {
public:
    static constexpr const char* CLASS_NAME = "CopiedNoticeClip";
    static constexpr const char* SYMBOL = "CopiedNoticeClip";
    static std::vector<std::string> requiredNames() { return {"_anim"}; }

    CopiedNoticeClip();
};
