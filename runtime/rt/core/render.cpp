#include "rt/core/render.h"

#include "rt/core/display.h"

namespace rt {

namespace {

std::optional<Rect> clipWith(const std::optional<Rect>& clip, const Rect& r) {
    return clip ? clip->intersected(r) : r;
}

void renderChildren(const DisplayObject& obj, const RenderState& rs);

// Draws `obj` with the given state (the object's own transform already applied).
void renderObject(const DisplayObject& obj, RenderState rs) {
    if (obj.scrollRect()) rs.clip = clipWith(rs.clip, rs.matrix.transformRect(*obj.scrollRect()));
    if (obj.mask()) {
        // Rectangular masks: the mask's bounds on the same target.
        const DisplayObject& m = *obj.mask();
        Matrix toTarget = m.concatenatedMatrix().then(obj.concatenatedMatrix().inverted()).then(rs.matrix);
        rs.clip = clipWith(rs.clip, toTarget.transformRect(m.getBounds(&m)));
    }
    if (rs.clip && rs.clip->isEmpty()) return;
    obj.render(rs);
    renderChildren(obj, rs);
}

void renderChildren(const DisplayObject& obj, const RenderState& rs) {
    auto* c = dynamic_cast<const DisplayObjectContainer*>(&obj);
    if (!c) return;
    for (auto& ch : c->children()) {
        // An object used as a mask is not drawn itself.
        if (!ch->visible() || ch->alpha() <= 0 || ch->isMask()) continue;
        RenderState sub{rs.target, ch->matrix().then(rs.matrix), ch->colorTransform().then(rs.color), rs.clip,
                        rs.smoothing};
        sub.color.alphaMultiplier = ch->alpha() * ch->colorTransform().alphaMultiplier * rs.color.alphaMultiplier;
        renderObject(*ch, sub);
    }
}

}  // namespace

void renderTree(const DisplayObject& obj, RenderState rs) { renderObject(obj, rs); }

}  // namespace rt
