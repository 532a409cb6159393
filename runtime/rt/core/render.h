#pragma once
// The draw walk: turns a display subtree into pixels of an ARGB bitmap.
#include <optional>
#include <vector>

#include "rt/geom.h"

namespace rt {

class BitmapData;
class DisplayObject;

struct RenderState {
    BitmapData& target;
    Matrix matrix;               // object space -> target pixels
    ColorTransform color;        // accumulated colour transform, alpha included
    std::optional<Rect> clip;    // in target pixels
    bool smoothing = false;      // forced smoothing (drawing into a bitmap)

    const Rect* clipPtr() const { return clip ? &*clip : nullptr; }
};

// Draws `obj` (its own transform ignored) and its visible descendants.
void renderTree(const DisplayObject& obj, RenderState rs);

// One object as renderTree draws it: drawing each item of a list in order, with
// rs.target and rs.smoothing as given to the list, is renderTree.
struct DrawItem {
    const DisplayObject* object;
    Matrix matrix;
    ColorTransform color;
    std::optional<Rect> clip;
};

// Appends what renderTree(obj, rs) would draw to `out`, drawing nothing.
void collectDrawList(const DisplayObject& obj, const RenderState& rs, std::vector<DrawItem>& out);

// Whether the first thing renderTree(obj, rs) draws is an opaque fill over the whole
// target, so that nothing drawn there before can show: a full-screen background
// makes clearing the frame first wasted work. False when unsure.
bool firstDrawCoversTarget(const DisplayObject& obj, const RenderState& rs);

}  // namespace rt
