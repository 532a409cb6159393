#pragma once
// Stage OHARAI, the cursed jar. The mouldy dumplings under the hero's hat can be taken only
// while he lifts it, between the hat clip's "DISP_DUMPLINGS" and "HIDE_DUMPLINGS" cues.
// Given to the tiger they leave the shelf's key behind; the key opens the shelf and its
// book; the book read, the bill on the hero lifts the curse (GOOD). The bill before the
// reading, the dumplings on the hero and the suspicious talisman end badly.
#include <string>
#include <vector>

#include "src/stage/base/STAGE_BASE.h"
#include "src/stage/base/StageSceneRules.h"

class STAGE_OHARAI : public STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_OHARAI";
    static std::vector<std::string> requiredNames();
    static StageScene::Rules sceneRules();

    static constexpr int STAT_SH_LIFT_HAT = 1;
    static constexpr int STAT_TIGER_ABDOMINAL_PAIN = 2;
    static constexpr int STAT_SH_LEARNED = 3;
    static constexpr int STAT_END_BAD = 101;
    static constexpr int STAT_END_GOOD = 201;

    static constexpr int ITEM_EXORCISM_BOOK = 1;
    static constexpr int ITEM_EXORCISM_BILL = 2;
    static constexpr int ITEM_KEY = 3;
    static constexpr int ITEM_MOLD_DUMPLINGS = 4;
    static constexpr int TAP_SUSPICIOUS_BILL = 1;
    static constexpr int TAP_SH_HAT = 2;
    static constexpr int TAP_ITEM_BOOK = 11;
    static constexpr int TAP_ITEM_Bill = 12;
    static constexpr int TAP_ITEM_KEY = 13;
    static constexpr int TAP_ITEM_DUMPLINGS = 14;
    static constexpr int RESULT_PEEL_OFF_TALISMAN = 1;
    static constexpr int RESULT_HIJACKED = 2;
    static constexpr int RESULT_ABDOMINAL_PAIN = 3;
    static constexpr int DOOR_LOCK = 1;
    static constexpr int DOOR_OPEN = 2;

    STAGE_OHARAI();

    void init() override;
    void playLoop() override { runFrame(); }
    void remove() override;

    // ---- play state (public: read by tests and the headless checks) ----
    int isShLearned = 0;

private:
    static const StageChild<STAGE_OHARAI> kChildren[];
    static constexpr const char* USE_ITEM_SH = "hitArea_useItemSh";
    static constexpr const char* USE_DUMPLINGS_TIGER = "hitArea_useDumplingsTiger";
    static constexpr const char* USE_KEY_DOOR = "hitArea_useKeyDoor";

    void stateStep(int state) override;
    void onTap(int tap) override;
    bool onDrop(ItemMC& item) override;
    void liftHatLoop(int tap);
    void startBadEnding(const rt::MovieClipPtr& endAnim, int result, int card);

    rt::MovieClipPtr badEndAnim;
    rt::MovieClipPtr anim_shLiftHat, anim_shLearned, anim_shAura, anim_fetishAura, anim_tigerHunger,
        anim_tigerAbdominalPain;
    rt::MovieClipPtr mc_shStand, mc_shConfident, mc_lacquerShelfDoor;
    rt::MovieClipPtr endAnim_peelOffTalisman, endAnim_shHijacked, endAnim_shAbdominalPain, endAnim_successExorcism;
    rt::DisplayObjectPtr fetishJar, suspiciousBill, suspiciousCompany, leftBehindDumpling, leftBehindBook, itemBill,
        itemBook, itemKey, itemMoldDumplings, hitShHat, hitItemBook, hitItemBill, hitItemKey, hitItemMoldDumplings;
};
