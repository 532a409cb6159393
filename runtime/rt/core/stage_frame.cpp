#include "rt/core/stage_frame.h"

#include <algorithm>
#include <cmath>

#include "rt/core/display.h"
#include "rt/core/stage.h"
#include "rt/core/text_field.h"
#include "rt/raster/bitmap_data.h"
#include "rt/raster/pixel_ops.h"
#include "rt/text/caption.h"
#include "rt/text/font.h"

namespace rt {

namespace {

// Pixels kept around an object's area for what lands beside its exact edges: bitmaps
// snapped to whole pixels, glyphs placed at rounded positions.
constexpr int kMargin = 2;
// More separate areas than this are joined; more marks than kMaxMarks make one area.
constexpr size_t kMaxAreas = 8;
constexpr size_t kMaxMarks = 64;

int floorPixel(double v) { return int(std::floor(std::clamp(v, -1e9, 1e9))); }
int ceilPixel(double v) { return int(std::ceil(std::clamp(v, -1e9, 1e9))); }

// Every pixel a draw within `r` may touch (a pixel is drawn when its centre is inside).
PixelRect pixelsAround(const Rect& r, int margin) {
    if (r.isEmpty() || !std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) ||
        !std::isfinite(r.height))
        return {};
    const int x0 = floorPixel(r.x) - margin, y0 = floorPixel(r.y) - margin;
    const int x1 = ceilPixel(r.right()) + margin, y1 = ceilPixel(r.bottom()) + margin;
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

int64_t area(const PixelRect& r) { return r.empty() ? 0 : int64_t(r.w) * r.h; }

bool draws(DisplayKind k) { return k == DisplayKind::Shape || k == DisplayKind::Bitmap || k == DisplayKind::Text; }

// Where a shape's commands may paint, in its own space: all of them, and the captions.
void shapeInk(const Shape& s, Rect& all, Rect& captions) {
    all = captions = {};
    for (const GraphicsCommand& c : s.graphics().commands()) {
        if (c.kind == GraphicsCommand::Kind::Caption) {
            captions = captions.united(text::captionInkBounds(c.rect, c.text, c.textSize, c.argb));
        } else {
            all = all.united(c.rect);
        }
    }
    all = all.united(captions);
}

bool axisAligned(const Matrix& m) { return m.b == 0 && m.c == 0; }

// The pixels an axis-aligned fill of `r` covers, as the rasteriser finds them.
PixelRect filledPixels(const Matrix& m, const Rect& r) {
    if (r.isEmpty()) return {};
    const Rect t = m.transformRect(r);
    if (!std::isfinite(t.x) || !std::isfinite(t.y) || !std::isfinite(t.width) || !std::isfinite(t.height)) return {};
    const int x0 = px::snapEdge(t.x), y0 = px::snapEdge(t.y);
    const int x1 = px::snapEdge(t.x + t.width), y1 = px::snapEdge(t.y + t.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Restores the whole frame as the draw window, whatever happens while drawing.
struct DrawWindow {
    BitmapData& frame;
    DrawWindow(BitmapData& f, const PixelRect& r) : frame(f) { frame.setDrawWindow(r); }
    ~DrawWindow() { frame.setDrawWindow(std::nullopt); }
};

}  // namespace

StageFrame::StageFrame() = default;
StageFrame::~StageFrame() = default;

bool StageFrame::sameDrawing(const Entry& a, const Entry& b) const {
    return a.item.object == b.item.object && a.content == b.content && a.flags == b.flags &&
           a.item.matrix == b.item.matrix && a.item.color == b.item.color && a.item.clip == b.item.clip;
}

void StageFrame::describe(Entry& e, const Entry* before) const {
    const DisplayObject& o = *e.item.object;
    switch (o.kind()) {
        case DisplayKind::Shape: e.content = static_cast<const Shape&>(o).graphics().version(); break;
        case DisplayKind::Bitmap: {
            const auto& b = static_cast<const Bitmap&>(o);
            e.content = b.bitmapData() ? b.bitmapData()->version() : 0;
            e.flags = (b.smoothing() ? 1u : 0u) | (b.pixelSnapping() ? 2u : 0u);
            break;
        }
        case DisplayKind::Text: e.content = static_cast<const TextField&>(o).version(); break;
        default: break;
    }
    if (before && before->content == e.content && before->flags == e.flags) {
        e.local = before->local;
        e.captions = before->captions;
    } else if (o.kind() == DisplayKind::Shape) {
        shapeInk(static_cast<const Shape&>(o), e.local, e.captions);
    } else {
        // A bitmap covers its pixels; a text field draws inside its box.
        e.local = o.contentBounds();
    }
    PixelRect r = intersect(pixelsAround(e.item.matrix.transformRect(e.local), kMargin),
                            {0, 0, frame_->width(), frame_->height()});
    if (e.item.clip) r = intersect(r, pixelsAround(*e.item.clip, 0));
    e.bounds = r;
}

const StageFrame::Entry* StageFrame::previousOf(const DrawItem& item, size_t index) {
    // Mostly the list stands as it did: the same object at the same place.
    if (index < previous_.size() && previous_[index].item.object == item.object) return &previous_[index];
    if (!indexed_) {
        previousIndex_.clear();
        for (size_t j = 0; j < previous_.size(); ++j) previousIndex_.emplace(previous_[j].item.object, j);
        indexed_ = true;
    }
    auto it = previousIndex_.find(item.object);
    return it == previousIndex_.end() ? nullptr : &previous_[it->second];
}

void StageFrame::mark(const PixelRect& r) {
    PixelRect c = intersect(r, {0, 0, frame_->width(), frame_->height()});
    if (!c.empty()) damage_.push_back(c);
}

void StageFrame::markBetween(const PixelRect& a, const PixelRect& b, int margin) {
    if (a == b || (a.empty() && b.empty())) return;
    auto grown = [margin](const PixelRect& r) {
        return PixelRect{r.x - margin, r.y - margin, r.w + 2 * margin, r.h + 2 * margin};
    };
    if (a.empty() || b.empty()) {
        mark(grown(a.empty() ? b : a));
        return;
    }
    // What lies in one and not the other: the bands between their edges, side by side.
    const PixelRect u = unite(a, b);
    auto band = [&](int from, int to, bool across) {
        if (from == to) return;
        const int lo = std::min(from, to), hi = std::max(from, to);
        mark(grown(across ? PixelRect{u.x, lo, u.w, hi - lo} : PixelRect{lo, u.y, hi - lo, u.h}));
    };
    band(a.y, b.y, true);
    band(a.y + a.h, b.y + b.h, true);
    band(a.x, b.x, false);
    band(a.x + a.w, b.x + b.w, false);
}

bool StageFrame::markMovedShape(const Entry& before, const Entry& now) {
    // Only a shape whose drawing is the same but for where it lies, both times without
    // rotation or skew: each fill is one colour over a rectangle of pixels, so where
    // the old and new rectangles overlap its pixels come out as they did.
    if (now.item.object->kind() != DisplayKind::Shape || now.content != before.content ||
        !(now.item.color == before.item.color) || !(now.item.clip == before.item.clip) ||
        !axisAligned(now.item.matrix) || !axisAligned(before.item.matrix))
        return false;
    constexpr int kFillMargin = 1, kOutlineMargin = 2;
    const Matrix &m0 = before.item.matrix, &m1 = now.item.matrix;
    for (const GraphicsCommand& c : static_cast<const Shape&>(*now.item.object).graphics().commands()) {
        switch (c.kind) {
            case GraphicsCommand::Kind::FillRect:
                markBetween(filledPixels(m0, c.rect), filledPixels(m1, c.rect), kFillMargin);
                break;
            case GraphicsCommand::Kind::Outline: {
                // The frame between the outer and the inner rectangle.
                markBetween(filledPixels(m0, c.rect), filledPixels(m1, c.rect), kOutlineMargin);
                auto inner = [&](const Matrix& m) {
                    const double lx = c.lineWidth / std::hypot(m.a, m.b), ly = c.lineWidth / std::hypot(m.c, m.d);
                    return filledPixels(m, {c.rect.x + lx, c.rect.y + ly, c.rect.width - 2 * lx, c.rect.height - 2 * ly});
                };
                markBetween(inner(m0), inner(m1), kOutlineMargin);
                break;
            }
            case GraphicsCommand::Kind::Caption: break;
        }
    }
    if (!now.captions.isEmpty()) {
        mark(pixelsAround(m0.transformRect(now.captions), kMargin));
        mark(pixelsAround(m1.transformRect(now.captions), kMargin));
    }
    return true;
}

void StageFrame::mergeDamage() {
    if (damage_.size() > kMaxMarks) {
        PixelRect all = damage_[0];
        for (const PixelRect& r : damage_) all = unite(all, r);
        damage_.assign(1, all);
        return;
    }
    for (;;) {
        // Areas that overlap, or whose union costs no more than the two, become one.
        bool joined = false;
        for (size_t i = 0; i < damage_.size() && !joined; ++i)
            for (size_t j = i + 1; j < damage_.size() && !joined; ++j) {
                const PixelRect u = unite(damage_[i], damage_[j]);
                if (!intersect(damage_[i], damage_[j]).empty() || area(u) <= area(damage_[i]) + area(damage_[j])) {
                    damage_[i] = u;
                    damage_.erase(damage_.begin() + std::ptrdiff_t(j));
                    joined = true;
                }
            }
        if (joined) continue;
        if (damage_.size() <= kMaxAreas) return;
        // Too many: join the two whose union adds the least.
        size_t bi = 0, bj = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < damage_.size(); ++i)
            for (size_t j = i + 1; j < damage_.size(); ++j) {
                const int64_t waste = area(unite(damage_[i], damage_[j])) - area(damage_[i]) - area(damage_[j]);
                if (waste < best) best = waste, bi = i, bj = j;
            }
        damage_[bi] = unite(damage_[bi], damage_[bj]);
        damage_.erase(damage_.begin() + std::ptrdiff_t(bj));
    }
}

void StageFrame::redraw(const PixelRect& area, uint32_t background) {
    DrawWindow window(*frame_, area);
    frame_->fillRect(Rect{double(area.x), double(area.y), double(area.w), double(area.h)}, 0xFF000000u | background);
    for (const Entry& e : entries_) {
        if (intersect(e.bounds, area).empty()) continue;
        RenderState rs{*frame_, e.item.matrix, e.item.color, e.item.clip, false};
        e.item.object->render(rs);
    }
}

const std::vector<PixelRect>& StageFrame::update(const Stage& stage) {
    damage_.clear();
    const int w = stage.stageWidth(), h = stage.stageHeight();
    bool all = false;
    if (!frame_ || frame_->width() != w || frame_->height() != h) {
        frame_ = std::make_shared<BitmapData>(w, h, false);
        all = true;
    }
    if (stage.color() != color_) all = true;
    color_ = stage.color();
    // Captions and text fields are laid out with the current fonts.
    text::FontLibrary* fonts = text::FontLibrary::current();
    if (fonts != fonts_ || (fonts && fontsAlive_.expired())) all = true;
    fonts_ = fonts;
    fontsAlive_ = fonts ? fonts->lifetime() : std::weak_ptr<void>();

    items_.clear();
    collectDrawList(stage, RenderState{*frame_, Matrix{}, ColorTransform{}, std::nullopt, false}, items_);
    entries_.clear();
    indexed_ = false;
    matched_.assign(previous_.size(), 0);
    // Objects met in the same order as before leave the pixels where they overlap as
    // they were; one met after an object that used to come after it marks its area.
    ptrdiff_t latest = -1;
    for (const DrawItem& item : items_) {
        if (!draws(item.object->kind())) continue;
        Entry e;
        e.item = item;
        const Entry* before = previousOf(item, entries_.size());
        describe(e, before);
        if (!before) {
            mark(e.bounds);
        } else {
            const ptrdiff_t j = before - previous_.data();
            matched_[size_t(j)] = 1;
            if (!sameDrawing(e, *before) && !markMovedShape(*before, e)) {
                mark(before->bounds);
                mark(e.bounds);
            } else if (j < latest) {
                mark(e.bounds);
            }
            latest = std::max(latest, j);
        }
        entries_.push_back(std::move(e));
    }
    for (size_t j = 0; j < previous_.size(); ++j)
        if (!matched_[j]) mark(previous_[j].bounds);

    if (all) {
        damage_.assign(1, PixelRect{0, 0, w, h});
        frame_->fillRect(frame_->rect(), 0xFF000000u | color_);
        for (const Entry& e : entries_) {
            RenderState rs{*frame_, e.item.matrix, e.item.color, e.item.clip, false};
            e.item.object->render(rs);
        }
    } else {
        mergeDamage();
        for (const PixelRect& r : damage_) redraw(r, color_);
    }
    std::swap(previous_, entries_);
    return damage_;
}

}  // namespace rt
