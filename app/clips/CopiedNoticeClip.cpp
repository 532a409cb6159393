#include "clips/CopiedNoticeClip.h"

#include "rt/core/runtime.h"

CopiedNoticeClip::CopiedNoticeClip() {
    setName(SYMBOL);
    if (auto* rt = rt::Runtime::current()) rt->assets().populate(*this, SYMBOL);
    setFrameScript(1, [this] {
        stop();
        setVisible(false);
    });
    setFrameScript(2, [this] { setVisible(true); });
    // The state frame 1 leaves, already before the clip's first pass.
    stop();
    setVisible(false);
}

void CopiedNoticeClip::registerClass(rt::AssetLibrary& assets) {
    assets.registerClass(SYMBOL, [] { return std::make_shared<CopiedNoticeClip>(); });
}
