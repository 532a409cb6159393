/*
 * Builds the dummy MREC once, in its constructor: an outlined translucent box with two centred
 * lines of text, sized by the scaled dimensions, while its display name keeps the unscaled ones.
 */
#include "jp/quorvane/max/stub/MaxStubAdView.h"

#include "jp/quorvane/max/stub/MaxStubViews.h"

MaxStubAdView::MaxStubAdView(const std::string& name, const std::string& adUnitId, int width, int height,
                             double adScale)
    : width_(width), height_(height), adScale_(adScale) {
    setName("Max_" + std::to_string(width) + "x" + std::to_string(height));
    double w = adWidth(), h = adHeight();
    auto box = std::make_shared<rt::Shape>();
    box->graphics().beginFill(0x000000, 0.5);
    box->graphics().drawRect(0, 0, w, h);
    box->graphics().endFill();
    box->graphics().lineStyle(2, 0xFFFFFF);
    box->graphics().drawOutline(0, 0, w, h);
    addChild(box);
    auto title = maxstub::text(maxstub::sizedTitle(name, adWidth(), adHeight()), 16, 0xFFFFFF, w);
    // The lines leave 4 pixels between them: at height 500 the title ends at 248 and the unit id
    // starts at 252.
    title->setPosition(0, h / 2 - 2 - title->fieldHeight());
    addChild(title);
    auto unit = maxstub::text("AdUnitId: " + adUnitId, 16, 0xFFFFFF, w);
    unit->setPosition(0, h / 2 + 2);
    addChild(unit);
}
