#include "rt/core/render.h"

#include "rt/core/display.h"
#include "rt/raster/bitmap_data.h"

namespace rt {

namespace {

std::optional<Rect> clipWith(const std::optional<Rect>& clip, const Rect& r) {
    return clip ? clip->intersected(r) : r;
}

template <class Draw>
void walkChildren(const DisplayObject& obj, const RenderState& rs, Draw& draw);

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
        if (!ch->visible() || ch->alpha() <= 0 || ch->isMask()) continue;
        RenderState sub{rs.target, ch->matrix().then(rs.matrix), ch->colorTransform().then(rs.color), rs.clip,
                        rs.smoothing};
        sub.color.alphaMultiplier = ch->alpha() * ch->colorTransform().alphaMultiplier * rs.color.alphaMultiplier;
        walkObject(*ch, sub, draw);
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

}  // namespace rt
