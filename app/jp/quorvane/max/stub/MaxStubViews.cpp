/*
 * Makes the text fields of the dummy views with one font, alignment and height rule, and formats
 * titles that carry a size.
 */
#include "jp/quorvane/max/stub/MaxStubViews.h"

#include <cmath>

#include "rt/core/runtime.h"

namespace maxstub {

std::shared_ptr<rt::TextField> text(const std::string& s, double size, uint32_t color, double width) {
    auto t = std::make_shared<rt::TextField>();
    rt::TextFormat f;
    auto* rt = rt::Runtime::current();
    // Without a current runtime the font for other systems is used.
    bool windows = rt && rt->device().manufacturer.find("Windows") != std::string::npos;
    f.font = windows ? "游ゴシック" : "游ゴシック体";
    f.size = size;
    f.color = color;
    f.align = rt::TextFormat::Center;
    t->setDefaultTextFormat(f);
    t->setFieldWidth(width);
    // Height for one line: size 16 gives 22.4, rounded up to 23, plus a gutter above and below.
    t->setFieldHeight(std::ceil(size * 1.4) + 2 * rt::TextField::kGutter);
    t->setText(s);
    t->setSelectable(false);
    t->setMouseEnabled(false);
    return t;
}

std::string sizedTitle(const std::string& name, int w, int h) {
    return name + " (" + std::to_string(w) + "x" + std::to_string(h) + ")";
}

}  // namespace maxstub
