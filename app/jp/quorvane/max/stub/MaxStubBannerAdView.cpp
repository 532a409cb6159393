/*
 * Draws a dummy banner and moves its inner part between three layouts. A timer event picks a
 * layout at random and a pointer release picks the next in order; both write layout_ and then call
 * refresh(), which turns it into a scale and a position. The constructor does not start the timer;
 * startAutoRefresh() does.
 */
#include "jp/quorvane/max/stub/MaxStubBannerAdView.h"

#include "jp/quorvane/max/stub/MaxStubViews.h"
#include "tessary/utility/Random.h"

namespace {
struct Layout {
    double scale;
    int across;  // 0 left edge, 1 centred
    int down;    // 0 top edge, 1 bottom edge
};
// Indexed by layout_, so the range of the random pick and the modulus of the tap must match the
// number of rows.
constexpr Layout kLayouts[3] = {{1, 0, 0}, {0.7, 1, 0}, {0.7, 1, 1}};
}  // namespace

MaxStubBannerAdView::MaxStubBannerAdView(const std::string& name, const std::string& adUnitId, double adScale,
                                         int refreshIntervalSec)
    : adScale_(adScale), intervalSec_(refreshIntervalSec), inner_(std::make_shared<rt::Sprite>()),
      timer_(std::make_shared<rt::Timer>(int64_t(refreshIntervalSec) * 1000)) {
    setName("Max_320x50");
    double w = adWidth(), h = adHeight();
    auto strip = std::make_shared<rt::Shape>();
    strip->graphics().beginFill(0x000000, 0.5);
    strip->graphics().drawRect(0, 0, w, h);
    strip->graphics().endFill();
    addChild(strip);

    inner_->setName("inner");
    auto face = std::make_shared<rt::Shape>();
    face->graphics().beginFill(0x2E7D32);
    face->graphics().drawRect(0, 0, w, h);
    face->graphics().endFill();
    face->graphics().lineStyle(2, 0xFFFFFF);
    face->graphics().drawOutline(0, 0, w, h);
    inner_->addChild(face);
    auto title = maxstub::text(maxstub::sizedTitle(name, adWidth(), adHeight()), 20, 0xFFFFFF, w);
    title->setPosition(0, h / 2 - title->fieldHeight());
    inner_->addChild(title);
    auto unit = maxstub::text("AdUnitId: " + adUnitId, 20, 0xFFFFFF, w);
    unit->setPosition(0, h / 2);
    inner_->addChild(unit);
    addChild(inner_);
    refresh();

    tickId_ = timer_->addEventListener(rt::ev::TIMER, [this](rt::Event&) {
        // The pick can repeat the current layout, in which case nothing moves on this tick.
        layout_ = Random::range(0, 2);
        refresh();
    });
    tapId_ = inner_->addEventListener(rt::ev::MOUSE_UP, [this](rt::Event&) {
        // With the timer stopped, no random pick replaces the layout the tester has tapped to.
        stopAutoRefresh();
        layout_ = (layout_ + 1) % 3;
        refresh();
    });
}

MaxStubBannerAdView::~MaxStubBannerAdView() { timer_->stop(); }

void MaxStubBannerAdView::refresh() {
    const Layout& l = kLayouts[layout_];
    inner_->setScale(l.scale);
    double w = adWidth(), h = adHeight();
    // At scale 2 the strip is 640x100; layout 2 shrinks the inner banner to 448x70 and places it
    // at x 96, y 30.
    inner_->setPosition(l.across ? (w - w * l.scale) / 2 : 0, l.down ? h - h * l.scale : 0);
}

void MaxStubBannerAdView::startAutoRefresh() {
    timer_->reset();
    timer_->start();
}

void MaxStubBannerAdView::stopAutoRefresh() { timer_->stop(); }

void MaxStubBannerAdView::setAutoRefreshInterval(int sec) {
    intervalSec_ = sec;
    // Widened to 64 bits before the multiplication, so a long interval in seconds does not
    // overflow int as milliseconds.
    timer_->setDelay(int64_t(sec) * 1000);
}

void MaxStubBannerAdView::dispose() {
    timer_->stop();
    timer_->removeEventListener(tickId_);
    inner_->removeEventListener(tapId_);
    removeChildren();
}
