#pragma once
// Stage 5, the shot at goal: the hero is to score past the keeper Futosi while the
// teacher watches and Akira and Yuto cheer; the start button is the shot. The paper fan
// knocks a friend out, and his soul comes into the bar; a soul dropped on the hero
// possesses him, which the two-level gauge shows. Only with both souls inside him does
// the hero score (GOOD); a shot with no soul or one soul, or the fan on the hero, ends
// badly. A tap above the possessed hero takes a soul back into the bar.
//
// The photo leaves the souls out: the hooks hide them while the scene is drawn and put
// each back as it stood.
#include <string>
#include <vector>

#include "src/stage/base/STAGE_BASE.h"
#include "src/stage/base/StageSceneRules.h"

class STAGE_SHOOT : public STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_SHOOT";
    static std::vector<std::string> requiredNames();
    static StageScene::Rules sceneRules();

    static constexpr int STAT_HIT_PAPER_FAN = 1;
    static constexpr int STAT_SH_POSSESSION = 2;
    static constexpr int STAT_GAGE = 3;
    static constexpr int STAT_END_SHOOT_STOPPED = 101;
    static constexpr int STAT_END_SH_HIT_PAPER_FAN = 102;
    static constexpr int STAT_END_SUPER_GOAL = 201;

    static constexpr int ITEM_PAPER_FAN = 1;
    static constexpr int ITEM_AKIRA_SOUL = 2;
    static constexpr int ITEM_YUTO_SOUL = 3;

    static constexpr int TAP_ITEM_PAPER_FAN = 11;
    static constexpr int TAP_GET_SOUL = 14;

    static constexpr int RESULT_FRONT_SHOOT_STOPPED = 1;
    static constexpr int RESULT_SH_FAINT_NORMAL = 2;
    static constexpr int RESULT_SH_FAINT_AKIRA_SOUL = 3;
    static constexpr int RESULT_SH_FAINT_YUTO_SOUL = 4;
    static constexpr int RESULT_SH_FAINT_DOUBLE_SOUL = 5;
    static constexpr int RESULT_YUTO_SOUL = 6;
    static constexpr int RESULT_AKIRA_SOUL = 7;

    static constexpr int TARGET_NONE = 0;
    static constexpr int TARGET_AKIRA = 2;
    static constexpr int TARGET_YUTO = 3;
    static constexpr int TARGET_FUTOSI = 4;
    static constexpr int TARGET_TEACHER = 5;

    static constexpr int SOUL_NONE = 0;
    static constexpr int SOUL_AKIRA = 1;
    static constexpr int SOUL_YUTO = 2;
    static constexpr int SOUL_DOUBLE = 3;

    static constexpr int GAGE_NON = 0;
    static constexpr int GAGE_UP = 1;
    static constexpr int GAGE_UP2 = 2;
    static constexpr int GAGE_DOWN = 3;
    static constexpr int GAGE_DOWN2 = 4;

    // The level clip's frames: empty at rest, and where each change's segment begins.
    static constexpr int GAGE_EMPTY_FRAME = 31;
    static constexpr int GAGE_UP_FRAME = 32;
    static constexpr int GAGE_UP2_FRAME = 47;
    static constexpr int GAGE_DOWN_FRAME = 17;
    static constexpr int GAGE_DOWN2_FRAME = 2;

    STAGE_SHOOT();

    void init() override;
    void playLoop() override { runFrame(); }
    bool goToStartGame() override;
    void startCameraProcess() override;
    void endCameraProcess() override;
    void remove() override;

    // ---- play state (public: read by tests and the headless checks) ----
    int shPossessedSoul = SOUL_NONE;
    int isAkiraFaint = 0;
    int isYutoFaint = 0;
    int hitPaperFanTarget = TARGET_NONE;
    int gageFlg = GAGE_NON;

private:
    static const StageChild<STAGE_SHOOT> kChildren[];
    static constexpr const char* USE_PAPER_FAN_AKIRA = "hitArea_usePaperFanAkira";
    static constexpr const char* USE_PAPER_FAN_YUTO = "hitArea_usePaperFanYuto";
    static constexpr const char* USE_PAPER_FAN_FUTOSI = "hitArea_usePaperFanFutosi";
    static constexpr const char* USE_PAPER_FAN_TEACHER = "hitArea_usePaperFanTeacher";
    static constexpr const char* USE_PAPER_FAN_SH = "hitArea_usePaperFanSh";
    static constexpr const char* USE_SOUL_SH = "hitArea_useSoulSh";

    void stateStep(int state) override;
    void onTap(int tap) override;
    bool onDrop(ItemMC& item) override;
    void takeBackSoul();
    bool dropPaperFan(const ItemMC& item);
    bool dropSoul(int itemNo);
    void hitFriend(int& faint, rt::MovieClipPtr& friendClip, const rt::MovieClipPtr& hitClip, int target);
    void hitWith(const rt::MovieClipPtr& shown, const rt::MovieClipPtr& hitClip, int target);
    void paperFanOnSh();
    void hitPaperFanEnd();
    // A knocked-out friend whose soul has not yet gone into the bar.
    bool isSoulAtPlace(int faint, int soulItem) const;
    void possessionEnd();
    void gageLoop();
    void reactIfStanding(int faint, const rt::MovieClipPtr& friendClip, const rt::MovieClipPtr& reaction);

    rt::MovieClipPtr gage, gageLevel;
    rt::MovieClipPtr dispSoul, dispFutosi, dispTeacher;
    rt::MovieClipPtr hitPaperFanAnim, shPossessionAnim, shPossessionSoulAnim, shootStoppedEndAnim;
    rt::MovieClipPtr shStand, shStandWithA, shStandWithY, shStandWithD, soulStandAkira, soulStandYuto, soulStandDouble,
        akiraFaint, yutoFaint, shPossessionToAkira, shPossessionToYuto, shPossessionAddAkira, shPossessionAddYuto,
        shPossessionSoulToAkira, shPossessionSoulToYuto, shPossessionSoulAddAkira, shPossessionSoulAddYuto,
        akiraHitPaperFan, yutoHitPaperFan, futosiHitPaperFan, teacherHitPaperFan, akiraDisappointedShShoot,
        yutoDisappointedShShoot, akiraDisappointedYutoShoot, akiraDisappointedShPaperFan, yutoDisappointedShPaperFan,
        shPaperFanNormal, shPaperFanAkiraSoul, shPaperFanYutoSoul, shPaperFanDoubleSoul, shSoulShPaperFan,
        akiraSoulShPaperFan, yutoSoulShPaperFan, endFrontShootStopped, endYutoShoot, endYutoShootSoul, endAkiraShoot,
        endAkiraShootSoul, endDoubleShoot, endDoubleShootSoul, endShHitPaperFan;
    rt::DisplayObjectPtr soccerBall, soccerGoal, itemAkiraSoul, itemYutoSoul, itemPaperFan, hitItemPaperFan,
        hitItemAkiraSoul, hitItemYutoSoul;
};
