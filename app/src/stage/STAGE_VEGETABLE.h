#pragma once
// The kitchen stage: the hero will not eat his salad. The salad and the milk from the
// refrigerator go into the mixer; what a tap on the mixer yields depends only on what
// went in (salad alone: a bitter juice; salad and milk: a smoothie; no salad: nothing).
// The smoothie, given to the mother or to the hero, clears the stage; the juice, the
// salad given to the mother, and a tap on the wobbly pile of bowls end it badly.
#include <string>
#include <vector>

#include "src/stage/base/STAGE_BASE.h"
#include "src/stage/base/StageSceneRules.h"

class STAGE_VEGETABLE : public STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_VEGETABLE";
    static std::vector<std::string> requiredNames();
    static StageScene::Rules sceneRules();

    static constexpr int STAT_SH_REJECTION = 1;
    static constexpr int STAT_MOVE_MIXER = 2;
    static constexpr int STAT_END_FAILED_ESCAPE = 101;
    static constexpr int STAT_END_REFILLS_SALAD = 102;
    static constexpr int STAT_END_POUR_JUICE = 103;
    static constexpr int STAT_END_POUR_SMOOTHIE = 201;

    static constexpr int ITEM_SALAD = 1;
    static constexpr int ITEM_MILK = 2;
    static constexpr int ITEM_VEGITABLE_JUICE = 3;
    static constexpr int ITEM_VEGITABLE_SMOOTHIE = 4;

    static constexpr int TAP_REFRIGERTOR = 1;
    static constexpr int TAP_STACKED_BOWLS = 2;
    static constexpr int TAP_ITEM_MILK = 11;
    static constexpr int TAP_ITEM_SALAD = 12;
    static constexpr int TAP_ITEM_MIXTURE = 13;

    static constexpr int RESULT_SH_CRY = 1;
    static constexpr int RESULT_SH_BITTER = 2;

    static constexpr int REFRIGERTOR_CLOSE = 1;
    static constexpr int REFRIGERTOR_OPEN = 2;

    STAGE_VEGETABLE();

    void init() override;
    void playLoop() override { runFrame(); }
    void remove() override;

private:
    static const StageChild<STAGE_VEGETABLE> kChildren[];
    static constexpr const char* USE_SALAD_MOTHER = "hitArea_useSaladMother";
    static constexpr const char* USE_SALAD_SH = "hitArea_useSaladSh";
    static constexpr const char* USE_SALAD_MIXER = "hitArea_useSaladMixer";
    static constexpr const char* USE_MILK_MIXER = "hitArea_useMilkMixer";
    static constexpr const char* USE_JUICE_MIXER = "hitArea_useJuiceMixer";
    static constexpr const char* USE_JUICE_MOTHER = "hitArea_useJuiceMother";
    static constexpr const char* USE_SMOOTHIE_MIXER = "hitArea_useSmoothieMixer";
    static constexpr const char* USE_SMOOTHIE_MOTHER = "hitArea_useSmoothieMother";
    static constexpr const char* USE_SMOOTHIE_SH = "hitArea_useSmoothieSh";

    void stateStep(int state) override;
    void onTap(int tap) override;
    bool onDrop(ItemMC& item) override;
    void takeMixture();
    // Hides the mixer's picture and plays the ingredient going in.
    void putIntoMixer(const rt::MovieClipPtr& anim);
    // A drink dropped back on the mixer shows it again, as it was left, and tappable.
    void returnToMixer();
    // The endings that take the kitchen table away, with the hero (and, when
    // withMother, the mother) replaced by the ending clip.
    void startTableEnding(const rt::MovieClipPtr& endAnim, const rt::MovieClipPtr& tableware, bool withMother,
                          int card, int state);

    // What the mixer holds; set when an ingredient goes in, never cleared.
    int isMixerInSalad = 0;
    int isMixerInMilk = 0;

    rt::MovieClipPtr dispMother, dispMixer, pourEndAnim;
    rt::MovieClipPtr shSit, shRejection, stackedBowls, refrigeratorDoor, itemSalad;
    rt::MovieClipPtr endAnim_failedEscape;
    rt::MovieClipPtr table, chair, emptyPlate, emptyCup, itemMilk, mixerPutSalad, mixerPutMilk, mixerInMilkPutSarad,
        mixerInSaladPutMilk, endRefillsSalad, endJuicePourMother, endJuicePourSh, endSmoothiePourMother,
        endSmoothiePourSh;
    rt::DisplayObjectPtr hitItemMilk, hitItemSalad, hitItemMixture;
};
