#include "rt/core/render.h"

#include <cmath>
#include <initializer_list>

#include "rt/core/display.h"
#include "rt/raster/bitmap_data.h"
#include "rt/raster/pixel_ops.h"
#include "rt/raster/raster.h"

namespace rt {

namespace {

std::optional<Rect> clipWith(const std::optional<Rect>& clip, const Rect& r) {
    return clip ? clip->intersected(r) : r;
}

template <class Draw>
void walkChildren(const DisplayObject& obj, const RenderState& rs, Draw& draw);

// A child's state under its parent's.
RenderState childState(const DisplayObject& ch, const RenderState& rs) {
    RenderState sub{rs.target, ch.matrix().then(rs.matrix), ch.colorTransform().then(rs.color), rs.clip, rs.smoothing};
    sub.color.alphaMultiplier = ch.alpha() * ch.colorTransform().alphaMultiplier * rs.color.alphaMultiplier;
    return sub;
}

// Whether walkChildren draws `ch` at all.
bool drawn(const DisplayObject& ch) { return ch.visible() && ch.alpha() > 0 && !ch.isMask(); }

// The answer of firstDrawCoversTarget below, for the subtree at `obj`: Yes, No, or
// Nothing when the subtree draws nothing and the question passes to what follows.
enum class Cover { Yes, No, Nothing };

Cover firstDrawCovers(const DisplayObject& obj, const RenderState& rs) {
    if (obj.scrollRect() || obj.mask()) return Cover::No;  // clipped: not worth the exact test
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&obj)) {
        // Containers draw only their children (no container class overrides render).
        for (auto& ch : c->children()) {
            if (!drawn(*ch)) continue;
            const Cover r = firstDrawCovers(*ch, childState(*ch, rs));
            if (r != Cover::Nothing) return r;
        }
        return Cover::Nothing;
    }
    auto* shape = dynamic_cast<const Shape*>(&obj);
    if (!shape) return Cover::No;
    const auto& cmds = shape->graphics().commands();
    if (cmds.empty()) return Cover::Nothing;
    const GraphicsCommand& f = cmds.front();
    if (f.kind != GraphicsCommand::Kind::FillRect || rs.clip) return Cover::No;
    // fillRect's axis-aligned path: every covered pixel takes the opaque colour exactly.
    const Matrix& m = rs.matrix;
    auto finite = [](std::initializer_list<double> v) {
        for (double x : v)
            if (!std::isfinite(x)) return false;
        return true;
    };
    if (m.b != 0 || m.c != 0 || f.rect.isEmpty() || !finite({m.a, m.d, m.tx, m.ty}) ||
        !finite({f.rect.x, f.rect.y, f.rect.width, f.rect.height}))
        return Cover::No;
    if ((px::premultiply(transformColor(f.argb, rs.color)) >> 24) != 255) return Cover::No;
    const px::IRect box = px::coveredPixels(m.transformRect(f.rect));
    return box.x0 <= 0 && box.y0 <= 0 && box.x1 >= rs.target.width() && box.y1 >= rs.target.height() ? Cover::Yes
                                                                                                      : Cover::No;
}

// The object's own drawing lies wholly outside the target (or the clip): a wide stage
// scene is mostly off screen, and skipping it must cost next to nothing. The margin
// covers outlines and smoothed edges beyond the content rectangle.
bool outsideTarget(const DisplayObject& obj, const RenderState& rs) {
    const Rect content = obj.contentBounds();
    if (content.isEmpty()) return false;
    constexpr double kMargin = 4;
    Rect area{-kMargin, -kMargin, rs.target.width() + 2 * kMargin, rs.target.height() + 2 * kMargin};
    if (rs.clip) area = area.intersected(Rect{rs.clip->x - kMargin, rs.clip->y - kMargin,
                                              rs.clip->width + 2 * kMargin, rs.clip->height + 2 * kMargin});
    return rs.matrix.transformRect(content).intersected(area).isEmpty();
}

// Draws `obj` with the given state (the object's own transform already applied):
// draw(obj, rs) for each object that draws, in order.
template <class Draw>
void walkObject(const DisplayObject& obj, RenderState rs, Draw& draw) {
    if (obj.scrollRect()) rs.clip = clipWith(rs.clip, rs.matrix.transformRect(*obj.scrollRect()));
    if (obj.mask()) {
        // Rectangular masks: the mask's bounds on the same target.
        const DisplayObject& m = *obj.mask();
        Matrix toTarget = m.concatenatedMatrix().then(obj.concatenatedMatrix().inverted()).then(rs.matrix);
        rs.clip = clipWith(rs.clip, toTarget.transformRect(m.getBounds(&m)));
    }
    if (rs.clip && rs.clip->isEmpty()) return;
    if (!outsideTarget(obj, rs)) draw(obj, rs);
    walkChildren(obj, rs, draw);
}

template <class Draw>
void walkChildren(const DisplayObject& obj, const RenderState& rs, Draw& draw) {
    auto* c = dynamic_cast<const DisplayObjectContainer*>(&obj);
    if (!c) return;
    for (auto& ch : c->children()) {
        // An object used as a mask is not drawn itself.
        if (drawn(*ch)) walkObject(*ch, childState(*ch, rs), draw);
    }
}

}  // namespace

void renderTree(const DisplayObject& obj, RenderState rs) {
    auto draw = [](const DisplayObject& o, RenderState& state) { o.render(state); };
    walkObject(obj, rs, draw);
}

void collectDrawList(const DisplayObject& obj, const RenderState& rs, std::vector<DrawItem>& out) {
    auto note = [&out](const DisplayObject& o, const RenderState& state) {
        out.push_back({&o, state.matrix, state.color, state.clip});
    };
    walkObject(obj, rs, note);
}

bool firstDrawCoversTarget(const DisplayObject& obj, const RenderState& rs) {
    return firstDrawCovers(obj, rs) == Cover::Yes;
}

}  // namespace rt
