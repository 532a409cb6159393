/*
 * Builds new bitmaps from existing ones by scaling, cutting out or recolouring, and encodes them
 * as Base64 text. Cut-outs share one size rule and one matrix, whether the source is a bitmap or a
 * display object. The colour operations pass a small per-channel function to mapPixels, which does
 * the walking and keeps alpha. Sizes go through checkedSide before a new bitmap is created.
 */
#include "tessary/utility/BitmapUtil.h"

#include <cctype>
#include <cmath>
#include <stdexcept>

#include "rt/core/runtime.h"
#include "rt/net/codec.h"
#include "rt/raster/raster.h"

namespace {

// Bitmap sides as the pixel store accepts them: the store itself allows 0, but an
// empty bitmap is an invalid size here, and a NaN or huge side must not reach the
// integer conversion.
int checkedSide(double side) {
    // Written as a negated range because every comparison with NaN is false, so NaN is rejected
    // too. A side of 0.9 throws, while 1.9 passes and becomes 1.
    if (!(side >= 1 && side <= rt::BitmapData::kMaxDimension)) throw std::invalid_argument("Invalid BitmapData.");
    return static_cast<int>(side);
}

// Runs fn on a clone; fn changes the channels through its reference parameters and must leave each
// within 0 to 255, or the bits spill into the neighbouring channel when the pixel is packed.
template <class Fn>
std::shared_ptr<rt::BitmapData> mapPixels(const rt::BitmapData& source, Fn fn) {
    auto out = source.clone();
    for (int y = 0; y < out->height(); ++y) {
        for (int x = 0; x < out->width(); ++x) {
            uint32_t p = out->getPixel32(x, y);
            uint32_t a = p >> 24;
            // Fully transparent pixels keep their stored value, so a recolour does not touch them.
            if (a == 0) continue;
            uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            fn(r, g, b);
            out->setPixel32(x, y, (a << 24) | (r << 16) | (g << 8) | b);
        }
    }
    return out;
}

std::shared_ptr<rt::BitmapData> cutOutBitmap(double width, double height, double scale, bool transparent,
                                             uint32_t fillColor) {
    // Fractions are cut off: a width of 33 at scale 0.5 gives 16.5 and so 16 pixels.
    return std::make_shared<rt::BitmapData>(checkedSide(std::trunc(width * scale)),
                                            checkedSide(std::trunc(height * scale)), transparent, fillColor);
}

// The offset is applied after scaling, so it is scaled as well: with x = 10 and scale 2, source
// column 10 lands at 10 * 2 - 20 = 0.
rt::Matrix cutOutMatrix(double x, double y, double scale) { return {scale, 0, 0, scale, -x * scale, -y * scale}; }

}  // namespace

std::shared_ptr<rt::BitmapData> BitmapUtil::resize(const rt::BitmapData& source, double scaleW, double scaleH) {
    // Rounds up, unlike the cut-outs, so a partly covered last column or row is kept: 33 * 0.5 =
    // 16.5 gives 17.
    auto out = std::make_shared<rt::BitmapData>(checkedSide(std::ceil(source.width() * scaleW)),
                                                checkedSide(std::ceil(source.height() * scaleH)), true, 0x00FFFFFF);
    rt::drawBitmap(*out, source, rt::Matrix::scaling(scaleW, scaleH), {}, nullptr, true);
    return out;
}

std::shared_ptr<rt::BitmapData> BitmapUtil::getBitmapData(const std::string& name) {
    auto* runtime = rt::Runtime::current();
    // Without a current runtime there is no asset library to ask, and the result is the same
    // nullptr as for an unknown name.
    if (!runtime) return nullptr;
    auto shared = runtime->assets().bitmapData(name);
    // The library shares one copy per name; callers draw on theirs.
    return shared ? shared->clone() : nullptr;
}

std::shared_ptr<rt::BitmapData> BitmapUtil::clip(const rt::BitmapData& source, double x, double y, double width,
                                                 double height, double scale, bool transparent, uint32_t fillColor) {
    auto out = cutOutBitmap(width, height, scale, transparent, fillColor);
    rt::drawBitmap(*out, source, cutOutMatrix(x, y, scale));
    return out;
}

std::shared_ptr<rt::BitmapData> BitmapUtil::clipToBitmapData(const rt::DisplayObject& object, double x, double y,
                                                             double width, double height, double scale,
                                                             bool transparent, uint32_t fillColor) {
    // Only exactly -1 selects the object's own size; another negative size, with a positive scale,
    // fails in checkedSide.
    if (width == -1) width = object.width();
    if (height == -1) height = object.height();
    auto out = cutOutBitmap(width, height, scale, transparent, fillColor);
    rt::drawInto(*out, object, cutOutMatrix(x, y, scale));
    return out;
}

std::shared_ptr<rt::BitmapData> BitmapUtil::multiply(const rt::BitmapData& source, uint32_t rgb) {
    const uint32_t sr = (rgb >> 16) & 0xFF, sg = (rgb >> 8) & 0xFF, sb = rgb & 0xFF;
    return mapPixels(source, [&](uint32_t& r, uint32_t& g, uint32_t& b) {
        // Dividing by 255 makes a full channel neutral: 200 with 255 stays 200, and 200 with 128
        // gives 25600 / 255 = 100.
        r = r * sr / 255;
        g = g * sg / 255;
        b = b * sb / 255;
    });
}

std::shared_ptr<rt::BitmapData> BitmapUtil::screen(const rt::BitmapData& source, uint32_t rgb) {
    const uint32_t sr = (rgb >> 16) & 0xFF, sg = (rgb >> 8) & 0xFF, sb = rgb & 0xFF;
    // c + s - c*s/255 truncated, in exact integers: the subtracted part rounds up.
    auto scr = [](uint32_t c, uint32_t s) { return c + s - (c * s + 254) / 255; };
    // For c = 100 and s = 50 the subtracted part is 5254 / 255 = 20, giving 130. For 255 and 255
    // it is 255, so the result stays at 255.
    return mapPixels(source, [&](uint32_t& r, uint32_t& g, uint32_t& b) {
        r = scr(r, sr);
        g = scr(g, sg);
        b = scr(b, sb);
    });
}

std::shared_ptr<rt::BitmapData> BitmapUtil::monochrome(const rt::BitmapData& source) {
    // The plain average of the channels, without brightness weights: 10, 20 and 31 give 61 / 3 =
    // 20.
    return mapPixels(source, [](uint32_t& r, uint32_t& g, uint32_t& b) { r = g = b = (r + g + b) / 3; });
}

// Keeps only the shape: alpha, including soft edges, stays while the colour is replaced.
std::shared_ptr<rt::BitmapData> BitmapUtil::silhouette(const rt::BitmapData& source, uint32_t rgb) {
    return mapPixels(source, [&](uint32_t& r, uint32_t& g, uint32_t& b) {
        r = (rgb >> 16) & 0xFF;
        g = (rgb >> 8) & 0xFF;
        b = rgb & 0xFF;
    });
}

std::string BitmapUtil::makeBase64(const rt::BitmapData& source, const std::string& format) {
    std::string f;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char c : format) f += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (f != "png" && f != "jpg" && f != "jpeg") throw std::invalid_argument("unsupported image format: " + format);
    std::vector<uint8_t> bytes = f == "png" ? source.encodePNG() : source.encodeJPEG(JPEG_QUALITY);
    if (bytes.empty()) throw std::runtime_error("the bitmap could not be encoded");
    return rt::base64Encode(std::span<const uint8_t>(bytes));
}

std::string BitmapUtil::makeBase64FromObject(const rt::DisplayObject& object, const std::string& format) {
    // Uses the cut-out defaults: the object's own size from (0, 0), scale 1 and a non-transparent
    // bitmap, for PNG as well.
    return makeBase64(*clipToBitmapData(object), format);
}
