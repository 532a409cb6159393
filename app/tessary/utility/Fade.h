#pragma once
// Frame-counted alpha fades with the quadratic ease-out. A fade of D steps sets the
// alpha on steps 1 to D, reaching its end on step D, and calls back on step D + 1.
#include <cstdint>
#include <memory>
#include <vector>

#include "rt/core/display.h"
#include "tessary/core/BaseClass.h"
#include "tessary/core/IFDisposable.h"
#include "tessary/utility/FrameTick.h"
#include "tessary/utility/FadeProcess.h"

class Fade : public BaseClass, public IFDisposable {
public:
    static constexpr const char* VERSION = "1.0.1";

    explicit Fade(bool standalone = true, bool debugLog = false);
    Fade(const Fade&) = delete;
    Fade& operator=(const Fade&) = delete;

    // Both return the fade's id, or 0 for a duration of 0 (done at once) and on a
    // disposed Fade (which does nothing).
    uint32_t fadeIn(const rt::DisplayObjectPtr& object, uint32_t duration = 10, double startAlpha = 0,
                    double endAlpha = 1, FadeProcess::Callback callback = nullptr);
    uint32_t fadeOut(const rt::DisplayObjectPtr& object, uint32_t duration = 10, double startAlpha = 1,
                     double endAlpha = 0, FadeProcess::Callback callback = nullptr);
    void playLoop();
    void dispose() override;

    bool isDisposed() const { return disposed_; }
    size_t fadeCount() const { return fades_.size(); }

private:
    uint32_t start(bool fadeOut, const rt::DisplayObjectPtr& object, uint32_t duration, double startAlpha,
                   double endAlpha, FadeProcess::Callback callback);

    std::unique_ptr<FrameTick> ticker_;
    std::vector<std::unique_ptr<FadeProcess>> fades_;
    std::vector<size_t> removeIndexes_;
    bool disposed_ = false;
    bool stepping_ = false;
    // Scratch of the step, kept in fields so that a step allocates nothing.
    size_t loopIndex_ = 0;
    FadeProcess* currentFade_ = nullptr;
    double scratchU_ = 0;
};
