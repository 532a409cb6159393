#pragma once
// The "copied" notice of the transfer dialog: a clip holding the animation `_anim`.
// Frame 1 stops and hides it, frame 2 shows it, so a play from frame 2 runs the
// animation once, wraps to frame 1 and stops there hidden again.
#include "rt/core/assets.h"
#include "rt/core/movie_clip.h"

class CopiedNoticeClip : public rt::MovieClip {
public:
    static constexpr const char* SYMBOL = "CopiedNoticeClip";

    CopiedNoticeClip();
    // Makes the asset library build this class wherever a symbol places the notice.
    static void registerClass(rt::AssetLibrary& assets);
};
