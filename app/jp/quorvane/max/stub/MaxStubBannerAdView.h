#pragma once
// The dummy banner: a half-transparent black strip of the ad size holding an inner
// banner with a title and the unit id. While shown it moves the inner banner to one
// of three layouts at random every refresh interval; a tap on it stops the timer and
// steps to the next layout in order.
#include <memory>
#include <string>

#include "rt/core/display.h"
#include "rt/sys/context.h"

class MaxStubBannerAdView : public rt::Sprite {
public:
    static constexpr int BANNER_WIDTH = 320;
    static constexpr int BANNER_HEIGHT = 50;

    MaxStubBannerAdView(const std::string& name, const std::string& adUnitId, double adScale = 2,
                        int refreshIntervalSec = 15);
    ~MaxStubBannerAdView() override;

    double adScale() const { return adScale_; }
    int adWidth() const { return int(BANNER_WIDTH * adScale_); }
    int adHeight() const { return int(BANNER_HEIGHT * adScale_); }

    // Applies the current layout to the inner banner.
    void refresh();
    void startAutoRefresh();
    void stopAutoRefresh();
    bool isAutoRefreshing() const { return timer_->running(); }
    int getAutoRefreshInterval() const { return intervalSec_; }
    void setAutoRefreshInterval(int sec);
    // 0, 1 or 2.
    int layout() const { return layout_; }
    const std::shared_ptr<rt::Sprite>& inner() const { return inner_; }
    void dispose();

private:
    double adScale_;
    int intervalSec_;
    int layout_ = 1;
    std::shared_ptr<rt::Sprite> inner_;
    std::shared_ptr<rt::Timer> timer_;
    rt::ListenerId tickId_ = 0, tapId_ = 0;
};
