#pragma once
// The one cache of pictures made from the named bitmap assets. Each picture is made on
// its first request, per name and scale, and then shared for the life of the process;
// the cache only grows. A missing asset is answered with none and not remembered.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "rt/core/display.h"
#include "rt/raster/bitmap_data.h"
#include "system/SystemBaseClass.h"

class BitmapDataMaster : public SystemBaseClass, public std::enable_shared_from_this<BitmapDataMaster> {
public:
    using Picture = std::shared_ptr<rt::BitmapData>;

    BitmapDataMaster();

    // Lookups of the data tables and play progress, set by start-up: a stage's tag
    // (Tables.getStageTag), a card's bitmap name (Pro.getStickerTag) and the highest
    // stage number (Tables.maximumStageNum). A getter that needs one that is not set
    // answers none.
    std::function<std::string(int)> stageTagOf;
    std::function<std::string(int)> stickerTagOf;
    std::function<int()> maximumStageNum;

    Picture getItemBmp(const std::string& name, double scale = 1);
    Picture getOtherBmpTag(const std::string& name, double scale = 1);
    // getOtherBmpTag(name, scale) into `target`, made only when `target` is first drawn
    // or asked for its picture when it is not made yet. Answers the picture's size,
    // nullopt (and no picture in `target`) for none.
    std::optional<std::pair<int, int>> showOtherBmpTag(rt::Bitmap& target, const std::string& name, double scale = 1);
    Picture getStickerBmp(int cardNo, double scale = 1);
    Picture getStickerFrame(int rarity);
    Picture getStickerEdge(int rarity);
    Picture getStickerFrameExpansion(int rarity);
    Picture getStickerEdgeExpansion(const std::string& cardType);
    Picture getStickerTypeExpansion(const std::string& cardType);
    Picture getCutInStageIconBmp(int stageNo, double scale = 1);
    Picture getStageShareBmp(int stageNo);
    Picture getQuizPanelBmp(int question, int panel);
    Picture getQuizNumBmp(int question);
    Picture getStageBmp(int stageNo);
    Picture getStageBmpTag(const std::string& name);
    Picture getStageGreyBmp(int stageNo);
    Picture getStickerFrameLight(int index, double scale = 1);
    Picture getCutInStageIconGrayBmp(int stageNo, double scale = 1);
    Picture getStageSelectBmp(int stageNo, int pictureNo, double scale = 1);

    static Picture resizeBitmap(const rt::BitmapData& src, double scaleX, double scaleY);
    static Picture silhouetteFilter(const rt::BitmapData& src);
    static Picture grayScaleFilter(const rt::BitmapData& src);
    static Picture blur(const rt::BitmapData& src, int level = 15);

    // Whether the cache hands this picture out (the disposer leaves such pictures alone).
    bool holds(const rt::BitmapData* picture) const;
    size_t size() const { return gameBmps.size(); }
    // "_" and the scale times 100 as the shortest decimal text: 1 gives "_100", 0.38 "_38".
    static std::string scaleSuffix(double scale);

private:
    Picture unscaled(const std::string& name);
    Picture scaled(const std::string& name, double scale);
    Picture fresh(const std::string& name);
    // The size scaled(name, scale) will answer when neither it nor the asset's pixels
    // are made yet; nullopt otherwise.
    std::optional<std::pair<int, int>> sizeBeforeMaking(const std::string& name, double scale) const;
    std::string stageTag(int stageNo) const;

    std::map<std::string, Picture> gameBmps;
};
