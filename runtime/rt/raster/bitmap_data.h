#pragma once
// A bitmap as the game uses it: a width x height grid of ARGB pixels.
//
// The public pixel API speaks straight (un-premultiplied) 0xAARRGGBB colour, as game
// code expects; storage is premultiplied so compositing needs no division. An opaque
// bitmap (transparent == false) stores alpha 0xFF in every pixel whatever is written.
// Callers share bitmaps through std::shared_ptr; copies are explicit via clone().
//
// Every change of the pixels (or a write access to them) gives the bitmap a new
// version(), drawn from one counter for all bitmaps, so that an unchanged number means
// unchanged pixels even where a new bitmap took the memory of a freed one.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rt/geom.h"

namespace rt {

// A number never handed out before, for the versions of drawn content (bitmaps,
// vector shapes, text fields). Safe from any thread.
uint64_t nextContentVersion();

class BitmapData {
public:
    // Largest width or height accepted (what the mobile runtime allows); larger throws.
    static constexpr int kMaxDimension = 16384;

    // Throws std::invalid_argument for a negative or too large size; 0 is allowed.
    BitmapData(int width, int height, bool transparent = true, uint32_t fillArgb = 0xFFFFFFFF);
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;
    // Moving leaves the source empty (0 x 0), never half-valid.
    BitmapData(BitmapData&& o) noexcept;
    BitmapData& operator=(BitmapData&& o) noexcept;

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    Rect rect() const { return {0, 0, double(width_), double(height_)}; }

    // Raw premultiplied pixels, row-major, stride == width(); nullptr once disposed.
    // Whoever writes here must keep each colour channel <= its alpha (and alpha
    // 0xFF in an opaque bitmap): the compositor relies on it.
    uint32_t* data() {
        touch();
        return pixels_.empty() ? nullptr : pixels_.data();
    }
    const uint32_t* data() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    uint64_t version() const { return version_; }

    // A window of whole pixels that the drawing primitives of raster.h keep to: they
    // leave the pixels outside it alone and give those inside exactly the values a
    // draw without it gives, so that a changed area can be redrawn on its own.
    // nullopt (the default) is the whole bitmap. Other calls here ignore it.
    void setDrawWindow(const std::optional<PixelRect>& w) { drawWindow_ = w; }
    const std::optional<PixelRect>& drawWindow() const { return drawWindow_; }

    // Straight ARGB; 0 outside the bitmap. A fully transparent pixel reads as 0, and
    // colours of very translucent pixels lose precision, as in any premultiplied store.
    uint32_t getPixel32(int x, int y) const;
    // Straight RGB of the pixel, alpha dropped.
    uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0x00FFFFFFu; }
    // Straight ARGB in; writes outside the bitmap are ignored.
    void setPixel32(int x, int y, uint32_t argb);
    // Writes an opaque pixel of colour `rgb` (alpha becomes 0xFF).
    void setPixel(int x, int y, uint32_t rgb) { setPixel32(x, y, 0xFF000000u | rgb); }

    // Replaces (does not blend) the pixels whose centres lie in `r`, clipped.
    void fillRect(const Rect& r, uint32_t argb);
    // Copies `srcRect` of `src` to `dest` without blending, clipped to both bitmaps:
    // what lies outside `src` is dropped and the rest keeps its place. Fractional
    // coordinates snap as pixel centres do. `src` may be this bitmap (overlap is safe).
    // Copying translucent pixels into an opaque bitmap keeps their straight colour.
    void copyPixels(const BitmapData& src, const Rect& srcRect, const Point& dest);

    std::shared_ptr<BitmapData> clone() const;
    // Frees the pixels; the bitmap becomes 0 x 0 and every later call is a harmless no-op.
    void dispose();
    bool isDisposed() const { return disposed_; }
    // Kept for the game's calls; nothing is cached, so there is nothing to do.
    void lock() {}
    void unlock() {}

    // A resampled copy of round(width*scale) x round(height*scale). With smoothing,
    // bilinear; shrinking below one half first halves by box filtering so detail
    // averages rather than aliases. A non-positive or non-finite scale gives 0 x 0.
    std::shared_ptr<BitmapData> scaled(double scale, bool smoothing) const;

    // PNG of the straight colour: RGBA for a transparent bitmap, RGB for an opaque
    // one (so decoding gives back an opaque bitmap). Empty on failure or when disposed.
    // With `fast`, compressed in a fraction of the time into a larger file (the same
    // pixels): for pictures written only to be looked at or compared, like snapshots.
    std::vector<uint8_t> encodePNG(bool fast = false) const;
    // Any PNG libpng reads; the bitmap is transparent iff the file has alpha (an
    // alpha channel or tRNS). nullptr for bad data or a size over kMaxDimension.
    static std::shared_ptr<BitmapData> decodePNG(const std::vector<uint8_t>& bytes);
    // Baseline JPEG of the colour over black (JPEG has no alpha), quality 1 to 100
    // (clamped). Empty on failure or when disposed.
    std::vector<uint8_t> encodeJPEG(int quality) const;
    // encodePNG(fast) to a file; false if encoding or writing fails.
    bool writePNG(const std::string& path, bool fast = false) const;

    // Same size and identical stored pixels (the transparent flag is not compared).
    bool samePixels(const BitmapData& o) const;
    // Pixels where some channel of the stored (premultiplied) values differs by more
    // than `tolerance`; where the sizes differ, pixels present in only one count too.
    // For comparing, say, a window screenshot with a headless render.
    int64_t countDifferentPixels(const BitmapData& o, int tolerance = 0) const;

private:
    // Straight ARGB -> the value stored in this bitmap.
    uint32_t toStored(uint32_t argb) const;
    void touch();

    uint64_t version_ = 0;
    std::optional<PixelRect> drawWindow_;

    int width_ = 0;
    int height_ = 0;
    bool transparent_ = true;
    bool disposed_ = false;
    std::vector<uint32_t> pixels_;
};

}  // namespace rt
