// BitmapData: the straight-colour pixel API over premultiplied storage, replacing
// operations, copies, resampling, PNG, JPEG and disposal.
#include "rt/raster/bitmap_data.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace rt {
namespace {

// Exercises BitmapData by writing known pixels, running one operation, and reading the result
// back. Colours enter and leave as straight ARGB through setPixel32 and getPixel32, while data()
// shows the stored premultiplied words. Geometry tests take their source from numbered(), whose
// pixels encode their own coordinates, and compare with id(). PNG is lossless, so its tests demand
// samePixels; JPEG is lossy, so its colour test decodes with decodeJpeg() and allows a small
// channelDistance(). The tests share no state, and one writes a file under the test output
// directory.
int channelDistance(uint32_t a, uint32_t b) {
    int worst = 0;
    // Shifts 0, 8, 16 and 24 visit blue, green, red and alpha, so a wrong alpha counts as much as
    // a wrong colour. 0xFF3366CC against 0xFF3063CC gives 3.
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

TEST(RasterBitmapData, ConstructionAndBasics) {
    BitmapData b(3, 2);
    EXPECT_EQ(b.width(), 3);
    EXPECT_EQ(b.height(), 2);
    EXPECT_TRUE(b.transparent());
    EXPECT_EQ(b.rect(), (Rect{0, 0, 3, 2}));
    EXPECT_EQ(b.getPixel32(2, 1), 0xFFFFFFFFu);  // default fill is opaque white
    BitmapData c(2, 2, true, 0x80FF0000u);
    // Full red at alpha 0x80 is stored as 255 * 128 / 255 = 128, hence 0x80 in both the alpha and
    // the red byte.
    EXPECT_EQ(c.data()[0], 0x80800000u);  // stored premultiplied
    EXPECT_EQ(c.getPixel32(0, 0), 0x80FF0000u);
    EXPECT_THROW(BitmapData(-1, 4), std::invalid_argument);
    // Only sizes above kMaxDimension are rejected here, so the test uses the first value past the
    // limit.
    EXPECT_THROW(BitmapData(4, BitmapData::kMaxDimension + 1), std::invalid_argument);
    // Zero is a valid size, unlike a negative one: no exception, no pixel buffer, and reads give
    // 0.
    BitmapData empty(0, 0);
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_EQ(empty.getPixel32(0, 0), 0u);
}

// Premultiplying at low alpha loses precision, so each case states its own tolerance. At alpha
// 0x80 a channel of 0xFE is stored as 127 and comes back as 127 * 255 / 128 = 253, one step short.
TEST(RasterBitmapData, PremultiplyRoundTrip) {
    struct Case {
        uint32_t in;
        uint32_t out;    // what getPixel32 must give back
        int tolerance;   // per channel
    };
    const Case cases[] = {
        {0xFF123456u, 0xFF123456u, 0},  // opaque: exact
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0},
        {0xFF000000u, 0xFF000000u, 0},
        {0x80FF8000u, 0x80FF8000u, 0},  // channels that premultiply exactly
        {0x80123456u, 0x80123456u, 1},  // half alpha: within one step
        {0x80FEDCBAu, 0x80FEDCBAu, 1},
        {0x01FF0000u, 0x01FF0000u, 0},  // alpha 1 keeps only full channels
        {0x00FF00FFu, 0x00000000u, 0},  // fully transparent reads as 0
        {0x00000000u, 0x00000000u, 0},
    };
    BitmapData b(1, 1);
    for (const Case& c : cases) {
        b.setPixel32(0, 0, c.in);
        uint32_t got = b.getPixel32(0, 0);
        EXPECT_EQ(got >> 24, c.out >> 24) << std::hex << c.in;  // alpha is always exact
        EXPECT_LE(channelDistance(got, c.out), c.tolerance) << std::hex << c.in << " -> " << got;
    }
    // Alpha 1 cannot keep a mid-grey: its premultiplied channels are 0 or 1.
    b.setPixel32(0, 0, 0x01404040u);
    // Only alpha is checked: a stored channel of 0 or 1 reads back as 0 or 255, far from the 0x40
    // that was written.
    EXPECT_EQ(b.getPixel32(0, 0) >> 24, 1u);
}

TEST(RasterBitmapData, GetSetPixelAndOutside) {
    BitmapData b(4, 4, true, 0);
    b.setPixel(1, 2, 0x123456);
    EXPECT_EQ(b.getPixel32(1, 2), 0xFF123456u);  // setPixel writes an opaque pixel
    EXPECT_EQ(b.getPixel(1, 2), 0x123456u);
    // Writes outside must be dropped, not wrapped. In a 4-wide buffer (4, 0) has the same index as
    // (0, 1), and (0, 4) lies just past the last row; the scan below would catch a write that
    // spilled into another pixel.
    b.setPixel32(-1, 0, 0xFFFFFFFFu);  // ignored
    b.setPixel32(4, 0, 0xFFFFFFFFu);
    b.setPixel32(0, 4, 0xFFFFFFFFu);
    EXPECT_EQ(b.getPixel32(-1, 0), 0u);
    EXPECT_EQ(b.getPixel32(0, 4), 0u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            if (!(x == 1 && y == 2)) {
                EXPECT_EQ(b.getPixel32(x, y), 0u);
            }
        }
}

TEST(RasterBitmapData, OpaqueBitmapKeepsAlpha255) {
    // The fill colour has alpha 0. An opaque bitmap must force alpha to 255 before premultiplying,
    // or the colour would be multiplied away to black.
    BitmapData b(3, 3, false, 0x00123456u);
    EXPECT_FALSE(b.transparent());
    EXPECT_EQ(b.getPixel32(0, 0), 0xFF123456u);
    b.setPixel32(1, 1, 0x10ABCDEFu);
    EXPECT_EQ(b.getPixel32(1, 1), 0xFFABCDEFu);  // alpha ignored, colour kept
    b.fillRect({0, 0, 1, 3}, 0x00FF0000u);
    EXPECT_EQ(b.getPixel32(0, 2), 0xFFFF0000u);
    // Translucent pixels copied in keep their straight colour and become opaque.
    BitmapData t(1, 1, true, 0x80FF8000u);
    // The source word is stored as 0x80804000, so the copy has to undo the premultiplication
    // before setting alpha to 255. Moving the raw word would leave 0xFF804000, a darker colour.
    b.copyPixels(t, t.rect(), {2, 2});
    EXPECT_EQ(b.getPixel32(2, 2), 0xFFFF8000u);
    // Reads the raw words, so the check does not depend on what getPixel32 does with alpha.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(b.data()[i] >> 24, 0xFFu);
}

TEST(RasterBitmapData, FillRectReplacesAndClips) {
    BitmapData b(4, 4, true, 0xFFFFFFFFu);
    b.fillRect({-2, -2, 4, 3}, 0x40FF0000u);  // covers x 0..1, y 0
    EXPECT_EQ(b.getPixel32(0, 0), 0x40FF0000u);  // replaced, not blended over white
    EXPECT_EQ(b.getPixel32(1, 0), 0x40FF0000u);
    EXPECT_EQ(b.getPixel32(2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(b.getPixel32(0, 1), 0xFFFFFFFFu);
    // Starts at the last pixel and runs far past the edges; clipping leaves just (3, 3) to change.
    b.fillRect({3, 3, 100, 100}, 0);
    EXPECT_EQ(b.getPixel32(3, 3), 0u);
    EXPECT_EQ(b.getPixel32(2, 3), 0xFFFFFFFFu);
    b.fillRect({10, 10, 5, 5}, 0);  // entirely outside: nothing
    b.fillRect({1, 1, 0, 5}, 0);    // empty
    EXPECT_EQ(b.getPixel32(1, 1), 0xFFFFFFFFu);
}

// A 4x4 source whose pixel (x, y) is opaque 0xFF0000xy, to see which pixel went where.
BitmapData numbered(int w = 4, int h = 4) {
    // Opaque pixels keep their exact value in premultiplied storage. The ids are unique only while
    // x and y are below 16; the 64x48 bitmap further down goes beyond that, but there the picture
    // is only compared with its own copy.
    BitmapData s(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.setPixel32(x, y, 0xFF000000u | uint32_t(x << 4 | y));
    return s;
}
// Must pack coordinates exactly as numbered() does: id(2, 3) is 0xFF000023.
uint32_t id(int x, int y) { return 0xFF000000u | uint32_t(x << 4 | y); }

TEST(RasterBitmapData, CopyPixelsClipsAtNegativeDest) {
    BitmapData s = numbered();
    BitmapData d(4, 4, true, 0);
    d.copyPixels(s, {1, 1, 3, 3}, {-1, -2});
    // Source (1,1) lands at (-1,-2): only source x >= 2, y >= 3 is visible.
    EXPECT_EQ(d.getPixel32(0, 0), id(2, 3));
    // Every copied pixel moves by (-2, -3), so source (3, 3) arrives at (1, 0).
    EXPECT_EQ(d.getPixel32(1, 0), id(3, 3));
    // (2, 0) would need source x 4 and (0, 1) source y 4, both past the 4x4 source, so the
    // destination keeps its old value.
    EXPECT_EQ(d.getPixel32(2, 0), 0u);
    EXPECT_EQ(d.getPixel32(0, 1), 0u);
}

TEST(RasterBitmapData, CopyPixelsDropsWhatIsBeyondTheSource) {
    BitmapData s = numbered();
    BitmapData d(6, 6, true, 0);
    // The strip starts left of and above the source; the part that exists keeps its place.
    d.copyPixels(s, {-1, -1, 3, 3}, {1, 1});
    EXPECT_EQ(d.getPixel32(1, 1), 0u);  // would be source (-1,-1): dropped, dst untouched
    EXPECT_EQ(d.getPixel32(2, 2), id(0, 0));
    EXPECT_EQ(d.getPixel32(3, 3), id(1, 1));
    EXPECT_EQ(d.getPixel32(3, 2), id(1, 0));
    // The strip covers source -1 to 1 on both axes; (4, 4) would be source (2, 2), which was not
    // asked for.
    EXPECT_EQ(d.getPixel32(4, 4), 0u);
    // Beyond the right and bottom edge likewise.
    BitmapData e(6, 6, true, 0);
    e.copyPixels(s, {2, 3, 5, 5}, {0, 0});
    EXPECT_EQ(e.getPixel32(0, 0), id(2, 3));
    EXPECT_EQ(e.getPixel32(1, 0), id(3, 3));
    // Would be source (4, 3), one column past the edge; the next check would be source (2, 4), one
    // row past it.
    EXPECT_EQ(e.getPixel32(2, 0), 0u);
    EXPECT_EQ(e.getPixel32(0, 1), 0u);
}

TEST(RasterBitmapData, CopyPixelsDoesNotBlendAndHandlesSelfOverlap) {
    BitmapData d(2, 1, true, 0xFFFFFFFFu);
    BitmapData s(1, 1, true, 0x00000000u);
    d.copyPixels(s, s.rect(), {0, 0});
    EXPECT_EQ(d.getPixel32(0, 0), 0u);  // transparent replaces
    EXPECT_EQ(d.getPixel32(1, 0), 0xFFFFFFFFu);

    BitmapData b = numbered();
    // The copy overwrites its own source, so the expected values have to be saved first.
    auto before = b.clone();
    // A plain top-to-bottom copy fails here: (1, 1) receives id(0, 0) first, and (2, 2) would then
    // pick that up instead of id(1, 1).
    b.copyPixels(b, {0, 0, 3, 3}, {1, 1});  // overlapping, down and right
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 4; ++x) EXPECT_EQ(b.getPixel32(x, y), before->getPixel32(x - 1, y - 1));
    // Absurd coordinates are harmless.
    b.copyPixels(b, {-1e12, 0, 2, 2}, {1e12, 0});
    b.copyPixels(b, {0, 0, 1e12, 1e12}, {-1e15, 3});
    // Taken after the huge-coordinate calls, so the next check judges only the copy that follows
    // it.
    auto before2 = b.clone();
    // The opposite direction needs the opposite copy order, so an implementation with one fixed
    // order cannot pass both overlaps.
    b.copyPixels(b, {1, 1, 3, 3}, {0, 0});  // and back up and left
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(b.getPixel32(x, y), before2->getPixel32(x + 1, y + 1));
}

TEST(RasterBitmapData, CloneIsIndependent) {
    BitmapData b = numbered();
    auto c = b.clone();
    EXPECT_TRUE(c->samePixels(b));
    c->setPixel32(0, 0, 0);
    EXPECT_FALSE(c->samePixels(b));
    EXPECT_EQ(b.countDifferentPixels(*c), 1);
    EXPECT_EQ(b.getPixel32(0, 0), id(0, 0));
}

TEST(RasterBitmapData, CountDifferentPixels) {
    BitmapData a(3, 3, true, 0xFF808080u), b(3, 3, true, 0xFF808080u);
    EXPECT_EQ(a.countDifferentPixels(b), 0);
    // Differs by 1 in red, the next pixel by 16. With no tolerance both count; with a tolerance of
    // 1 only the second does.
    b.setPixel32(0, 0, 0xFF818080u);
    b.setPixel32(1, 0, 0xFF908080u);
    EXPECT_EQ(a.countDifferentPixels(b), 2);
    EXPECT_EQ(a.countDifferentPixels(b, 1), 1);
    BitmapData bigger(4, 3, true, 0xFF808080u);
    // Pixels that exist in just one of the bitmaps count as different: 4x3 against 3x3 leaves one
    // column of three.
    EXPECT_EQ(a.countDifferentPixels(bigger), 3);  // the extra column
    EXPECT_FALSE(a.samePixels(bigger));
}

TEST(RasterBitmapData, DisposeMakesLaterCallsSafe) {
    BitmapData b = numbered();
    BitmapData other = numbered();
    b.dispose();
    EXPECT_TRUE(b.isDisposed());
    EXPECT_EQ(b.width(), 0);
    EXPECT_EQ(b.height(), 0);
    EXPECT_EQ(b.data(), nullptr);
    EXPECT_EQ(b.getPixel32(0, 0), 0u);
    b.setPixel32(0, 0, 0xFFFFFFFFu);
    b.fillRect({0, 0, 4, 4}, 0xFFFFFFFFu);
    b.copyPixels(other, other.rect(), {0, 0});
    // The requested 4x4 area is clipped against a source that is now 0x0, so the destination keeps
    // its pixels.
    other.copyPixels(b, {0, 0, 4, 4}, {0, 0});  // from a disposed bitmap: nothing
    EXPECT_EQ(other.getPixel32(1, 1), id(1, 1));
    b.lock();
    b.unlock();
    // clone() and scaled() still return an object for a disposed bitmap, an empty one, so callers
    // can use the result without a null check.
    EXPECT_EQ(b.clone()->width(), 0);
    EXPECT_EQ(b.scaled(2, true)->width(), 0);
    EXPECT_TRUE(b.encodePNG().empty());
    b.dispose();  // twice is fine
    EXPECT_TRUE(b.isDisposed());
}

TEST(RasterBitmapData, ScaledNearest) {
    BitmapData s = numbered(2, 2);
    auto big = s.scaled(2, false);
    ASSERT_EQ(big->width(), 4);
    ASSERT_EQ(big->height(), 4);
    // Each source pixel becomes a 2x2 block, so integer division by 2 gives the pixel it came
    // from.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(big->getPixel32(x, y), id(x / 2, y / 2)) << x << "," << y;
    // Halves round up: 1.5 gives 2 and 2.5 gives 3. Rounding to even would give 2 for the height.
    auto odd = numbered(3, 5).scaled(0.5, false);  // round(1.5) x round(2.5)
    EXPECT_EQ(odd->width(), 2);
    EXPECT_EQ(odd->height(), 3);
}

TEST(RasterBitmapData, ScaledSmoothingAveragesWhenShrinking) {
    // A 1-pixel checkerboard shrunk to a quarter becomes uniform grey, not aliased.
    BitmapData s(16, 16, false, 0);
    // Black and white pixels are equal in number in any 4x4 block, so the average is 127.5. Taking
    // one pixel per block would always hit the same parity and give a single flat colour.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) s.setPixel(x, y, (x + y) % 2 ? 0xFFFFFF : 0x000000);
    auto small = s.scaled(0.25, true);
    ASSERT_EQ(small->width(), 4);
    EXPECT_FALSE(small->transparent());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint32_t p = small->getPixel32(x, y);
            EXPECT_EQ(p >> 24, 0xFFu);
            EXPECT_NEAR(int(p & 0xFF), 128, 2);
        }
    // Enlarging interpolates between neighbours and keeps the corners.
    BitmapData two(2, 1, true, 0);
    two.setPixel32(0, 0, 0xFF000000u);
    two.setPixel32(1, 0, 0xFFFFFFFFu);
    auto wide = two.scaled(4, true);
    ASSERT_EQ(wide->width(), 8);
    EXPECT_EQ(wide->getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(wide->getPixel32(7, 0), 0xFFFFFFFFu);
    // Brightness may only rise from the black end to the white end, whatever the exact
    // interpolation weights are.
    for (int x = 1; x < 8; ++x) EXPECT_GE(wide->getPixel(x, 0), wide->getPixel(x - 1, 0));
    // A factor of zero or less gives an empty bitmap, not a null pointer.
    EXPECT_EQ(s.scaled(0, true)->width(), 0);
    EXPECT_EQ(s.scaled(-1, false)->width(), 0);
}

TEST(RasterPng, RoundTripTransparent) {
    BitmapData b(5, 3, true, 0);
    // Covers opaque, translucent, nearly clear and fully clear pixels. Alpha 1 is the hardest,
    // since each channel is then stored as just 0 or 1.
    const uint32_t colours[] = {0xFF123456u, 0x80FF8000u, 0x01FFFFFFu, 0x00000000u, 0xC0102030u};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) b.setPixel32(x, y, colours[(x + y) % 5]);
    std::vector<uint8_t> png = b.encodePNG();
    // Must stop the test on failure, because the next check indexes into the data. Eight bytes is
    // the length of the PNG signature, whose second byte is 'P'.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    auto back = BitmapData::decodePNG(png);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->transparent());
    EXPECT_TRUE(back->samePixels(b));  // premultiplied values survive exactly
}

TEST(RasterPng, RoundTripOpaque) {
    BitmapData b = numbered(7, 9);
    BitmapData o(7, 9, false, 0);
    o.copyPixels(b, b.rect(), {0, 0});
    auto back = BitmapData::decodePNG(o.encodePNG());
    ASSERT_TRUE(back);
    // The decoded bitmap must come back as opaque, so the file has to carry the kind of bitmap as
    // well as its pixels.
    EXPECT_FALSE(back->transparent());
    EXPECT_TRUE(back->samePixels(o));
}

// The fast encoding (snapshots) gives the same pixels back, transparent or opaque.
TEST(RasterPng, FastEncodingKeepsEveryPixel) {
    BitmapData t = numbered(64, 48);
    // Adds a translucent block, so that the transparent round trip has alpha to preserve; the copy
    // into the opaque bitmap turns it solid.
    t.fillRect({10, 10, 20, 5}, 0x80FF8000u);
    BitmapData o(64, 48, false, 0);
    o.copyPixels(t, t.rect(), {0, 0});
    for (const BitmapData* b : {&t, &o}) {
        auto back = BitmapData::decodePNG(b->encodePNG(true));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->transparent(), b->transparent());
        EXPECT_TRUE(back->samePixels(*b));
    }
}

TEST(RasterPng, BadDataGivesNull) {
    EXPECT_EQ(BitmapData::decodePNG({}), nullptr);
    EXPECT_EQ(BitmapData::decodePNG({1, 2, 3, 4, 5}), nullptr);
    std::vector<uint8_t> png = numbered().encodePNG();
    // With the end missing the picture is incomplete; the decoder must return null, not a
    // half-filled bitmap.
    png.resize(png.size() / 2);  // truncated
    EXPECT_EQ(BitmapData::decodePNG(png), nullptr);
}

TEST(RasterPng, WritePNGFile) {
    const std::filesystem::path dir = std::filesystem::path(ZV_BINARY_DIR) / "test_output" / "raster";
    // The directory has to exist first: the last check of this test shows that writePNG does not
    // create a missing one.
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "write_png.png";
    BitmapData b = numbered();
    ASSERT_TRUE(b.writePNG(file.string()));
    std::ifstream in(file, std::ios::binary);
    // The parentheses around the first iterator stop this line from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto back = BitmapData::decodePNG(bytes);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->samePixels(b));
    EXPECT_FALSE(b.writePNG((dir / "no_such_dir" / "x.png").string()));
}

// Decodes a JPEG with libjpeg into 0xFFRRGGBB pixels (empty on failure).
std::vector<uint32_t> decodeJpeg(const std::vector<uint8_t>& bytes, int& width, int& height) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    // The error handler has to be in place before jpeg_create_decompress, which may already report
    // through it.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    // libjpeg reads straight from this buffer, so bytes must stay alive until decoding ends.
    jpeg_mem_src(&cinfo, bytes.data(), (unsigned long)bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    // Has to come after jpeg_read_header, which sets the default output format, and before
    // jpeg_start_decompress, which puts the choice into effect.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    // The output size is final only once decompression has started.
    width = int(cinfo.output_width);
    height = int(cinfo.output_height);
    std::vector<uint8_t> row(size_t(width) * 3);
    std::vector<uint32_t> out;
    // jpeg_read_scanlines advances output_scanline itself, which is what ends the loop.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&cinfo, &r, 1);
        for (int x = 0; x < width; ++x)
            out.push_back(0xFF000000u | uint32_t(row[x * 3]) << 16 | uint32_t(row[x * 3 + 1]) << 8 | row[x * 3 + 2]);
    }
    // Valid only once all scanlines have been read; the destroy call then frees what the
    // decompressor allocated.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out;
}

TEST(RasterJpeg, FlatColoursSurviveAndTranslucencyLiesOverBlack) {
    BitmapData b(16, 8, true, 0xFF3366CC);
    b.fillRect({8, 0, 8, 8}, 0x80FF0000);  // half-transparent red: dark red over black
    std::vector<uint8_t> jpeg = b.encodeJPEG(100);
    ASSERT_GT(jpeg.size(), 4u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8) << "start of image";
    EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    EXPECT_EQ(jpeg.back(), 0xD9) << "end of image";
    int w = 0, h = 0;
    auto pixels = decodeJpeg(jpeg, w, h);
    ASSERT_EQ(w, 16);
    ASSERT_EQ(h, 8);
    // Samples row 2 at columns 2 and 12, away from the colour change at x = 8, where lossy coding
    // may mix the two colours.
    EXPECT_LE(channelDistance(pixels[2 * 16 + 2], 0xFF3366CC), 6);
    // Red 255 at alpha 128 over black leaves 255 * 128 / 255 = 128, so 0x800000.
    EXPECT_LE(channelDistance(pixels[2 * 16 + 12], 0xFF800000), 6);
}

TEST(RasterJpeg, QualityIsClampedAndLowerQualityIsSmaller) {
    BitmapData noisy(32, 32, false);
    // Busy content makes the file size depend on quality; a flat picture would compress to nearly
    // the same size at any setting.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) noisy.setPixel(x, y, 0xFF000000u | uint32_t((x * 7919 + y * 104729) % 0xFFFFFF));
    std::vector<uint8_t> best = noisy.encodeJPEG(100), worst = noisy.encodeJPEG(1);
    EXPECT_LT(worst.size(), best.size());
    // Out-of-range values must act exactly like 100 and 1. Comparing whole files also requires
    // that encoding the same pixels twice gives the same bytes.
    EXPECT_EQ(noisy.encodeJPEG(500), best);
    EXPECT_EQ(noisy.encodeJPEG(-3), worst);
    noisy.dispose();
    EXPECT_TRUE(noisy.encodeJPEG(100).empty());
}

}  // namespace
}  // namespace rt
