/*
 * Hands out pictures by asset name and keeps those it has made in one map, gameBmps. Most getters
 * only build a name from a number or tag and pass it to unscaled, which keys by the plain name, or
 * to scaled, which adds the scale as a percentage. On a miss both copy the asset through fresh and
 * store the result; a failure gives null and is not stored, so a later call tries again. Callers
 * share the stored picture, so drawing into one changes it for all its holders. The filters at the
 * end return new pictures and leave their source alone.
 */
#include "lib/BitmapDataMaster.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "rt/core/runtime.h"
#include "rt/raster/raster.h"

namespace {

// to_chars writes the shortest text that reads back as the same double, independent of locale, so
// 38.0 becomes "38". The 32 bytes are enough for any double in this form.
std::string num(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

BitmapDataMaster::BitmapDataMaster() : SystemBaseClass("BitmapDataMaster") {}

std::string BitmapDataMaster::scaleSuffix(double scale) {
    // Rounded to 1e-9 so that 0.38 × 100 names "38", not "38.00000000000001".
    double v = std::round(scale * 100 * 1e9) / 1e9;
    return "_" + num(v);
}

// Compares addresses, not pixels: a clone of a stored picture is not held. It walks the whole map,
// so the cost grows with the number of stored pictures.
bool BitmapDataMaster::holds(const rt::BitmapData* picture) const {
    if (!picture) return false;
    for (const auto& [key, p] : gameBmps)
        if (p.get() == picture) return true;
    return false;
}

// A new instance of the named asset's picture, as creating the asset class gives one.
BitmapDataMaster::Picture BitmapDataMaster::fresh(const std::string& name) {
    auto* r = rt::Runtime::current();
    // No current runtime, an unknown name, a disposed picture and an empty one all end in null,
    // which the callers pass on.
    if (!r || !r->assets().hasBitmap(name)) return nullptr;
    auto src = r->assets().bitmapData(name);
    if (!src || src->isDisposed() || src->width() == 0 || src->height() == 0) return nullptr;
    // The copy keeps later changes to a stored picture from reaching the asset's own bitmap.
    return src->clone();
}

// Stored under the bare name, so it is a separate entry from scaled(name, 1), whose key ends in
// "_100".
BitmapDataMaster::Picture BitmapDataMaster::unscaled(const std::string& name) {
    if (auto it = gameBmps.find(name); it != gameBmps.end() && it->second) return it->second;
    Picture p = fresh(name);
    if (p) gameBmps[name] = p;
    return p;
}

BitmapDataMaster::Picture BitmapDataMaster::scaled(const std::string& name, double scale) {
    const std::string key = name + scaleSuffix(scale);
    if (auto it = gameBmps.find(key); it != gameBmps.end() && it->second) return it->second;
    // The full-size copy is only a source for the resize and is dropped afterwards; just the
    // scaled result stays in the map.
    Picture src = fresh(name);
    if (!src) return nullptr;
    Picture p = resizeBitmap(*src, scale, scale);
    if (p) gameBmps[key] = p;
    return p;
}

// Without the stageTagOf hook the tag is empty, which is why the stage getters test the hook first
// instead of looking up a name with its tag missing.
std::string BitmapDataMaster::stageTag(int stageNo) const { return stageTagOf ? stageTagOf(stageNo) : std::string(); }

BitmapDataMaster::Picture BitmapDataMaster::getItemBmp(const std::string& name, double scale) {
    return scaled(name, scale);
}

BitmapDataMaster::Picture BitmapDataMaster::getOtherBmpTag(const std::string& name, double scale) {
    return scaled(name, scale);
}

// Works out the final size from the asset's spec alone, without building the picture. Null means
// that the size cannot be foretold, or that the scaled picture is stored or the asset built
// already, so there is nothing to put off. A 101 × 60 asset at 0.38 gives 38.38 and 22.8, hence 39
// × 23. The arithmetic must stay equal to resizeBitmap's, or the announced size would differ from
// the picture delivered.
std::optional<std::pair<int, int>> BitmapDataMaster::sizeBeforeMaking(const std::string& name, double scale) const {
    auto* r = rt::Runtime::current();
    if (!r || gameBmps.count(name + scaleSuffix(scale)) || r->assets().bitmapBuilt(name)) return std::nullopt;
    auto spec = r->assets().bitmapSpec(name);
    if (!spec || spec->width <= 0 || spec->height <= 0) return std::nullopt;
    // As resizeBitmap sizes it.
    const double w = std::ceil(spec->width * scale), h = std::ceil(spec->height * scale);
    if (!(w >= 1 && h >= 1) || w > rt::BitmapData::kMaxDimension || h > rt::BitmapData::kMaxDimension) return std::nullopt;
    return std::pair{int(w), int(h)};
}

std::optional<std::pair<int, int>> BitmapDataMaster::showOtherBmpTag(rt::Bitmap& target, const std::string& name,
                                                                     double scale) {
    if (auto size = sizeBeforeMaking(name, scale)) {
        // The weak pointer lets the bitmap outlive this object without keeping it alive; the
        // source then yields null. It needs this object to be owned by a shared_ptr, otherwise
        // lock always fails.
        std::weak_ptr<BitmapDataMaster> self = weak_from_this();
        target.setBitmapSource(size->first, size->second, [self, name, scale]() -> Picture {
            auto master = self.lock();
            return master ? master->scaled(name, scale) : nullptr;
        });
        return size;
    }
    Picture p = getOtherBmpTag(name, scale);
    // Set before the null test, so on failure the target is given null as well and the caller gets
    // no size.
    target.setBitmapData(p);
    if (!p) return std::nullopt;
    return std::pair{p->width(), p->height()};
}

BitmapDataMaster::Picture BitmapDataMaster::getStickerBmp(int cardNo, double scale) {
    if (!stickerTagOf) return nullptr;
    return scaled(stickerTagOf(cardNo), scale);
}

BitmapDataMaster::Picture BitmapDataMaster::getStickerFrame(int rarity) {
    return unscaled("STICKER_FRAME_" + std::to_string(rarity));
}

BitmapDataMaster::Picture BitmapDataMaster::getStickerEdge(int rarity) {
    return unscaled("STICKER_EDGE_" + std::to_string(rarity));
}

BitmapDataMaster::Picture BitmapDataMaster::getStickerFrameExpansion(int rarity) {
    return unscaled("STICKER_FRAME_EXPANSION_" + std::to_string(rarity));
}

BitmapDataMaster::Picture BitmapDataMaster::getStickerEdgeExpansion(const std::string& cardType) {
    return unscaled("STICKER_EDGE_EXPANSION_" + cardType);
}

BitmapDataMaster::Picture BitmapDataMaster::getStickerTypeExpansion(const std::string& cardType) {
    return unscaled("STICKER_TYPE_EXPANSION_" + cardType);
}

BitmapDataMaster::Picture BitmapDataMaster::getCutInStageIconBmp(int stageNo, double scale) {
    if (!stageTagOf) return nullptr;
    return scaled("CUTIN_STAGE_ICON_" + stageTag(stageNo), scale);
}

BitmapDataMaster::Picture BitmapDataMaster::getStageShareBmp(int stageNo) {
    if (!stageTagOf) return nullptr;
    return unscaled("BMP_SHARE_" + stageTag(stageNo));
}

BitmapDataMaster::Picture BitmapDataMaster::getQuizPanelBmp(int question, int panel) {
    return unscaled("BMP_QUIZ_" + std::to_string(question) + "_" + std::to_string(panel));
}

BitmapDataMaster::Picture BitmapDataMaster::getQuizNumBmp(int question) {
    return unscaled("BMP_QUIZ_NUM_" + std::to_string(question));
}

BitmapDataMaster::Picture BitmapDataMaster::getStageBmp(int stageNo) {
    // Tested before the tag hook, so a stage past the maximum gets the placeholder even when no
    // hook is set. With a maximum of 20, stage 21 takes this path and stage 20 does not. Without
    // maximumStageNum there is no upper limit.
    if (maximumStageNum && stageNo > maximumStageNum()) return unscaled("UNIMPLEMENTED_BMP");
    if (!stageTagOf) return nullptr;
    return unscaled("STAGE_BMP_" + stageTag(stageNo));
}

BitmapDataMaster::Picture BitmapDataMaster::getStageBmpTag(const std::string& name) { return unscaled(name); }

BitmapDataMaster::Picture BitmapDataMaster::getStageGreyBmp(int stageNo) {
    if (!stageTagOf) return nullptr;
    return unscaled("STAGE_GREY_BMP_" + stageTag(stageNo));
}

BitmapDataMaster::Picture BitmapDataMaster::getStickerFrameLight(int index, double scale) {
    return scaled("STICKER_FRAME_LIGHT_" + std::to_string(index), scale);
}

BitmapDataMaster::Picture BitmapDataMaster::getCutInStageIconGrayBmp(int stageNo, double scale) {
    if (!stageTagOf) return nullptr;
    const std::string name = "CUTIN_STAGE_ICON_" + stageTag(stageNo);
    // substr(1) drops the suffix's own underscore, giving "_GRAY_38" for 0.38. The key differs
    // from the coloured icon's, which ends in "_38", so both can be stored.
    const std::string key = name + "_GRAY_" + scaleSuffix(scale).substr(1);
    if (auto it = gameBmps.find(key); it != gameBmps.end() && it->second) return it->second;
    Picture src = fresh(name);
    if (!src) return nullptr;
    Picture p = resizeBitmap(*src, scale, scale);
    if (p) p = silhouetteFilter(*p);
    if (p) gameBmps[key] = p;
    return p;
}

BitmapDataMaster::Picture BitmapDataMaster::getStageSelectBmp(int stageNo, int pictureNo, double scale) {
    if (!stageTagOf) return nullptr;
    return scaled("STAGE_SELECT_BMP_" + stageTag(stageNo) + "_" + std::to_string(pictureNo), scale);
}

// ---- picture operations ----

BitmapDataMaster::Picture BitmapDataMaster::resizeBitmap(const rt::BitmapData& src, double sx, double sy) {
    // Rounding up leaves at least one pixel per side for a non-empty source at any positive scale.
    // The test below is written as a negated "at least 1" so that a NaN size fails too.
    const double w = std::ceil(src.width() * sx), h = std::ceil(src.height() * sy);
    // A side of 0 pixels (or an impossible size) is a failure to make the picture.
    if (!(w >= 1 && h >= 1) || w > rt::BitmapData::kMaxDimension || h > rt::BitmapData::kMaxDimension) return nullptr;
    // Starts fully transparent, so parts the drawing does not cover, such as the fraction gained
    // by rounding up, stay clear.
    auto out = std::make_shared<rt::BitmapData>(int(w), int(h), true, 0x00FFFFFF);
    rt::drawBitmap(*out, src, rt::Matrix::scaling(sx, sy), {}, nullptr, true);
    return out;
}

BitmapDataMaster::Picture BitmapDataMaster::silhouetteFilter(const rt::BitmapData& src) {
    auto out = src.clone();
    for (int y = 0; y < out->height(); ++y)
        for (int x = 0; x < out->width(); ++x) {
            uint32_t p = out->getPixel32(x, y);
            // Any pixel that is not fully transparent takes the one flat grey and keeps its alpha,
            // so soft edges survive: 0x80FF0000 becomes 0x80B4B4B4.
            if (p >> 24) out->setPixel32(x, y, (p & 0xFF000000u) | 0xB4B4B4u);
        }
    return out;
}

BitmapDataMaster::Picture BitmapDataMaster::grayScaleFilter(const rt::BitmapData& src) {
    auto out = src.clone();
    for (int y = 0; y < out->height(); ++y)
        for (int x = 0; x < out->width(); ++x) {
            uint32_t p = out->getPixel32(x, y);
            if (!(p >> 24)) continue;
            // A plain mean of the three channels, rounded down, with no weighting for brightness:
            // pure red gives 255 / 3 = 85, or 0x555555.
            uint32_t g = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
            out->setPixel32(x, y, (p & 0xFF000000u) | (g << 16) | (g << 8) | g);
        }
    return out;
}

BitmapDataMaster::Picture BitmapDataMaster::blur(const rt::BitmapData& src, int level) {
    auto out = src.clone();
    // The window is level pixels wide and starts h before the pixel. Level 3 covers x-1 to x+1; an
    // even level leans right and down, as level 4 covers x-1 to x+2. The work grows with the
    // square of level.
    const int h = (level - 1) / 2;
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            uint64_t r = 0, g = 0, b = 0, n = 0;
            for (int yy = y - h; yy < y - h + level; ++yy)
                for (int xx = x - h; xx < x - h + level; ++xx) {
                    uint32_t p = src.getPixel32(xx, yy);  // 0 outside: transparent
                    // Transparent neighbours are left out of both sum and count, so they do not
                    // darken the colour near an edge. Reading from src rather than out keeps
                    // already blurred pixels from feeding into later ones.
                    if (!(p >> 24)) continue;
                    r += (p >> 16) & 0xFF;
                    g += (p >> 8) & 0xFF;
                    b += p & 0xFF;
                    ++n;
                }
            // Only colour is averaged; alpha is the pixel's own, so the outline stays sharp. If no
            // neighbour counted, n is 0 and the colour is set to 0 instead of dividing.
            uint32_t a = src.getPixel32(x, y) & 0xFF000000u;
            uint32_t rgb = n ? uint32_t(((r / n) << 16) | ((g / n) << 8) | (b / n)) : 0;
            out->setPixel32(x, y, a | rgb);
        }
    return out;
}
