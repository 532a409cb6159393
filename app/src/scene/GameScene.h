#pragma once
// The game scene: one play of one stage. It builds the stage class of the selected
// stage and drives everything from one frame handler: the cut-in, the header slide,
// the tap ripples, the dialogs, the stage's playLoop and the requests it leaves in its
// request fields, the photo, the end of the stage and the result screen's start.
//
// The item bar, the camera pans and arrows and the start button have their places in
// the frame (the footer, camera, item and start-button steps below) and are filled in
// by their own code.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rt/geom.h"
#include "src/game/GameCamera.h"
#include "src/game/GameFooter.h"
#include "src/game/GameStartButton.h"
#include "src/scene/SceneBase.h"

class STAGE_BASE;
class StageCutIn;
class AnimHelperManager;
class GameHeader;
class TapMC;
class IFHowToPlayPop;
class IFCameraPop;
class IFHintPop;
class IFSharePop;
class IFMenuPop;
class IFSettingPop;
class IFItemGetPop;
class IFResultPop;
class IFGamePop;

class GameScene : public SceneBase {
public:
    static constexpr const char* CLASS_NAME = "GameScene";
    static constexpr int END_DELAY_HEADER_MOVE = 1;
    static constexpr int END_DELAY_TIME = 2;
    static constexpr int TAP_MAX = 30;
    static constexpr double FINGER_DISPLACEMENT_VALUE = 50;
    static constexpr double HEADER_SLIDE = 220;

    // A stage class is named by this prefix and the stage's tag ("STAGE_RAIN").
    static constexpr const char* STAGE_PREFIX = "STAGE_";
    static std::vector<std::string> requiredNames() {
        return {"anim_cutIn", "mc_header", "mc_footer", "mc_tapEffectArea", "button_right", "button_left",
                "button_up", "button_down", "button_start", "button_camera", "anim_itemFull"};
    }

    GameScene();
    ~GameScene() override;

    void _start() override;
    void _remove() override;
    void _delete() override;
    void _chudan() override;
    void _active() override;
    // The back key: a press of the menu button, unless the cut-in plays.
    void virtualityKeyDown();
    // The stage being played; nullptr before the start or when the stage has no class.
    const std::shared_ptr<STAGE_BASE>& stage() const { return gameMC; }

    // ---- state (public: read by tests and the headless checks) ----
    int stageSelectNo = 0;
    std::string stageTag;
    std::shared_ptr<STAGE_BASE> gameMC;
    int buttonFlg = 0;
    int cameraMoveMostFlg = 0;
    int mouseFlg = 0;
    rt::Point mousePoint;
    // A release not yet seen by the frame, and one that a later press replaced.
    bool mouseUpFresh = false;
    bool mouseUpOff = false;  // let go off the screen
    bool mouseUpPending = false;
    bool mouseUpPendingOff = false;
    rt::Point mouseUpPoint;
    int tapFlg = 0;
    rt::Point tapPoint;
    int endDelayFlg = 0;
    int delayCnt = 0;
    std::string gameEndTag;
    int systemStopFlg = 0;

    std::shared_ptr<StageCutIn> anim_cutIn;
    std::shared_ptr<GameHeader> mc_header;
    std::shared_ptr<rt::DisplayObjectContainer> mc_tapEffectArea, mc_footer, button_camera, button_start;
    std::array<std::shared_ptr<TapMC>, TAP_MAX + 1> tapEffects{};
    rt::Point headerStartPos, headerEndPos;
    std::unique_ptr<AnimHelperManager> headerAnim;
    int headerMoveFlg = 0;
    double headerMoveSpeed = 0.8;

    std::shared_ptr<IFHowToPlayPop> howToPlayPop;
    std::shared_ptr<IFCameraPop> cameraPop;
    std::shared_ptr<IFHintPop> hintPop;
    std::shared_ptr<IFSharePop> sharePop;
    std::shared_ptr<IFResultPop> resultPop;
    std::shared_ptr<IFMenuPop> menuPop;
    std::shared_ptr<IFSettingPop> settingPop;
    std::shared_ptr<IFItemGetPop> itemGetPop;

    // The item bar, the camera and the start button.
    GameFooter footer;
    GameCamera camera;
    GameStartButton startButton;

protected:
    void play_loop() override;

private:
    bool buildStage();
    template <class T>
    std::shared_ptr<T> bindChild(const std::string& name);
    void mainLoop();
    void gameLoop(int& frameButton, int& frameMoveMost, bool& buttonFromPan);
    void serveEndTag();
    bool popLoop();
    bool resultLoop();
    void systemFullScreenCheck(bool& held);
    void pauseStage();
    void openPop(IFGamePop& pop, const std::function<void()>& open);
    template <class T, class F>
    std::shared_ptr<T> makePop(std::shared_ptr<T>& slot, const F& factory);
    void addOnTop(const rt::DisplayObjectPtr& view);
    void raise(const rt::DisplayObjectPtr& view);
    bool anyDialogOpen() const;
    void actOnButton(int button, int moveMost, bool fromPan);
    void takePhoto();
    void startHeaderMove();
    void headerMove();
    void tapEffectLoop();
    void howToPlayCheck();

    // The item bar, the camera and the start button at their places in the frame.
    void setupFooterCameraStart();
    void openItemGetPop(int itemNo, int pieces, bool isUnion);
    void footerLoop() { footer.footerLoop(); }
    void cameraMoveLoop() { camera.cameraMoveLoop(); }
    void itemLoop() { footer.itemLoop(mousePoint); }
    void mouseLoop() { footer.mouseLoop(mouseFlg, mousePoint); }
    void endCarry(const rt::Point& at, bool offScreen);
    void serveItemRequests() { footer.serveItemRequests(); }
    // At the end: the bar slides away, and an item under the finger goes back to its slot.
    void footerDownAtEnd() { footer.startFooterDown(); }
    void cancelCarriedItem() { footer.cancelCarry(); }
    void serveButtonRequests();
};
