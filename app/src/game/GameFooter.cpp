/*
 * Runs the item bar through its states of rising, open, descending and closed, and moves items
 * between the slots, the carried view and the stage. Pick-ups go in behind the last counted slot.
 * A press moves an item from its slot into catchItem, and the release either spends it and closes
 * the gap or puts it back. itemNum ties these paths together, because a carried item still counts.
 * setup has to run before the frame methods, which use the bar, slots and stage it stores.
 */
#include "src/game/GameFooter.h"

#include "Main.h"
#include "lib/Pro.h"
#include "rt/core/movie_clip.h"
#include "src/game/ItemMC.h"
#include "src/stage/base/STAGE_BASE.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

namespace {
const char* const LOG_NAME = "GameFooter";
}

void GameFooter::setup(rt::DisplayObjectContainer& scene, const std::shared_ptr<rt::DisplayObjectContainer>& footer,
                       const std::shared_ptr<rt::MovieClip>& itemFull, STAGE_BASE& stage, const std::string& stageTag,
                       OpenItemDialog openItemDialog) {
    Main* m = Main::getInstance();
    footer_ = footer;
    itemFull_ = itemFull;
    stage_ = &stage;
    stageTag_ = stageTag;
    openItemDialog_ = std::move(openItemDialog);
    if (itemFull_) {
        // Its last frame stops it and takes it off the screen by itself, also while a
        // full-screen advertisement holds the frame loop.
        itemFull_->setFrameScript(itemFull_->totalFrames(), [clip = itemFull_.get()] {
            // clip is a raw pointer, as a shared_ptr captured here would let the clip own itself
            // and never be freed.
            clip->stop();
            clip->setVisible(false);
        });
        itemFull_->setVisible(false);
        itemFull_->gotoAndStop(itemFull_->totalFrames());
        McUtil::disableTap(itemFull_);
    }
    footer_->setY(footer_->y() + m->pro->deviceLengthCorrectionY());
    footerTopY = footer_->y();
    footerBottomY = footerTopY + MOVE_DISTANCE;
    footer_->setVisible(false);
    // The full travel takes about 0.3 seconds whatever the frame rate: at 30 fps the step is 200 /
    // 9, about 22.2 pixels a frame.
    footerMoveSpeed = MOVE_DISTANCE / (m->fps * 0.3);
    for (int i = 1; i <= SLOTS; ++i) {
        const std::string name = "mc_item" + std::to_string(i);
        auto item = ItemMC::create();
        ItemMC::takePlaceOf(*footer_, name, item);
        item->itemHide();
        item->setDefaultSize(ITEM_BMP_SCALE);
        items[size_t(i)] = item;
    }
    itemAllEnableChange(false);
    catchItem = ItemMC::create();
    catchItem->setName("catchItem");
    catchItem->itemHide();
    catchItem->itemDispOut();
    catchItem->setDefaultSize(ITEM_BMP_SCALE);
    // The carried item lies under the finger: the pointer goes through it to the scene.
    McUtil::disableTap(catchItem);
    scene.addChild(catchItem);
}

bool GameFooter::carrying() const { return catchItem && catchItem->isDisp(); }

// ---- adding and lowering ----

bool GameFooter::startFooterUp(int itemNo, bool withDialog, int pieces, bool isUnion) {
    if (itemNo > 0) {
        // Either all the pieces fit or none is added: with 4 of 5 slots counted, 2 pieces are
        // refused because 4 > 5 - 2. A slot left empty by a drag is still counted, so its room
        // stays reserved.
        if (itemNum >= SLOTS || (pieces > 0 && itemNum > SLOTS - pieces)) {
            playItemFull();
            return false;
        }
        for (int n = 0; n < pieces; ++n) {
            ++itemNum;
            items[size_t(itemNum)]->itemSetAndDisp(ConstantTag::TAG_ITEM + stageTag_ + "_" + std::to_string(itemNo));
        }
        itemChangeNotification();
        if (withDialog && openItemDialog_) openItemDialog_(itemNo, pieces, isUnion);
    }
    if (footerStat == ConstantTag::FOOTER_STAT_OPEN || itemNum == 0) return true;
    // A bar caught on its way down turns round where it is; putting it at the bottom first, as is
    // done below for a hidden bar, would make it jump.
    if (footerStat == ConstantTag::FOOTER_STAT_DESCENDING) {
        footerStat = ConstantTag::FOOTER_STAT_RISING;
        footer_->setVisible(true);
    } else if (footerStat != ConstantTag::FOOTER_STAT_RISING) {
        footer_->setVisible(true);
        footer_->setY(footerBottomY);
        footerStat = ConstantTag::FOOTER_STAT_RISING;
    }
    return true;
}

void GameFooter::startFooterDown() {
    footerStat = ConstantTag::FOOTER_STAT_DESCENDING;
    itemAllEnableChange(false);
}

void GameFooter::playItemFull() {
    if (!itemFull_) return;
    itemFull_->setVisible(true);
    itemFull_->gotoAndStop("ANIM_START");
    McUtil::playAllMovieClips(*itemFull_);
}

void GameFooter::footerLoop() {
    if (footerStat == ConstantTag::FOOTER_STAT_RISING) {
        footer_->setY(footer_->y() - footerMoveSpeed);
        // The last step may overshoot, so the bar is set exactly on its top position before the
        // slots accept taps.
        if (footer_->y() <= footerTopY) {
            footerStat = ConstantTag::FOOTER_STAT_OPEN;
            footer_->setY(footerTopY);
            itemAllEnableChange(true);
        }
    } else if (footerStat == ConstantTag::FOOTER_STAT_DESCENDING) {
        footer_->setY(footer_->y() + footerMoveSpeed);
        if (footer_->y() >= footerBottomY) {
            footerStat = ConstantTag::FOOTER_STAT_CLSOE;
            footer_->setVisible(false);
            footer_->setY(footerBottomY);
            itemExchange();
        }
    }
}

// ---- the stage's requests ----

void GameFooter::serveItemRequests() {
    STAGE_BASE& st = *stage_;
    // Combining comes first because it frees slots for the pick-ups below: 5 held, less 2
    // materials, plus 1 product leaves 4, so one more piece fits.
    if (st.isItemCombineList()) {
        itemCombine();
        st.resetItemCombineList();
    }
    if (st.obtainItemNo > 0) {
        const int itemNo = st.obtainItemNo;
        st.obtainItemNo = 0;
        startFooterUp(itemNo, true, st.obtainItemNum);
    }
    if (st.isObtainNoPopItem()) {
        for (int itemNo : st.obtainNoPopItemNos)
            if (!startFooterUp(itemNo, false, 1))
                // The stage has already counted it as handed out: it is lost to this play.
                Log::logWarning(LOG_NAME, "serveItemRequests() @ アイテム " + std::to_string(itemNo) +
                                              " はアイテム欄が満杯のため追加されませんでした。");
        st.resetObtainNoPopItem();
    }
}

void GameFooter::serveFooterRequest() {
    STAGE_BASE& st = *stage_;
    if (st.footerCheckFlg == ConstantTag::FOOTER_UP)
        startFooterUp();
    else if (st.footerCheckFlg == ConstantTag::FOOTER_DOWN)
        startFooterDown();
    st.footerCheckFlg = 0;
}

// Takes at most one slot for each listed material, so one listed twice can use up two slots. The
// slots are packed after each removal because the search stops at the first empty slot. The
// product is added last, when room has been made: 5 held less 2 leaves 3, and it goes into slot 4.
void GameFooter::itemCombine() {
    STAGE_BASE& st = *stage_;
    for (int k = STAGE_BASE::COMBINE_MATERIAL1; k < st.itemCombineLength(); ++k) {
        const int material = st.itemCombineListNo(k);
        for (int i = 1; i <= SLOTS; ++i) {
            ItemMC& slot = *items[size_t(i)];
            if (!slot.isDisp()) break;
            if (slot.itemNo() != material) continue;
            --itemNum;
            slot.itemHide();
            useItemListNo = i;
            itemExchange();
            break;
        }
    }
    startFooterUp(st.itemCombineAfterItem(), true, 1, true);
}

// ---- carrying ----

void GameFooter::itemLoop(const rt::Point& mousePoint) {
    for (int i = 1; i <= SLOTS && !carrying(); ++i) {
        ItemMC& slot = *items[size_t(i)];
        if (slot.touchFlg == 0) continue;
        // The slot number travels with the carried view, so that the release knows which slot to
        // refill or close. itemNum is left alone here.
        catchItem->itemSetAndDisp(slot.itemTag(), i);
        slot.itemHide();
        stage_->itemCatch(*catchItem);
        catchItem->setPosition(mousePoint.x, mousePoint.y);
        slot.touchFlg = 0;
    }
}

// Clears mouseFlg only for an event it acted on; a move or release with nothing carried returns
// early and leaves the flag as it was.
void GameFooter::mouseLoop(int& mouseFlg, const rt::Point& mousePoint) {
    switch (mouseFlg) {
        case ConstantTag::MOUSE_DOWN:
            stage_->tutorialTouch();
            break;
        case ConstantTag::MOUSE_MOVE:
            if (!carrying()) return;
            stage_->tutorialTouch();
            catchItem->setPosition(mousePoint.x, mousePoint.y);
            stage_->itemMove(mousePoint.x, mousePoint.y);
            break;
        case ConstantTag::MOUSE_UP:
            if (!carrying()) return;
            // The carry ends where the finger left.
            catchItem->setPosition(mousePoint.x, mousePoint.y);
            if (stage_->hitCheck(*catchItem))
                useCarried();
            else
                returnCarried();
            break;
        default:
            return;
    }
    mouseFlg = 0;
}

void GameFooter::useCarried() {
    --itemNum;
    catchItem->itemDispOut();
    useItemListNo = catchItem->itemListNo();
    catchItem->itemHide();
    const STAGE_BASE& st = *stage_;
    // The bar goes down only when it is empty and the stage has no pick-up waiting, which would
    // bring it straight up again.
    if (itemNum == 0 && st.obtainItemNo == 0 && !st.isObtainNoPopItem())
        startFooterDown();
    else
        itemExchange();
    itemChangeNotification();
}

void GameFooter::returnCarried() {
    catchItem->itemDispOut();
    const int from = catchItem->itemListNo();
    // The count needs no change, since starting the drag did not lower it.
    if (from >= 1 && from <= SLOTS) items[size_t(from)]->itemSetAndDisp(catchItem->itemTag());
    catchItem->itemHide();
}

void GameFooter::cancelCarry() {
    if (carrying()) returnCarried();
}

// ---- slots ----

void GameFooter::itemExchange() {
    // useItemListNo names the emptied slot, and 0 means there is none. With A, B, C held and A
    // used, B moves to slot 1, C to slot 2 and slot 3 is hidden. An emptied last slot has nothing
    // behind it to move.
    if (useItemListNo == 0) return;
    if (itemNum > 0 && useItemListNo != SLOTS) {
        for (int i = useItemListNo; i < SLOTS; ++i) {
            ItemMC& next = *items[size_t(i + 1)];
            if (!next.isDisp()) break;
            items[size_t(i)]->itemSetAndDisp(next.itemTag());
            next.itemHide();
        }
    }
    useItemListNo = 0;
}

void GameFooter::itemChangeNotification() {
    for (int i = 1; i <= SLOTS; ++i) {
        const ItemMC& slot = *items[size_t(i)];
        stage_->changeFooterHaveItem(i, slot.isDisp() ? Pro::itemTagNoExtract(slot.itemTag()) : 0);
    }
}

void GameFooter::itemAllEnableChange(bool on) {
    for (int i = 1; i <= SLOTS; ++i) {
        if (on)
            McUtil::enableTap(items[size_t(i)]);
        else
            McUtil::disableTap(items[size_t(i)]);
    }
}

void GameFooter::remove() {
    for (auto& item : items)
        if (item) item->remove();
    if (catchItem) catchItem->remove();
    // The request and pointer methods use stage_ without a null check, so the scene must not call
    // them after this.
    stage_ = nullptr;
}
