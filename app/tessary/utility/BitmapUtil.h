#pragma once
// Bitmap scaling, cut-outs and whole-bitmap colour operations. Every operation
// returns a new bitmap and leaves its source untouched.
#include <cstdint>
#include <memory>
#include <string>

#include "rt/core/display.h"
#include "rt/raster/bitmap_data.h"

class BitmapUtil {
public:
    static constexpr const char* VERSION = "1.1.0";

    // ceil(width * scaleW) x ceil(height * scaleH), transparent, the source drawn scaled
    // and smoothed. Throws std::invalid_argument when a side would be under 1 pixel
    // or over the bitmap size limit (a zero, negative or non-finite scale).
    static std::shared_ptr<rt::BitmapData> resize(const rt::BitmapData& source, double scaleW, double scaleH);

    // A new copy of the shipped bitmap asset, or nullptr when there is none.
    static std::shared_ptr<rt::BitmapData> getBitmapData(const std::string& name);

    // int(width * scale) x int(height * scale), filled with fillColor, holding the part
    // of the source at (x, y) scaled by scale. Throws std::invalid_argument for a
    // side under 1 pixel or over the size limit.
    static std::shared_ptr<rt::BitmapData> clip(const rt::BitmapData& source, double x, double y, double width,
                                                double height, double scale = 1, bool transparent = false,
                                                uint32_t fillColor = 0);
    // The same cut-out of a display object's tree (its own transform is ignored);
    // -1 for width or height stands for the object's own width or height.
    static std::shared_ptr<rt::BitmapData> clipToBitmapData(const rt::DisplayObject& object, double x = 0,
                                                            double y = 0, double width = -1, double height = -1,
                                                            double scale = 1, bool transparent = false,
                                                            uint32_t fillColor = 0);

    // Channel operations on every pixel with alpha above 0; alpha is kept and
    // results are truncated.
    static std::shared_ptr<rt::BitmapData> multiply(const rt::BitmapData& source, uint32_t rgb);
    static std::shared_ptr<rt::BitmapData> screen(const rt::BitmapData& source, uint32_t rgb);
    static std::shared_ptr<rt::BitmapData> monochrome(const rt::BitmapData& source);
    static std::shared_ptr<rt::BitmapData> silhouette(const rt::BitmapData& source, uint32_t rgb);

    // Base64 of the encoded bitmap. Format "png", "jpg" or "jpeg" in any letter case;
    // anything else throws std::invalid_argument, and a bitmap that cannot be encoded
    // (disposed, empty) throws std::runtime_error. "jpg" and "jpeg" give a baseline JPEG
    // at the platform's default quality, the colour over black (JPEG has no alpha).
    static constexpr int JPEG_QUALITY = 80;
    static std::string makeBase64(const rt::BitmapData& source, const std::string& format = "png");
    static std::string makeBase64FromObject(const rt::DisplayObject& object, const std::string& format = "png");
};
