// Bitmap scaling, cut-outs, channel operations and Base64 snapshots.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "common/MyUtil.h"
#include "rt/core/runtime.h"
#include "temp_runtime.h"
#include "rt/net/codec.h"
#include "tessary/utility/BitmapUtil.h"

namespace {

// Each test gets a fresh runtime whose asset folder holds one bitmap entry, so a lookup by name
// has something to find. The tests build small bitmaps or shapes in code, pass them to BitmapUtil
// or MyUtil, and compare sizes and 0xAARRGGBB pixels of the result with values worked out by hand.
// Several also check that the source stays as it was, since the helpers return new bitmaps.
struct UtilBitmapUtil : ::testing::Test {
    zvtest::TempRuntime runtime{{{}, [](const std::filesystem::path& assets) {
        std::ofstream(assets / "bitmaps.json") << R"({"TEST_BMP": {"w": 6, "h": 4, "color": "#3366CC"}})";
    }}};

    // A red opaque bitmap with one blue pixel at (5, 5).
    static rt::BitmapData marked() {
        // The single odd pixel makes a shift visible: a cut-out or decoded copy that is off by one
        // pixel shows blue in the wrong place.
        rt::BitmapData b(10, 10, true, 0xFFFF0000);
        b.setPixel32(5, 5, 0xFF0000FF);
        return b;
    }
};

TEST_F(UtilBitmapUtil, ResizeRoundsSidesUpAndLeavesTheSource) {
    // The odd width separates the two rounding rules: 641 * 0.5 = 320.5, which gives 321 here and
    // 320 in createReSizeBitmapData below.
    rt::BitmapData src(641, 100, true, 0xFF00FF00);
    auto out = BitmapUtil::resize(src, 0.5, 0.5);
    EXPECT_EQ(out->width(), 321);
    EXPECT_EQ(out->height(), 50);
    EXPECT_TRUE(out->transparent());
    EXPECT_EQ(out->getPixel32(100, 25), 0xFF00FF00u);
    EXPECT_EQ(src.width(), 641);
    EXPECT_FALSE(src.isDisposed());

    // The other resize truncates instead.
    auto truncated = MyUtil::createReSizeBitmapData(src, 0.5);
    EXPECT_EQ(truncated->width(), 320);
    EXPECT_EQ(truncated->height(), 50);
}

TEST_F(UtilBitmapUtil, EmptyOrInvalidSizesAreRejected) {
    rt::BitmapData src(10, 10);
    EXPECT_THROW(BitmapUtil::resize(src, 0, 1), std::invalid_argument);
    EXPECT_THROW(BitmapUtil::resize(src, -1, 1), std::invalid_argument);
    EXPECT_THROW(BitmapUtil::resize(src, NAN, 1), std::invalid_argument);
    // The width is positive, but int(0.5) leaves no pixel column. The same holds for 10 * 0.05 =
    // 0.5 on the next line.
    EXPECT_THROW(BitmapUtil::clip(src, 0, 0, 0.5, 10), std::invalid_argument);
    EXPECT_THROW(MyUtil::createReSizeBitmapData(src, 0.05), std::invalid_argument);
    EXPECT_THROW(MyUtil::movieClipToBitmapData(rt::Sprite(), 0, 0, 1e9, 10, 1), std::invalid_argument);
}

TEST_F(UtilBitmapUtil, ClipCutsOutScalesAndFills) {
    rt::BitmapData src = marked();
    // The arguments are x, y, width, height and scale. The size is truncated after scaling, so 3.9
    // * 2 = 7.8 gives 7, where truncating first would give 6. Source pixel (5, 5) is (1, 1) from
    // the corner and covers output pixels (2, 2) to (3, 3).
    auto out = BitmapUtil::clip(src, 4, 4, 3.9, 3, 2);
    EXPECT_EQ(out->width(), 7);  // int(3.9 * 2)
    EXPECT_EQ(out->height(), 6);
    EXPECT_FALSE(out->transparent());
    EXPECT_EQ(out->getPixel32(2, 2), 0xFF0000FFu);  // source (5, 5)
    EXPECT_EQ(out->getPixel32(3, 3), 0xFF0000FFu);
    EXPECT_EQ(out->getPixel32(1, 1), 0xFFFF0000u);

    // Only source columns and rows 8 and 9 exist, so output pixels 0 and 1 come from the source
    // and the rest keep the fill. The fill's alpha of 0x80 survives because this call asks for a
    // transparent result.
    auto edge = BitmapUtil::clip(src, 8, 8, 4, 4, 1, true, 0x8000FF00);
    EXPECT_EQ(edge->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(edge->getPixel32(3, 3), 0x8000FF00u);  // outside the source: the fill
}

TEST_F(UtilBitmapUtil, ClipToBitmapDataTakesTheObjectSizeForMinusOne) {
    rt::Shape shape;
    shape.graphics().beginFill(0x00FF00);
    shape.graphics().drawRect(0, 0, 20, 10);
    // With no size given, the object's own 20 x 10 is used. Reading (19, 9), the last pixel, shows
    // that no edge is lost.
    auto out = BitmapUtil::clipToBitmapData(shape);
    EXPECT_EQ(out->width(), 20);
    EXPECT_EQ(out->height(), 10);
    EXPECT_EQ(out->getPixel32(19, 9), 0xFF00FF00u);

    // The cut starts at x = 10, so output x 5 shows the shape's x 15, while output x 15 would be
    // its x 25, past the right edge, and stays opaque black.
    auto black = MyUtil::movieClipToBitmapData(shape, 10, 0, 20, 10, 1);
    EXPECT_FALSE(black->transparent());
    EXPECT_EQ(black->getPixel32(5, 5), 0xFF00FF00u);
    EXPECT_EQ(black->getPixel32(15, 5), 0xFF000000u);
}

TEST_F(UtilBitmapUtil, ChannelOperationsTruncateAndKeepAlpha) {
    rt::BitmapData src(3, 1, true, 0);
    src.setPixel32(0, 0, 0xFF648080);  // r 100, g 128, b 128
    src.setPixel32(1, 0, 0xFF0A141F);  // 10, 20, 31
    // (2, 0) stays fully transparent

    auto m = BitmapUtil::multiply(src, 0x80FF00);
    EXPECT_EQ(m->getPixel32(0, 0), 0xFF328000u);  // 100*128/255 = 50.19, 128, 0
    auto s = BitmapUtil::screen(src, 0x64FF00);
    EXPECT_EQ(s->getPixel32(0, 0), 0xFFA0FF80u);  // 100+100-39.2 = 160.8, 255, 128
    auto g = BitmapUtil::monochrome(src);
    EXPECT_EQ(g->getPixel32(1, 0), 0xFF141414u);  // 61 / 3 = 20
    auto sil = BitmapUtil::silhouette(src, 0x123456);
    EXPECT_EQ(sil->getPixel32(1, 0), 0xFF123456u);
    // A fully transparent pixel must come out as 0 from all four operations. Otherwise screen or
    // silhouette would paint their colour into empty areas.
    for (const auto& out : {m, s, g, sil}) EXPECT_EQ(out->getPixel32(2, 0), 0u);
    EXPECT_EQ(src.getPixel32(0, 0), 0xFF648080u);  // the source is untouched

    rt::BitmapData half(1, 1, true, 0x80FF0000);
    // The shift leaves just the alpha byte, so this checks that a half-transparent pixel keeps its
    // 0x80 and does not turn opaque.
    EXPECT_EQ(BitmapUtil::silhouette(half, 0x00FF00)->getPixel32(0, 0) >> 24, 0x80u);
}

TEST_F(UtilBitmapUtil, Base64HoldsAPngOrAJpegByTheFormatInAnyCase) {
    rt::BitmapData src = marked();
    for (const char* format : {"png", "PNG", "Png"}) {
        auto bytes = rt::base64DecodeStrict(BitmapUtil::makeBase64(src, format));
        ASSERT_TRUE(bytes) << format;
        // PNG is lossless, so the pixels can be compared after decoding. JPEG is not, so below the
        // bytes are compared with a direct encoding at JPEG_QUALITY, which also pins the quality
        // used.
        auto back = rt::BitmapData::decodePNG(*bytes);
        ASSERT_TRUE(back) << format;
        EXPECT_TRUE(back->samePixels(src)) << format;
    }
    const std::vector<uint8_t> jpeg = src.encodeJPEG(BitmapUtil::JPEG_QUALITY);
    for (const char* format : {"jpg", "JPG", "jpeg", "JPEG", "Jpeg"}) {
        auto bytes = rt::base64DecodeStrict(BitmapUtil::makeBase64(src, format));
        ASSERT_TRUE(bytes) << format;
        ASSERT_GT(bytes->size(), 4u) << format;
        EXPECT_EQ((*bytes)[0], 0xFF) << format;
        EXPECT_EQ((*bytes)[1], 0xD8) << format << ": a JPEG's start of image";
        EXPECT_EQ(*bytes, jpeg) << format;
    }
    EXPECT_THROW(BitmapUtil::makeBase64(src, "gif"), std::invalid_argument);
    // Disposing has to come last because the checks above still read src. A disposed source gives
    // runtime_error, while an unknown format gives invalid_argument.
    src.dispose();
    EXPECT_THROW(BitmapUtil::makeBase64(src), std::runtime_error);
}

TEST_F(UtilBitmapUtil, GetBitmapDataGivesAPrivateCopy) {
    auto copy = BitmapUtil::getBitmapData("TEST_BMP");
    ASSERT_TRUE(copy);
    auto shared = runtime->assets().bitmapData("TEST_BMP");
    EXPECT_NE(copy.get(), shared.get());
    EXPECT_TRUE(copy->samePixels(*shared));
    // Clearing the copy proves that the two do not share pixels: if they did, the shared bitmap
    // would change too and samePixels would still be true.
    copy->fillRect(copy->rect(), 0);
    EXPECT_FALSE(copy->samePixels(*shared));
    EXPECT_EQ(BitmapUtil::getBitmapData("NO_SUCH_BMP"), nullptr);
}

}  // namespace
