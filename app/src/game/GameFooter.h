#pragma once
// The item bar of the game scene: five slots at the foot of the screen, the item
// carried under the finger, pick-ups with and without the item dialog, the drop offered
// to the stage, the packing of the slots and combinations. The scene owns it and calls
// it from its frame; the stage sees the bar only through its request fields, its
// mirror of the slots (changeFooterHaveItem) and its hooks (hitCheck, itemCatch ...).
//
// Invariant: outside a drag the displayed slots are exactly 1..itemNum; during a drag
// the slot the carried item came from is empty but still counted.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "lib/ConstantTag.h"
#include "rt/geom.h"

namespace rt {
class DisplayObjectContainer;
class MovieClip;
}  // namespace rt
class ItemMC;
class STAGE_BASE;

class GameFooter {
public:
    static constexpr double ITEM_BMP_SCALE = 0.38;
    static constexpr double MOVE_DISTANCE = 200;
    static constexpr int SLOTS = ConstantTag::MAX_FOOTER_ITEM;

    // Opens the item dialog for the item (pieces, product mark) over the paused stage.
    using OpenItemDialog = std::function<void(int itemNo, int pieces, bool isUnion)>;

    // During the scene's start: the drawn bar (`mc_footer` with mc_item1..5, whose drawn
    // placeholders become item views), the items-full clip, the carried item view added
    // on top of `scene`'s children.
    void setup(rt::DisplayObjectContainer& scene, const std::shared_ptr<rt::DisplayObjectContainer>& footer,
               const std::shared_ptr<rt::MovieClip>& itemFull, STAGE_BASE& stage, const std::string& stageTag,
               OpenItemDialog openItemDialog);

    // ---- the scene's frame ----
    // The bar's motion (before the dialogs).
    void footerLoop();
    // The stage's combination and pick-up requests, in that order (after its playLoop).
    void serveItemRequests();
    // The stage's FOOTER_UP / FOOTER_DOWN request.
    void serveFooterRequest();
    // A pressed slot becomes the carried item (at most one a frame).
    void itemLoop(const rt::Point& mousePoint);
    // The last pointer event: drag the carried item, or offer it to the stage on release.
    void mouseLoop(int& mouseFlg, const rt::Point& mousePoint);

    // Adds `pieces` of the item (itemNo 0: only raises a bar that holds items). False
    // when the bar had no room: the items-full clip plays and nothing moves.
    bool startFooterUp(int itemNo = 0, bool withDialog = true, int pieces = 1, bool isUnion = false);
    void startFooterDown();
    // A carried item goes back to its slot (at the end of the stage, when drags stop).
    void cancelCarry();
    void remove();

    // ---- state (public: read by tests and the headless checks) ----
    std::array<std::shared_ptr<ItemMC>, SLOTS + 1> items{};  // slots 1..5
    int itemNum = 0;
    int useItemListNo = 0;
    std::shared_ptr<ItemMC> catchItem;
    int footerStat = 0;
    double footerTopY = 0;
    double footerBottomY = 0;
    double footerMoveSpeed = 0;

private:
    bool carrying() const;
    void returnCarried();
    void useCarried();
    void itemCombine();
    void itemExchange();
    void itemChangeNotification();
    void itemAllEnableChange(bool on);
    void playItemFull();

    std::shared_ptr<rt::DisplayObjectContainer> footer_;
    std::shared_ptr<rt::MovieClip> itemFull_;
    STAGE_BASE* stage_ = nullptr;
    std::string stageTag_;
    OpenItemDialog openItemDialog_;
};
