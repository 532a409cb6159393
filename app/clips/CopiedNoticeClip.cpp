#include "clips/CopiedNoticeClip.h"


CopiedNoticeClip::CopiedNoticeClip() : rt::SymbolClip(SYMBOL, requiredNames()) {
    setFrameScript(1, [this] {
        stop();
        setVisible(false);
    });
    setFrameScript(2, [this] { setVisible(true); });
    // The state frame 1 leaves, already before the clip's first pass.
    stop();
    setVisible(false);
}
