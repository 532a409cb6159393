// The stage's side of the item bar, the camera and the start button: its records of
// the items it handed out and the services that post item requests, the camera
// settings the scene reads, and the start button once the scene has handed it over.
#include <algorithm>

#include "Main.h"
#include "common/MyUtil.h"
#include "lib/BitmapDataMaster.h"
#include "src/game/ItemMC.h"
#include "src/stage/base/STAGE_BASE.h"
#include "tessary/utility/McUtil.h"

// ---- items ----

void STAGE_BASE::initItemNum(int n) {
    // Item numbers start at 1, so both tables get one entry more than there are items and index 0
    // stays unused. A negative `n` counts as 0: -3 leaves one-entry tables, and every lookup by
    // item number then answers "not obtained".
    maxStageItem = std::max(0, n);
    itemAcquireds.assign(size_t(maxStageItem) + 1, 0);
    itemGetNums.assign(size_t(maxStageItem) + 1, 0);
    haveItems.fill(0);
}

// Returns false when the bar has no room, and the item is then not recorded as obtained. The
// request fields are written before that check, so they hold the last item asked for, even a
// refused one.
bool STAGE_BASE::obtainItem(int itemNo, int count) {
    obtainItemNo = itemNo;
    obtainItemNum = count;
    const int used = getFooterItemNum();
    // Subtracting from the limit avoids overflow in `used + count`. With a limit of 8 and slot 6
    // the highest in use, a count of 2 passes (6 > 6 is false) and 3 is refused (6 > 5).
    if (used >= maxFooterItem || (count > 0 && used > maxFooterItem - count)) return false;
    addItemNum(itemNo, count);
    return true;
}

// Skips the bar's room check, and queues each number instead of overwriting a single request.
void STAGE_BASE::obtainNoPopItem(int itemNo, int count) {
    obtainNoPopItemNos.push_back(itemNo);
    addItemNum(itemNo, count);
}

// The flag records that the item was ever obtained: a negative count lowers the total but leaves
// the flag at 1.
void STAGE_BASE::addItemNum(int itemNo, int count) {
    if (itemNo < 1 || itemNo > maxStageItem) return;
    itemAcquireds[size_t(itemNo)] = 1;
    itemGetNums[size_t(itemNo)] += count;
}

bool STAGE_BASE::pickUpItem(int itemNo, const std::string& picture, const std::string& area) {
    return pickUpItem(itemNo, findByPath(picture), findByPath(area));
}

bool STAGE_BASE::pickUpItem(int itemNo, const rt::DisplayObjectPtr& picture, const rt::DisplayObjectPtr& area) {
    // A refused item must stay visible in the scene so that the player can still take it later.
    if (!obtainItem(itemNo)) return false;
    for (const auto& o : {picture, area})
        if (o) o->setVisible(false);
    return true;
}

void STAGE_BASE::toggleItemSwitch(const rt::MovieClipPtr& sw, int itemNo, const rt::DisplayObjectPtr& picture,
                                  const rt::DisplayObjectPtr& area, const std::string& openSe,
                                  const std::string& closeSe) {
    if (!sw) return;
    // Read before the jump below, which changes the current frame. Frame 1 is the closed state;
    // any other frame closes the switch.
    const bool opening = sw->currentFrame() == 1;
    sw->gotoAndStop(opening ? 2 : 1);
    // An item already taken must not reappear when its hiding place is opened again.
    const bool shown = opening && !isItemObtained(itemNo);
    for (const auto& o : {picture, area})
        if (o) o->setVisible(shown);
    playSe(opening ? openSe : closeSe);
}

void STAGE_BASE::toggleItemSwitch(const rt::MovieClipPtr& sw, int itemNo, const std::string& picture,
                                  const std::string& area, const std::string& openSe, const std::string& closeSe) {
    toggleItemSwitch(sw, itemNo, findByPath(picture), findByPath(area), openSe, closeSe);
}

void STAGE_BASE::closeDropTargets(std::span<const char* const> targets) {
    for (const char* name : targets) {
        auto target = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(findByPath(name));
        if (!target) continue;
        target->setVisible(false);
        McUtil::disableTap(target);
    }
}

// Tests the item's own x and y as a single point, not its outline, and only while the target's
// guard holds. A missing target is a miss.
bool STAGE_BASE::isDropOn(const std::string& target, const ItemMC& item) const {
    auto area = findByPath(target);
    return area && dropGuardHolds(target) && area->hitTestPoint(item.x(), item.y());
}

bool STAGE_BASE::isDropOn(const rt::DisplayObjectPtr& target, const ItemMC& item) const {
    return target && dropGuardHolds(target->name()) && target->hitTestPoint(item.x(), item.y());
}

void STAGE_BASE::showChild(const std::string& path, bool visible) {
    if (auto o = findByPath(path)) o->setVisible(visible);
}

bool STAGE_BASE::isItemObtained(int itemNo) const {
    return itemNo >= 1 && itemNo <= maxStageItem && itemAcquireds[size_t(itemNo)] == 1;
}

int STAGE_BASE::getItemObtainedNum(int itemNo) const {
    return itemNo >= 1 && itemNo <= maxStageItem ? itemGetNums[size_t(itemNo)] : 0;
}

// Counts from slot 1. Asking for item 0 would count the empty slots.
int STAGE_BASE::getFooterHaveItemNum(int itemNo) const {
    return int(std::count(haveItems.begin() + 1, haveItems.end(), itemNo));
}

// Gives the highest occupied slot rather than a count, so gaps are included: items in slots 1 and
// 3 give 3.
int STAGE_BASE::getFooterItemNum() const {
    for (int slot = int(haveItems.size()) - 1; slot >= 1; --slot)
        if (haveItems[size_t(slot)] > 0) return slot;
    return 0;
}

int STAGE_BASE::itemCombineListNo(int i) const {
    return i >= 0 && i < int(itemCombineLists.size()) ? itemCombineLists[size_t(i)] : 0;
}

// ---- camera ----

void STAGE_BASE::setUpDownButton(const std::shared_ptr<rt::DisplayObjectContainer>& up,
                                 const std::shared_ptr<rt::DisplayObjectContainer>& down) {
    upButton = up;
    downButton = down;
    for (const auto& button : {up, down})
        if (button && upDownButtonShiftX != 0) button->setX(button->x() + upDownButtonShiftX);
}

// Fractions of a frame are dropped: 0.25 seconds at 30 fps gives 7 frames.
void STAGE_BASE::changeCameraMoveSpeedSecToFrame(double seconds) { _cameraMoveSpeedFrame = int(main->fps * seconds); }

// ---- start button ----

void STAGE_BASE::setStartButtonBmp(const std::string& bitmapTag) {
    // The first picture found is kept until `releaseStartButton`; a failed lookup stores nothing,
    // so a later call can try again. Only `setStartButton` puts the face on the button, so the
    // picture has to be chosen before the handover.
    if (startButtonBmp) return;
    auto picture = main->bitmapDataMaster->getOtherBmpTag(bitmapTag);
    if (!picture) return;
    auto face = std::make_shared<rt::Bitmap>(picture, true);
    face->setName("mc_face");
    // Centres the picture on the button's origin: a 200 by 80 picture sits at -100, -40.
    face->setPosition(-picture->width() / 2.0, -picture->height() / 2.0);
    startButtonBmp = face;
}

void STAGE_BASE::setStartButton(const std::shared_ptr<rt::DisplayObjectContainer>& button) {
    startButton = button;
    if (!button) return;
    // Carries out a disable that was requested before the button existed.
    if (disableStartSchedule == 1) disableStartButton();
    if (startButtonBmp) {
        // The face replaces only the bottom child; the others keep their place above it.
        if (button->numChildren() > 0) button->removeChildAt(0);
        button->addChildAt(startButtonBmp, 0);
    }
}

void STAGE_BASE::enableStartButton() {
    if (!startButton) return;
    McUtil::enableTap(startButton, false);
    changeStartButtonBrightness(ConstantTag::LIGHTNESS_ENABLE);
}

// Without a button the request is remembered for `setStartButton`, whereas enabling without one
// has no effect.
void STAGE_BASE::disableStartButton() {
    if (!startButton) {
        disableStartSchedule = 1;
        return;
    }
    McUtil::disableTap(startButton);
    changeStartButtonBrightness(ConstantTag::LIGHTNESS_DISABLE);
}

// Changes only whether taps count; the brightness stays as it was, and nothing is remembered when
// there is no button.
void STAGE_BASE::changeStartButtonEnabled(bool enabled) {
    if (!startButton) return;
    if (enabled)
        McUtil::enableTap(startButton, false);
    else
        McUtil::disableTap(startButton);
}

void STAGE_BASE::changeStartButtonBrightness(double lightness) {
    if (startButton) MyUtil::meidoChange(*startButton, lightness);
}

// `dx` is an offset from the current position, so repeated calls add up.
void STAGE_BASE::setStartButtonPosX(double dx) {
    if (startButton) startButton->setX(startButton->x() + dx);
}

void STAGE_BASE::setStartButtonPosY(double dy) {
    if (startButton) startButton->setY(startButton->y() + dy);
}

void STAGE_BASE::releaseStartButton() {
    // The button is emptied only if it was given a face; otherwise its children stay and just the
    // reference is dropped.
    if (startButton && startButtonBmp) {
        startButton->removeChild(startButtonBmp.get());
        startButton->removeChildren();
    }
    startButtonBmp.reset();
    startButton.reset();
}
