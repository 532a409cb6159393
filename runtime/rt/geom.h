/*
 * Small value types for points, rectangles, affine matrices and colour transforms, with their
 * arithmetic inline. Transforms combine through then(), where the receiver acts first and the
 * argument second; concat, scale and rotate are built on it and change the matrix in place.
 * Rectangles with a zero or negative side count as empty. Equality and identity tests compare
 * exactly, with no tolerance for rounding.
 */
#pragma once
// Plain 2D geometry shared by the display tree and the rasteriser.
#include <algorithm>
#include <cmath>

namespace rt {

struct Point {
    double x = 0;
    double y = 0;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    // Half-open on the right and bottom edges, as pixel rectangles are.
    bool contains(double px, double py) const {
        // Two rectangles sharing an edge never both claim a point on it: with x 0 and width 10,
        // 9.9 is inside and 10 is not.
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    Rect united(const Rect& o) const {
        // An empty rectangle adds nothing, not even its position; otherwise a default one would
        // stretch the result to the origin.
        if (isEmpty()) return o;
        if (o.isEmpty()) return *this;
        double l = std::min(x, o.x), t = std::min(y, o.y);
        double r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
        return {l, t, r - l, b - t};
    }
    Rect intersected(const Rect& o) const {
        double l = std::max(x, o.x), t = std::max(y, o.y);
        double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        // Rectangles that only touch give the all-zero rectangle, so the place where they met is
        // lost.
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
    bool operator==(const Rect&) const = default;
};

// A rectangle of whole pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelRect&) const = default;
};

// Affine matrix in the usual 2D runtime convention:
//   x' = a*x + c*y + tx,  y' = b*x + d*y + ty
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

    Point transformPoint(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Maps a distance rather than a position, so the translation is left out.
    Point deltaTransformPoint(Point p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }

    // Applies this matrix first, then `m` (the result maps through both).
    Matrix then(const Matrix& m) const {
        // Order matters: translation(2, 2) then scaling(3, 3) gives tx = 6, while the reverse
        // gives tx = 2.
        return {a * m.a + b * m.c,   a * m.b + b * m.d,   c * m.a + d * m.c,
                c * m.b + d * m.d,   tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty};
    }
    void concat(const Matrix& m) { *this = then(m); }
    // Same result as then(translation(x, y)), since a pure translation leaves a to d alone.
    void translate(double x, double y) { tx += x; ty += y; }
    void scale(double sx, double sy) { *this = then(scaling(sx, sy)); }
    void rotate(double radians) {
        // Turns about the origin, so tx and ty turn as well; a positive angle moves the x axis
        // towards the y axis.
        double cs = std::cos(radians), sn = std::sin(radians);
        *this = then(Matrix{cs, sn, -sn, cs, 0, 0});
    }
    double determinant() const { return a * d - b * c; }
    Matrix inverted() const {
        double det = determinant();
        // A matrix that flattens the plane has no inverse. The zero linear part avoids dividing by
        // zero and sends every point to (-tx, -ty).
        if (det == 0) return {0, 0, 0, 0, -tx, -ty};
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The translation must be undone through the inverse linear part: scale 2 with tx 10
        // inverts to scale 0.5 with tx -5, so 4 goes to 18 and back to 4.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // Axis-aligned bounds of a transformed rectangle.
    Rect transformRect(const Rect& r) const {
        // All four corners are needed, as a rotation or flip can make any of them the extreme:
        // scaling by -1 turns {0, 0, 10, 5} into {-10, -5, 10, 5}.
        Point p[4] = {transformPoint({r.x, r.y}), transformPoint({r.right(), r.y}),
                      transformPoint({r.x, r.bottom()}), transformPoint({r.right(), r.bottom()})};
        double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (auto& q : p) {
            l = std::min(l, q.x); t = std::min(t, q.y);
            rr = std::max(rr, q.x); bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    bool operator==(const Matrix&) const = default;
};

// Per-channel multiply then offset (offsets in 0..255 units), applied to straight colour.
struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    // Applies this transform first, then `o`.
    ColorTransform then(const ColorTransform& o) const {
        // The first offset passes through the second multiplier: offset 100 followed by multiplier
        // 0.5 and offset 20 gives 70. Nothing is clamped in between.
        return {redMultiplier * o.redMultiplier,     greenMultiplier * o.greenMultiplier,
                blueMultiplier * o.blueMultiplier,   alphaMultiplier * o.alphaMultiplier,
                redOffset * o.redMultiplier + o.redOffset,
                greenOffset * o.greenMultiplier + o.greenOffset,
                blueOffset * o.blueMultiplier + o.blueOffset,
                alphaOffset * o.alphaMultiplier + o.alphaOffset};
    }
    bool isIdentity() const {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
               redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
    }
    // A solid tint: every pixel takes `rgb`, alpha is kept.
    static ColorTransform tint(unsigned rgb) {
        // Zero multipliers discard the source colour and the offsets supply the new one: 0x336699
        // gives 51, 102 and 153.
        return {0, 0, 0, 1, double((rgb >> 16) & 0xFF), double((rgb >> 8) & 0xFF), double(rgb & 0xFF), 0};
    }
    bool operator==(const ColorTransform&) const = default;
};

}  // namespace rt
