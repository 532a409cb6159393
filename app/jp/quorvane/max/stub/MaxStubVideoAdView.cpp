/*
 * Builds the dummy video screen and reports how the tester ended it. Each button carries a fixed
 * pair of rewarded and failed flags, and a press passes them through closeWith() to the handler
 * set by setCloseEventCallback(). A press does not hide or remove the view; that is left to the
 * handler. Because closeWith() uses the handler up, a new one must be set for each show.
 */
#include "jp/quorvane/max/stub/MaxStubVideoAdView.h"

#include "jp/quorvane/max/stub/MaxStubViews.h"

MaxStubVideoAdView::MaxStubVideoAdView(double width, double height) : width_(width), height_(height) {
    setName("Max_VideoAd");
    auto bg = std::make_shared<rt::Shape>();
    bg->graphics().beginFill(0x101828);
    bg->graphics().drawRect(0, 0, width, height);
    bg->graphics().endFill();
    addChild(bg);
    // Everything hangs from the middle of the screen.
    double mid = height / 2;
    unitLine = maxstub::text("AdUnitId: xxxxx", 20, 0xFFFFFF, width);
    unitLine->setPosition(0, mid - 100);
    title = maxstub::text("xxxxx (VideoAd)", 20, 0xFFFFFF, width);
    title->setPosition(0, mid - 100 - title->fieldHeight());
    addChild(title);
    addChild(unitLine);

    button_x = button("button_x", "×", 50, 50, 40, false, false);
    button_x->setPosition(width - 20 - 50, 20);
    button_close = button("button_close", "閉じる", 250, 50, 26, false, false);
    button_close->setPosition((width - 250) / 2, mid + 50);
    // The only button that reports rewarded as true.
    button_watched = button("button_watched", "最後まで視聴した", 250, 50, 26, true, false);
    button_watched->setPosition(width / 2 - 10 - 250, mid + 50);
    button_cancel = button("button_cancel", "視聴を中断した", 250, 50, 26, false, false);
    // The pair leaves 20 pixels around the centre: at width 640 the watched button spans 60 to 310
    // and this one 330 to 580.
    button_cancel->setPosition(width / 2 + 10, mid + 50);
    button_failed = button("button_failed", "再生失敗した", 250, 50, 26, false, true);
    button_failed->setPosition((width - 250) / 2, mid + 50 + 50 + 50);
    setUseCloseButton();
}

std::shared_ptr<rt::Sprite> MaxStubVideoAdView::button(const std::string& name, const std::string& label, double w,
                                                       double h, double textSize, bool rewarded, bool failed) {
    auto b = std::make_shared<rt::Sprite>();
    b->setName(name);
    auto face = std::make_shared<rt::Shape>();
    face->graphics().beginFill(0xFFFFFF);
    face->graphics().drawRect(0, 0, w, h);
    face->graphics().endFill();
    face->graphics().lineStyle(2, 0x3366CC);
    face->graphics().drawOutline(0, 0, w, h);
    b->addChild(face);
    auto t = maxstub::text(label, textSize, 0x222222, w);
    t->setPosition(0, (h - t->fieldHeight()) / 2);
    b->addChild(t);
    // The flags are captured by value, so closeWith() need not find out which button was pressed.
    // The bare this means the button must not be pressed after the view is gone.
    b->addEventListener(rt::ev::MOUSE_DOWN, [this, rewarded, failed](rt::Event&) { closeWith(rewarded, failed); });
    addChild(b);
    return b;
}

void MaxStubVideoAdView::closeWith(bool rewarded, bool failed) {
    // Once per show: the handler is dropped before it runs.
    CloseHandler h = std::move(handler_);
    // A moved-from std::function has an unspecified value, so it is cleared explicitly; a second
    // press then finds no handler. Clearing before the call also lets the handler set its
    // successor without losing it.
    handler_ = nullptr;
    if (h) h(rewarded, failed);
}

void MaxStubVideoAdView::setTitle(const std::string& name) { title->setText(name + " (VideoAd)"); }

void MaxStubVideoAdView::setAdUnitId(const std::string& id) { unitLine->setText("AdUnitId: " + id); }

// Switches only the three middle buttons; the × and the failure button stay visible in both modes.
void MaxStubVideoAdView::setUseCloseButton() {
    button_close->setVisible(true);
    button_watched->setVisible(false);
    button_cancel->setVisible(false);
}

void MaxStubVideoAdView::setUseRewardAndCancelButton() {
    button_close->setVisible(false);
    button_watched->setVisible(true);
    button_cancel->setVisible(true);
}

void MaxStubVideoAdView::dispose() {
    // Dropped along with the buttons, so a press that still arrives afterwards reports nothing.
    handler_ = nullptr;
    removeChildren();
}
