#pragma once
// The base of the video-loading overlay: shown above its siblings while a video is
// awaited, with a cancel button whose release sets a flag the owner reads each frame.
// A skin registers its background and its cancel button.
#include <cstdint>
#include <string>
#include <vector>

#include "rt/core/movie_clip.h"
#include "tessary/core/BaseClipClass.h"
#include "tessary/core/IFDisposable.h"

class BaseVideoLoading : public BaseClipClass, public IFDisposable {
public:
    static constexpr const char* VERSION = "1.1.0";

    // A skin drawn in code.
    explicit BaseVideoLoading(double x = 320, double y = 560, std::string lang = "ja");
    // A skin drawn by `symbol`, which must hold `requiredNames`.
    BaseVideoLoading(const std::string& symbol, const std::vector<std::string>& requiredNames, double x = 320,
                     double y = 560, std::string lang = "ja");
    ~BaseVideoLoading() override;
    BaseVideoLoading(const BaseVideoLoading&) = delete;
    BaseVideoLoading& operator=(const BaseVideoLoading&) = delete;

    // Raises itself above its siblings, shows, clears the cancel flag, plays its timeline.
    virtual void show();
    // Hides at once and rewinds its timeline to the first frame.
    virtual void close();

    // Tints every visible pixel of the background in `color` and sets its alpha.
    void setBgColor(uint32_t color, double alpha = 0.3);

    const std::string& lang() const { return _lang; }
    bool isCancel() const { return _isCancel; }

    void dispose() override;

protected:
    void setBackground(rt::DisplayObjectPtr bg);
    void setCancelButton(rt::DisplayObjectPtr cancelBtn);

private:
    void unlistenCancel();

    bool _isCancel = false;
    rt::DisplayObjectPtr _cancelButton;
    rt::ListenerId cancelId_ = 0;
    rt::DisplayObjectPtr _bg;
    std::string _lang;
};
