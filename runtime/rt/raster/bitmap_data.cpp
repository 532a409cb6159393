/*
 * Keeps pixels premultiplied in memory and converts at the boundary: toStored() turns straight
 * colour into the stored value, and px::unpremultiply() turns it back for readers and for PNG
 * output. The drawing calls clip first, return if nothing is left, and only then call touch(), so
 * a call with no effect keeps the version. scaled() chains halved() with drawBitmap() from
 * raster.h. The encoders unpack pixels into tight byte rows for libpng or libjpeg and report
 * failure as an empty vector, whereas the constructor and scaled() throw on an oversized result.
 */
#include "rt/raster/bitmap_data.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "rt/raster/pixel_ops.h"
#include "rt/raster/raster.h"

namespace rt {

namespace {

// Box-filters to half size (at least 1 x 1), averaging each 2 x 2 block in
// premultiplied space. An odd last row or column is left out: under a texel of the
// result, which the final resample to the exact size makes up for.
std::shared_ptr<BitmapData> halved(const BitmapData& src) {
    const int sw = src.width(), sh = src.height();
    const int w = std::max(1, sw / 2), h = std::max(1, sh / 2);
    auto out = std::make_shared<BitmapData>(w, h, src.transparent(), 0);
    const uint32_t* in = src.data();
    uint32_t* o = out->data();
    for (int y = 0; y < h; ++y) {
        // The clamps matter only for a source one pixel wide or high: there both samples fall on
        // the same row or column, which is averaged with itself instead of being read past the
        // end.
        const uint32_t* r0 = in + std::min(2 * y, sh - 1) * sw;
        const uint32_t* r1 = in + std::min(2 * y + 1, sh - 1) * sw;
        for (int x = 0; x < w; ++x) {
            const int x0 = std::min(2 * x, sw - 1), x1 = std::min(2 * x + 1, sw - 1);
            const uint32_t p[4] = {r0[x0], r0[x1], r1[x0], r1[x1]};
            uint32_t result = 0;
            // All four bytes, alpha included, get the same rounding, so a colour channel that was
            // no larger than its alpha stays that way in the average.
            for (int shift = 0; shift < 32; shift += 8) {
                // For example, bytes 255, 255, 0 and 0 sum to 512 with the 2 and give 128, where
                // plain truncation would give 127.
                uint32_t sum = 2;  // rounds the average
                for (uint32_t q : p) sum += (q >> shift) & 0xFF;
                result |= (sum >> 2) << shift;
            }
            o[y * w + x] = result;
        }
    }
    return out;
}

}  // namespace

uint64_t nextContentVersion() {
    static std::atomic<uint64_t> counter{0};
    // fetch_add returns the old value, so the first number is 1 and 0 stays the mark of a version
    // not yet assigned. Relaxed order is enough because the numbers need only be unique; they
    // publish no other memory.
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

void BitmapData::touch() { version_ = nextContentVersion(); }

BitmapData::BitmapData(int width, int height, bool transparent, uint32_t fillArgb)
    : width_(width), height_(height), transparent_(transparent) {
    // This must come before the multiplication below, where a negative size would turn into a huge
    // size_t.
    if (width < 0 || height < 0 || width > kMaxDimension || height > kMaxDimension)
        throw std::invalid_argument("BitmapData: invalid size " + std::to_string(width) + "x" +
                                    std::to_string(height));
    pixels_.assign(size_t(width) * size_t(height), toStored(fillArgb));
    touch();
}

BitmapData::BitmapData(BitmapData&& o) noexcept
    : width_(o.width_), height_(o.height_), transparent_(o.transparent_), disposed_(o.disposed_),
      pixels_(std::move(o.pixels_)) {
    // The vector move leaves these integers untouched, so they are zeroed by hand; otherwise the
    // source would claim a size with no pixels behind it. Both objects then get new versions,
    // since the content of both has changed.
    o.width_ = o.height_ = 0;
    o.pixels_.clear();
    touch();
    o.touch();
}

BitmapData& BitmapData::operator=(BitmapData&& o) noexcept {
    // Without this test, assigning a bitmap to itself would zero its own size and clear its
    // pixels.
    if (this != &o) {
        width_ = o.width_;
        height_ = o.height_;
        transparent_ = o.transparent_;
        disposed_ = o.disposed_;
        pixels_ = std::move(o.pixels_);
        o.width_ = o.height_ = 0;
        o.pixels_.clear();
        touch();
        o.touch();
    }
    return *this;
}

uint32_t BitmapData::toStored(uint32_t argb) const {
    // An opaque bitmap ignores the given alpha rather than darkening by it: 0x80FF0000 is stored
    // as 0xFFFF0000, full red.
    return transparent_ ? px::premultiply(argb) : (argb | 0xFF000000u);
}

uint32_t BitmapData::getPixel32(int x, int y) const {
    // A disposed or moved-from bitmap is 0 x 0, so this test also keeps every read away from its
    // empty vector.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return px::unpremultiply(pixels_[size_t(y) * width_ + x]);
}

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    touch();
    pixels_[size_t(y) * width_ + x] = toStored(argb);
}

void BitmapData::fillRect(const Rect& r, uint32_t argb) {
    const px::IRect box = px::coveredPixels(r).intersected({0, 0, width_, height_});
    if (box.empty()) return;
    touch();
    const uint32_t v = toStored(argb);
    for (int y = box.y0; y < box.y1; ++y) px::fillSpan(pixels_.data() + size_t(y) * width_ + box.x0, v, box.width());
}

void BitmapData::copyPixels(const BitmapData& src, const Rect& srcRect, const Point& dest) {
    // Source pixels to copy, then where they land, each clipped to its bitmap.
    px::IRect from = px::coveredPixels(srcRect);
    // The shift is taken before the source is clipped, so cropping does not move what remains: if
    // from.x0 is -2 and the destination is 0, the shift is 2 and source column 0 lands in column
    // 2. The 64-bit subtraction cannot overflow.
    const int64_t dx64 = int64_t(px::snapEdge(dest.x)) - from.x0, dy64 = int64_t(px::snapEdge(dest.y)) - from.y0;
    // No side exceeds kMaxDimension, so a larger shift cannot leave any overlap. The limit also
    // keeps the int additions below in range.
    if (std::abs(dx64) > kMaxDimension || std::abs(dy64) > kMaxDimension) return;  // lands outside
    const int dx = int(dx64), dy = int(dy64);
    from = from.intersected({0, 0, src.width_, src.height_});
    px::IRect to = px::IRect{from.x0 + dx, from.y0 + dy, from.x1 + dx, from.y1 + dy}.intersected(
        {0, 0, width_, height_});
    if (to.empty()) return;
    touch();

    const int n = to.width();
    // Only this pairing needs conversion: stored 0x80800000 becomes straight 0xFF red and then
    // 0xFFFF0000. In the other cases the stored value is already valid in the target. Within one
    // bitmap the flags are equal, so overlapping copies always take the memmove path.
    const bool unpremultiply = !transparent_ && src.transparent_;
    // Copying within one bitmap downwards must run bottom-up so rows are read before
    // they are overwritten; memmove handles overlap within a row.
    const bool bottomUp = &src == this && dy > 0;
    for (int i = 0; i < to.height(); ++i) {
        const int y = bottomUp ? to.y1 - 1 - i : to.y0 + i;
        uint32_t* d = pixels_.data() + size_t(y) * width_ + to.x0;
        // Subtracting the shift maps the clipped target back into the source; it stays in bounds
        // because `to` was made from the clipped `from`.
        const uint32_t* s = src.pixels_.data() + size_t(y - dy) * src.width_ + (to.x0 - dx);
        if (unpremultiply) {
            for (int k = 0; k < n; ++k) d[k] = px::unpremultiply(s[k]) | 0xFF000000u;
        } else {
            std::memmove(d, s, size_t(n) * sizeof(uint32_t));
        }
    }
}

std::shared_ptr<BitmapData> BitmapData::clone() const {
    // Built at 0 x 0 so that no pixels are filled just to be replaced by the vector copy.
    auto copy = std::make_shared<BitmapData>(0, 0, transparent_, 0);
    copy->width_ = width_;
    copy->height_ = height_;
    copy->disposed_ = disposed_;
    copy->pixels_ = pixels_;
    copy->touch();
    return copy;
}

void BitmapData::dispose() {
    width_ = height_ = 0;
    disposed_ = true;
    // Swapping with a temporary gives the memory back; clear() would keep the capacity.
    std::vector<uint32_t>().swap(pixels_);
    touch();
}

std::shared_ptr<BitmapData> BitmapData::scaled(double scale, bool smoothing) const {
    const double fw = std::round(width_ * scale), fh = std::round(height_ * scale);
    if (!(fw >= 1 && fh >= 1) || pixels_.empty())  // also catches NaN and negative scales
        return std::make_shared<BitmapData>(0, 0, transparent_, 0);
    // Compared as doubles, because converting a value too large for int would be undefined.
    if (fw > kMaxDimension || fh > kMaxDimension)
        throw std::invalid_argument("BitmapData::scaled: result too large");
    const int w = int(fw), h = int(fh);

    // Halve while the remaining factor is below one half, as mipmaps do.
    std::shared_ptr<const BitmapData> from;
    const BitmapData* src = this;
    if (smoothing) {
        // Scaling 1000 x 1000 by 0.1 goes through 500, 250 and 125, stops because 125 is less than
        // twice 100, and leaves a factor of 0.8 for the final draw.
        while (src->width_ > 1 && src->height_ > 1 && w * 2 <= src->width_ && h * 2 <= src->height_) {
            // The previous step is freed only when `from` is reassigned, after halved() has
            // finished reading it through src.
            from = halved(*src);
            src = from.get();
        }
    }

    // An opaque result starts opaque black; every pixel is then overwritten anyway.
    auto out = std::make_shared<BitmapData>(w, h, transparent_, transparent_ ? 0u : 0xFF000000u);
    // Derived from the actual sizes, per axis, because rounding and the halving steps have moved
    // the ratio away from `scale`.
    const Matrix m = Matrix::scaling(double(w) / src->width_, double(h) / src->height_);
    drawBitmap(*out, *src, m, {}, nullptr, smoothing);
    return out;
}

std::vector<uint8_t> BitmapData::encodePNG(bool fast) const {
    if (pixels_.empty()) return {};
    const int channels = transparent_ ? 4 : 3;
    std::vector<uint8_t> rows(size_t(width_) * height_ * channels);
    uint8_t* o = rows.data();
    for (uint32_t p : pixels_) {
        // PNG stores straight colour, so the premultiplication has to be undone first.
        const uint32_t s = px::unpremultiply(p);
        *o++ = uint8_t(s >> 16);
        *o++ = uint8_t(s >> 8);
        *o++ = uint8_t(s);
        if (channels == 4) *o++ = uint8_t(s >> 24);
    }

    // libpng's simplified API: no setjmp error handling to get wrong.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width_);
    image.height = png_uint_32(height_);
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    if (fast) image.flags |= PNG_IMAGE_FLAG_FAST;
    // One pass into a buffer of the largest size the encoder can produce: asking for the
    // size first would compress the whole picture twice.
    std::vector<uint8_t> out(PNG_IMAGE_PNG_SIZE_MAX(image));
    // Passed in as the buffer's capacity and returned as the bytes written, hence the resize
    // afterwards.
    png_alloc_size_t size = out.size();
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rows.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

namespace {

// libjpeg reports a fatal error through error_exit, which must not return: jump back.
struct JpegError {
    // Must stay the first member: jpegErrorExit() casts the jpeg_error_mgr pointer back to the
    // whole JpegError.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void jpegErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }

// Runs the compression; false when libjpeg gave up. No C++ object with a destructor
// lives in this frame, so the jump skips nothing.
bool compressJpeg(jpeg_compress_struct& cinfo, JpegError& err, const uint8_t* rows, int width, int height,
                  int quality, unsigned char** out, unsigned long* size) {
    cinfo.err = jpeg_std_error(&err.mgr);
    // Set after jpeg_std_error(), which fills in every handler and would overwrite it.
    err.mgr.error_exit = jpegErrorExit;
    // Armed before the first call that can fail, jpeg_create_compress() included, so error_exit
    // has somewhere to jump.
    if (setjmp(err.jump)) return false;
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, out, size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines() advances next_scanline, which both ends the loop and selects the next
    // row.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rows + size_t(cinfo.next_scanline) * width * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

}  // namespace

std::vector<uint8_t> BitmapData::encodeJPEG(int quality) const {
    if (pixels_.empty()) return {};
    // The stored colour is premultiplied: exactly the colour over black.
    std::vector<uint8_t> rows(size_t(width_) * height_ * 3);
    uint8_t* o = rows.data();
    for (uint32_t p : pixels_) {
        *o++ = uint8_t(p >> 16);
        *o++ = uint8_t(p >> 8);
        *o++ = uint8_t(p);
    }
    jpeg_compress_struct cinfo;
    JpegError err;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool ok = compressJpeg(cinfo, err, rows.data(), width_, height_, std::clamp(quality, 1, 100), &buffer, &size);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> out;
    if (ok && buffer) out.assign(buffer, buffer + size);
    // jpeg_mem_dest() allocates with malloc when given a null buffer, so the caller releases it
    // with free.
    std::free(buffer);
    return out;
}

std::shared_ptr<BitmapData> BitmapData::decodePNG(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return nullptr;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        png_image_free(&image);
        return nullptr;
    }
    // Checked from the header alone, before the pixel buffer is allocated; at the limit that
    // buffer takes 16384 x 16384 x 4 bytes, or 1 GiB.
    if (image.width == 0 || image.height == 0 || image.width > png_uint_32(kMaxDimension) ||
        image.height > png_uint_32(kMaxDimension)) {
        png_image_free(&image);
        return nullptr;
    }
    // Must be read before the next line replaces the file's format with the requested one.
    const bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;  // 8-bit straight RGBA, whatever the file holds
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return nullptr;
    }
    auto bmp = std::make_shared<BitmapData>(int(image.width), int(image.height), hasAlpha, 0);
    const uint8_t* in = rgba.data();
    for (uint32_t& p : bmp->pixels_) {
        p = bmp->toStored((uint32_t(in[3]) << 24) | (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | in[2]);
        in += 4;
    }
    return bmp;
}

bool BitmapData::writePNG(const std::string& path, bool fast) const {
    const std::vector<uint8_t> bytes = encodePNG(fast);
    // Returning before the file is opened keeps a failed encode from truncating an existing file.
    if (bytes.empty()) return false;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Flushing first brings out errors still hidden by buffering; a failed open also ends up false
    // here.
    return bool(f.flush());
}

bool BitmapData::samePixels(const BitmapData& o) const {
    return width_ == o.width_ && height_ == o.height_ && pixels_ == o.pixels_;
}

int64_t BitmapData::countDifferentPixels(const BitmapData& o, int tolerance) const {
    // For 4 x 4 against 6 x 3 the common area is 4 x 3, so the count starts at 16 + 18 - 24 = 10
    // unmatched pixels.
    const int w = std::min(width_, o.width_), h = std::min(height_, o.height_);
    // Pixels outside the common area exist in only one bitmap.
    int64_t diff = int64_t(width_) * height_ + int64_t(o.width_) * o.height_ - 2 * int64_t(w) * h;
    for (int y = 0; y < h; ++y) {
        const uint32_t* a = pixels_.data() + size_t(y) * width_;
        const uint32_t* b = o.pixels_.data() + size_t(y) * o.width_;
        for (int x = 0; x < w; ++x) {
            if (a[x] == b[x]) continue;
            for (int shift = 0; shift < 32; shift += 8) {
                if (std::abs(int((a[x] >> shift) & 0xFF) - int((b[x] >> shift) & 0xFF)) > tolerance) {
                    ++diff;
                    // One differing channel is enough; going on would count the same pixel again.
                    break;
                }
            }
        }
    }
    return diff;
}

}  // namespace rt
