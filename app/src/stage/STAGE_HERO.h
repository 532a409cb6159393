#pragma once
// Stage 25, one column by two rows. A monster attacks the city (row 1, a rooftop with a
// television); on the street (row 2) the hero, his friends Akira and Yuto and a wagon car
// holding a camera. The giant drink makes the hero a giant who lands on the roof; with
// the friends filming him from the roof, their live picture running on the roof's
// television, the start button wins the fight (GOOD). Fighting without the friends or
// without the camera in their hands, or the drink given to the monster, end BAD.
// While the street is on screen the monster's footsteps shake it every three seconds.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "rt/geom.h"
#include "src/stage/base/MULTI_STAGE_BASE.h"

namespace rt {
class BitmapData;
class Bitmap;
}  // namespace rt

class STAGE_HERO : public MULTI_STAGE_BASE {
public:
    static constexpr const char* CLASS_NAME = "STAGE_HERO";
    static StageScene::Rules sceneRules();
    static std::vector<std::string> requiredNames();

    STAGE_HERO();

    void init() override;
    bool goToStartGame() override;
    void advanceMoveAnim() override;
    void setStartButton(const std::shared_ptr<rt::DisplayObjectContainer>& button) override;
    void cameraUpMoveNotice() override;
    void cameraDownMoveNotice() override;
    void cameraMoveEnd() override;
    void remove() override;

    // The television's geometry as the scene draws it; every size must be positive for the
    // capture scale and the row shifts to mean anything. "" when sound, else what is wrong.
    struct TvGeometry {
        double cameraAreaWidth, cameraAreaHeight, notShownWidth, containerWidth, containerHeight;
        int mediaFrames;
    };
    static std::string checkTvGeometry(const TvGeometry& g);

    static constexpr int ITEM_BIG_DIGGER = 1;
    static constexpr int ITEM_FRIENDS = 2;
    static constexpr int ITEM_CAMERA = 3;
    static constexpr int MAX_ITEM = 3;

    static constexpr int STAT_SH_GIGANTIFICATION_JUMP = 1;
    static constexpr int STAT_SH_GIGANTIFICATION_LANDING = 2;
    static constexpr int STAT_TV_SWITCH_ON = 3;
    static constexpr int STAT_END_SH_PUNCH_LOSE1 = 101;
    static constexpr int STAT_END_SH_PUNCH_LOSE2 = 102;
    static constexpr int STAT_END_SH_HEAT_RAY_LOSE = 103;
    static constexpr int STAT_END_MONSTER_DRINK1 = 104;
    static constexpr int STAT_END_MONSTER_DRINK2 = 105;
    static constexpr int STAT_END_SH_WIN = 201;

    static constexpr int RESULT_SH_PUNCH_LOSE = 1;
    static constexpr int RESULT_MONSTER_GIANT = 2;
    static constexpr int RESULT_MONSTER_GIANT_NOT_FRIEND = 3;
    static constexpr int RESULT_SH_HEAT_RAY_LOSE = 4;

    static constexpr int GLITCH_THETAS = 26;
    static constexpr int TV_ANIM_STEPS = 16;

protected:
    void everyFrame() override;
    void duringPan() override;
    void stateStep(int state) override;
    void onTap(int tapCode) override;
    bool onDrop(ItemMC& item) override;

private:
    static constexpr int TAP_WAGON_DOOR = 1;
    static constexpr int TAP_FRIENDS = 2;
    static constexpr int TAP_ITEM_BIG_DIGGER = 11;
    static constexpr int TAP_ITEM_CAMERA = 12;

    static constexpr double SHADOW_UP_POINT = -1250;
    static constexpr double SHADOW_DOWN_POINT = 2370;
    static constexpr double SHADOW_MOVE_LENGTH = 3620;

    static constexpr const char* USE_BIG_DIGGER_SH = "hitArea_useBigDiggerSh";
    static constexpr const char* USE_BIG_DIGGER_MONSTER = "hitArea_useBigDiggerMonster";
    static constexpr const char* USE_FRIENDS_PLACE = "hitArea_useFriendsPlace";
    static const StageChild<STAGE_HERO> kChildren[];

    void bgAlignment();
    void gritchAnim();
    void cameraDraw();
    void setUpTelevision();
    void applyTvAnimStep();
    // The start press and the monster's drink: what every fight or drink ending does first.
    void beginEnding();
    // The friends on the roof give way to one picture of them (seeing off, despair).
    void showRoofFriends(const rt::MovieClipPtr& picture);
    // The television's source from now on, started.
    void showOnTv(const rt::MovieClipPtr& source);
    bool friendsTaken() const { return isItemObtained(ITEM_FRIENDS); }
    // The step of a BAD ending whose clip starts once a pan has ended: its sound cues, and
    // the result at its last frame once it shows.
    void watchEndingAfterPan(const rt::MovieClipPtr& mc, int resultNo);

    int isShGigantic = 0;
    int isFriendRoofTop = 0;
    int isFriendEquipCamera = 0;
    int isPointingCameraSh = 0;
    int screenShakeDelayCnt = 0;
    int tvSwitchOnCnt = 0;
    double shadowUpPoint = SHADOW_UP_POINT, shadowDownPoint = SHADOW_DOWN_POINT;
    double shadowMoveLength = SHADOW_MOVE_LENGTH, shadowMoveSpeed = 0;
    rt::MovieClipPtr dispMonster, dispTv, dispFriends;
    rt::MovieClipPtr bgTop, bgBottom, moveShadow, shStandingStill, shGigantificationJump, shGigantificationLanding,
        shGigantic, akiraSupport, yutoSupport, akiraSupportRootTop, yutoSupportRootTop, akiraMedia,
        friendSendOffGround, friendsStanding, friendSendOffRoofTop, friendDespairRootTop, effectSmokeTop,
        effectSmokeBottom, wagonCarDoor, tvContainer, tvNotShown, tvBattle, tvEveryoneYell, tvFamilyYell,
        tvEveryoneWin, akiraCameraArea;
    rt::MovieClipPtr endPunchLose1, endPunchLose2, endHeatRayLose, endMonsterDrink, endMonsterDrinkSh,
        endMonsterDrinkFriend, endShWin;
    rt::DisplayObjectPtr skyscrapers, building, itemBigDigger, itemCamera;

    // False when the scene's television geometry failed its check: the screen keeps its
    // drawn picture and nothing is captured.
    bool tvReady = false;
    std::shared_ptr<rt::BitmapData> cameraBmd;
    std::shared_ptr<rt::Bitmap> cameraBmp;
    rt::Rect cameraRectangle{};
    rt::Matrix cameraMatrix{};
    bool cameraPrepared = false;
    int glitchWidth = 0, glitchHeight = 0;
    std::shared_ptr<rt::BitmapData> glitchSourceBmd, glitchTargetBmd;
    std::shared_ptr<rt::Bitmap> glitchTargetBitmap;
    rt::Matrix glitchMatrix{};
    rt::Rect glitchSourceRect{0, 0, 0, 1};
    rt::Point glitchDestPoint{0, 0};
    static const std::array<double, GLITCH_THETAS> glitchTempThetas;
    int glitchTempThetaIdx = 0;
    std::vector<double> tvAnimXs, tvAnimYs;
};
