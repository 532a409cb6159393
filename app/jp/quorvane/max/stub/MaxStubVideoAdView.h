#pragma once
// The dummy full-screen video: an opaque screen with its title, the unit id and the
// buttons with which the tester chooses how the video ends. The buttons react to the
// press of the pointer, which the runtime delivers also while the frame rate is 0.
#include <functional>
#include <memory>
#include <string>

#include "rt/core/display.h"
#include "rt/core/text_field.h"

class MaxStubVideoAdView : public rt::Sprite {
public:
    // Called once per show with (rewarded, failed).
    using CloseHandler = std::function<void(bool rewarded, bool failed)>;

    MaxStubVideoAdView(double width, double height);

    void setTitle(const std::string& name);
    void setAdUnitId(const std::string& id);
    void setUseCloseButton();
    void setUseRewardAndCancelButton();
    void setCloseEventCallback(CloseHandler handler) { handler_ = std::move(handler); }
    void dispose();

    std::shared_ptr<rt::TextField> title, unitLine;
    // "×", "閉じる", "最後まで視聴した", "視聴を中断した", "再生失敗した".
    std::shared_ptr<rt::Sprite> button_x, button_close, button_watched, button_cancel, button_failed;

private:
    std::shared_ptr<rt::Sprite> button(const std::string& name, const std::string& label, double w, double h,
                                       double textSize, bool rewarded, bool failed);
    void closeWith(bool rewarded, bool failed);
    double width_, height_;
    CloseHandler handler_;
};
