#pragma once
// The base of every stage class STAGE_<TAG>. A stage is the drawn scene of one stage
// (its symbol, assets/symbols/stage/<TAG>/STAGE_<TAG>.json, built from the stage's
// description, docs/stage-scenes.md) together with the script that plays it.
//
// The stage and the game scene meet only here:
// - hooks the scene calls (init, playLoop, hitCheck, goToStartGame, the camera and
//   photo notices, mcAllStop, gameEnd, remove ...), empty or small in the base;
// - public request fields that the stage sets through the services below and that the
//   scene reads, serves and clears right after each playLoop (a request made while a
//   dialog holds the scene waits in its field);
// - services for the stage: its state, its clips and their pause, sound cues, the
//   fade, the screen shake and the ending (card, item bar down, end tag).
//
// A stage class declares the names it needs (requiredNames()); the scene checks them,
// each with a size above zero, when it builds the stage, and goes back to the stage
// select with an error naming the stage and the child when one is missing. A stage
// writes each child once, in a table of StageChild bindings: requiredNames() is
// namesOf(table), and init binds the table (bindChildren), which fetches, prepares and
// keeps each child.
//
// A stage written on the frame (runFrame) fills only its hooks: everyFrame, stateStep,
// onTap, onDrop.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "lib/ConstantTag.h"
#include "rt/core/symbol_clip.h"

class Main;
class ItemMC;

// A stage scene whose child, required by its class, has no size.
class StageLoadError : public rt::AssetError {
public:
    StageLoadError(const std::string& symbol, const std::string& child);
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// How init prepares a child its stage binds.
enum class Prep : uint8_t {
    Find,     // fetched only
    Still,    // a picture: taps off
    Hidden,   // a picture the story shows later: taps off, hidden
    Playing,  // a clip shown and playing (setStartAnim)
    Stopped,  // a clip hidden and stopped (setStopAnim)
    Resting,  // a clip shown and stopped
    Fade,     // the fade cover: fadeMC, hidden
    Tap,      // a tap area: its handler stores the code in buttonFlg
    HiddenTap,  // a tap area hidden until the story shows it
    Target,   // a drop target: hidden, taps off (the drop test still finds it)
};

// One child of a stage's scene: its name (the one place a stage writes it), how init
// prepares it, and the member of the stage class S that keeps it (optional).
template <class S>
struct StageChild {
    const char* name;
    Prep prep = Prep::Find;
    rt::MovieClipPtr S::*clip = nullptr;
    rt::DisplayObjectPtr S::*object = nullptr;
    int tap = 0;

    constexpr StageChild(const char* n, Prep p = Prep::Find, rt::MovieClipPtr S::*m = nullptr)
        : name(n), prep(p), clip(m) {}
    constexpr StageChild(const char* n, Prep p, rt::DisplayObjectPtr S::*o) : name(n), prep(p), object(o) {}
    // A tap area storing `code`, kept in `o` when given; Prep::HiddenTap hides it.
    constexpr StageChild(const char* n, int code, rt::DisplayObjectPtr S::*o = nullptr, Prep p = Prep::Tap)
        : name(n), prep(p), object(o), tap(code) {}
};

class STAGE_BASE : public rt::SymbolClip {
public:
    // Fills the stage from its symbol and checks the required names; throws
    // rt::AssetError naming the symbol and the first missing child, StageLoadError
    // for a required child without size.
    STAGE_BASE(const std::string& symbol, const std::vector<std::string>& requiredNames);
    ~STAGE_BASE() override;

    // ---- states (stage classes number theirs 1.., 101.. BAD, 201.. GOOD) ----
    static constexpr int STAT_RECEPTION = 1000;
    static constexpr int STAT_RESULT = 1001;
    static constexpr int STAT_FADE_IN = 10000;
    static constexpr int STAT_FADE_OUT = 10001;
    static constexpr int STAT_FADE_DELAY = 10002;
    static constexpr int STAT_CAMERA_MOVE = 100000;
    static constexpr int COMBINE_AFTER_ITEM_NO = 0;
    static constexpr int COMBINE_MATERIAL1 = 1;
    static constexpr int COMBINE_MATERIAL2 = 2;
    static constexpr int COMBINE_MATERIAL3 = 3;
    static constexpr int COMBINE_MATERIAL4 = 4;
    static constexpr int COMBINE_MATERIAL5 = 5;
    static constexpr double DEFAULT_CAMERA_MOVE_SPEED = 0.6;

    int animStat = 0;
    int oldAnimStat = 0;
    int statDelayCnt = 0;
    int buttonFlg = 0;    // the tap code the stage's handlers store; the stage latches it
    int resultType = 0;   // result number of a pending BAD ending
    int itemGetCloseFlg = 0;

    void changeAnimStat(int stat);

    // ---- hooks the game scene calls ----
    virtual void init() {}
    virtual void playLoop() { itemGetCloseFlg = 0; }
    // Refuses every drop outside STAT_RECEPTION, else asks `onDrop`.
    virtual bool hitCheck(ItemMC& item);
    virtual bool goToStartGame() { return false; }
    virtual void advanceMoveAnim() {}
    virtual void callBackItemGet(int itemNo) { itemGetCloseFlg = itemNo; }
    virtual void cameraCallBackFunction(int leftRight = 1, int upDown = 1);
    virtual void startCameraProcess() {}
    // After the photo: every piece the photo hook hid with hideForPhoto as it was.
    virtual void endCameraProcess() { restoreAfterPhoto(); }
    virtual void tutorialTouch() {}
    virtual void itemCatch(ItemMC&) {}
    virtual void itemMove(double, double) {}
    virtual void moveStartBtn() {}
    virtual void swapStartBtn() {}
    virtual void setHeaderFooter(const std::shared_ptr<rt::DisplayObjectContainer>& header,
                                 const std::shared_ptr<rt::DisplayObjectContainer>& footer);
    virtual void setCameraButton(const std::shared_ptr<rt::DisplayObjectContainer>& button) { cameraButton = button; }
    // The camera seam: the scene reports the tile and the pans (the pans themselves are the camera's).
    virtual bool setCameraLeftRightNo(int no);
    virtual void setCameraUpDownNo(int no) { currentUpDownCameraNo = no; }
    virtual void changeCameraMoveFlg(int flg) { cameraMoveFlg = flg; }
    virtual void cameraRightMoveNotice() { changeAnimStat(STAT_CAMERA_MOVE); }
    virtual void cameraLeftMoveNotice() { changeAnimStat(STAT_CAMERA_MOVE); }
    virtual void cameraUpMoveNotice() { changeAnimStat(STAT_CAMERA_MOVE); }
    virtual void cameraDownMoveNotice() { changeAnimStat(STAT_CAMERA_MOVE); }
    virtual void cameraMoveEnd() { changeAnimStat(oldAnimStat); }
    // The item-bar seam: the item number now in a slot (0 = empty), after every change.
    virtual void changeFooterHaveItem(int slot, int itemNo);
    // The up and down arrows, handed over on stages with rows.
    virtual void setUpDownButton(const std::shared_ptr<rt::DisplayObjectContainer>& up,
                                 const std::shared_ptr<rt::DisplayObjectContainer>& down);
    // The start button, handed over once on stages that have one: applies a disable asked
    // for earlier and puts a prepared face in place of the drawn one (its first child).
    virtual void setStartButton(const std::shared_ptr<rt::DisplayObjectContainer>& button);

    // Pause: level 1 stops every registered clip that plays (and suspends the sound
    // effects), level 2 sweeps again; a third call is ignored. mcMove undoes both.
    void mcAllStop();
    void gameEnd() { mcAllStop(); }
    void onActivate();
    void bgmContinuationCheck();
    // Drops listeners, stops the tree, releases references and children. A stage
    // releases its own references first and calls this last.
    virtual void remove();

    int allStopFlg() const { return allStopFlg_; }
    bool isTapEffectEnable() const { return tapEffectPermission_ > 0; }
    bool isScreenShake() const { return shakeFlg > 0; }
    // Ends a running shake on its start point (also when a pan starts, so that the
    // shake cannot put the stage back on the tile it leaves).
    void stopShakeAnim();

    // ---- request fields, read and cleared by the game scene after playLoop ----
    int obtainItemNo = 0;
    int obtainItemNum = 0;
    std::vector<int> obtainNoPopItemNos;
    std::vector<int> itemCombineLists;
    int footerCheckFlg = 0;
    int moveButtonActivateCheckFlg = 0;
    int startButtonActivateCheckFlg = 0;
    int moveCameraCheckFlg = 0;
    int teleportLeftRightCameraCheckFlg = 0;
    int teleportUpDownCameraCheckFlg = 0;
    int forcedCameraStandardFlg = 0;
    std::string endTag;

    bool isObtainNoPopItem() const { return !obtainNoPopItemNos.empty(); }
    void resetObtainNoPopItem() { obtainNoPopItemNos.clear(); }
    bool isItemCombineList() const { return !itemCombineLists.empty(); }
    void resetItemCombineList() { itemCombineLists.clear(); }
    int itemCombineLength() const { return int(itemCombineLists.size()); }
    int itemCombineListNo(int i) const;
    int itemCombineAfterItem() const { return itemCombineListNo(COMBINE_AFTER_ITEM_NO); }
    // The highest slot the mirror of the bar shows occupied, 0 when none.
    int getFooterItemNum() const;

    // ---- item records (the stage's own bookkeeping of what it handed out) ----
    int maxStageItem = 0;
    std::vector<int> itemAcquireds;  // 1..maxStageItem
    std::vector<int> itemGetNums;    // 1..maxStageItem
    bool isItemObtained(int itemNo) const;
    int getItemObtainedNum(int itemNo) const;
    bool isFooterHaveItem(int itemNo) const { return getFooterHaveItemNum(itemNo) > 0; }
    int getFooterHaveItemNum(int itemNo) const;

    // ---- camera settings the scene reads ----
    bool isCameraLeftRightConstantSpeed() const { return _isCameraLeftRightConstantSpeed > 0; }
    bool isCameraUpDownConstantSpeed() const { return _isCameraUpDownConstantSpeed > 0; }
    double cameraMoveSpeed() const { return _cameraMoveSpeed; }
    int cameraMoveSpeedFrame() const { return _cameraMoveSpeedFrame; }
    bool isMoveMost() const { return _cameraMoveMost > 0; }
    bool isMoveEndButtonVisibleCheck() const { return moveEndButtonVisibleCheck > 0; }
    bool isMoveEndStartButtonVisibleCheck() const { return moveEndStartButtonVisibleCheck > 0; }
    int beforeStartingCameraMovementLR() const { return _beforeStartingCameraMovementLR; }
    int beforeStartingCameraMovementUD() const { return _beforeStartingCameraMovementUD; }
    void resetBeforeStartingCameraMovement() { _beforeStartingCameraMovementLR = _beforeStartingCameraMovementUD = 0; }
    bool isCameraMove() const { return cameraMoveFlg == 1; }

    // ---- start button, once handed over ----
    std::shared_ptr<rt::DisplayObjectContainer> startButton;
    std::shared_ptr<rt::DisplayObject> startButtonBmp;  // the custom face, when one was prepared
    int disableStartSchedule = 0;

    // Camera state as last reported by the scene.
    int currentLeftRightCameraNo = 1;
    int currentUpDownCameraNo = 1;
    int cameraMoveFlg = 0;

    // ---- shake state (public for the scene and tests) ----
    static constexpr int SHAKE_POINTS = 6;
    static constexpr std::array<double, SHAKE_POINTS> screenShakeXs{-3, 0.45, 4, 1, 0.5, 0};
    static constexpr std::array<double, SHAKE_POINTS> screenShakeYs{-20, -8.5, 3, -7, -3.5, 0};
    std::array<rt::Point, SHAKE_POINTS> screenShakePoss{};
    int shakeFlg = 0;
    int shakeCnt = 0;
    int isShakeLoop = 0;

    // The registry of the stage's animations, and what the last pause stopped.
    const std::vector<rt::MovieClipPtr>& animClips() const { return animClips_; }
    const std::vector<rt::MovieClipPtr>& moveAnimClips() const { return moveAnimClips_; }

    // The stage's row: number, tag and start-button column, read at construction.
    const int stageNo;
    const std::string stageTag;
    const int isStartButton;

    // The names of a binding table, for requiredNames().
    template <class S, size_t N>
    static std::vector<std::string> namesOf(const StageChild<S> (&table)[N]) {
        std::vector<std::string> names;
        for (const auto& c : table) names.emplace_back(c.name);
        return names;
    }

protected:
    Main* main;

    // Children by name (nullptr when absent) and typed lookups for the stage classes.
    rt::MovieClipPtr clip(const std::string& name) const;
    std::shared_ptr<rt::DisplayObjectContainer> container(const std::string& name) const;

    // Fetches every child of the table in its order, keeps it in its member and prepares
    // it; remove() clears the members again.
    template <class S, size_t N>
    void bindChildren(const StageChild<S> (&table)[N]) {
        S& self = static_cast<S&>(*this);
        for (const auto& c : table) {
            auto child = findByPath(c.name);
            if (c.clip) self.*c.clip = std::dynamic_pointer_cast<rt::MovieClip>(child);
            if (c.object) self.*c.object = child;
            prepare(c.prep, child, c.tap);
        }
        unbind_.push_back([&self, &table] {
            for (const auto& c : table) {
                if (c.clip) (self.*c.clip).reset();
                if (c.object) (self.*c.object).reset();
            }
        });
    }
    // One child as a binding prepares it.
    void prepare(Prep prep, const rt::DisplayObjectPtr& child, int tapCode = 0);

    // A line of the stage's log, under its class name.
    void logStage(const std::string& text) const;

    // ---- the frame ----
    // A stage's playLoop: resume, tap latch, `everyFrame`, then the state: the result
    // returns, a pan runs `duringPan`, the fade states `fadeFrame`, every other state but
    // STAT_RECEPTION goes to `stateStep`; in STAT_RECEPTION `receptionStep` runs, then the
    // latched tap goes to `onTap` when `acceptsTap` holds.
    void runFrame();
    // Work of every state, after the tap latch.
    virtual void everyFrame() {}
    // Work while a pan runs.
    virtual void duringPan() {}
    // One frame of a reaction or ending state.
    virtual void stateStep(int) {}
    // The fade states after fadeStart, with the dark-time hooks below; oldAnimStat names
    // the state that asked for the fade throughout.
    virtual void fadeFrame();
    // At the dark moment, after every clip of the stage has stopped: a stage's dark-time
    // step; true holds the dark another second (STAT_FADE_DELAY) before the fade clears.
    // The three hooks' own steps play the second parts named by fadeToSecondPart; a stage
    // overriding one calls the base's first.
    virtual bool onFadeDark(int from);
    // At the end of that second of darkness.
    virtual void onFadeDelayEnd(int from);
    // The cover has cleared and is hidden again: the next state (without one, the stage
    // goes back to the state that asked for the fade).
    virtual void onFadeCleared(int from);
    // An ending in two clips joined by the fade that `firstState` asks for: in the dark
    // `first` stops, a second later, still dark, `second` starts, and once the cover has
    // cleared the stage goes to `secondState`. Named in init, once the clips are bound.
    void fadeToSecondPart(int firstState, const rt::MovieClipPtr& first, const rt::MovieClipPtr& second,
                          int secondState);
    // Work of every STAT_RECEPTION frame, before its tap.
    virtual void receptionStep() {}
    // A tap latched in STAT_RECEPTION.
    virtual void onTap(int) {}
    virtual bool acceptsTap(int) const { return true; }
    // A drop in STAT_RECEPTION; true uses the item.
    virtual bool onDrop(ItemMC&) { return false; }
    // The latched tap code; 0 when none. Valid for the frame in which `runFrame` runs.
    int latchedTap() const { return tap_; }

    // ---- clip services; an absent clip is ignored ----
    void setStartAnim(const rt::MovieClipPtr& mc, bool visible = true);
    void setStopAnim(const rt::MovieClipPtr& mc, bool visible = false);
    void startAnim(const rt::MovieClipPtr& mc, bool withChildren = true);
    void stopAnim(const rt::MovieClipPtr& mc, int stopFrame = 0);
    void pushAnimMC(const rt::MovieClipPtr& mc) { if (mc) animClips_.push_back(mc); }
    void mcMove();
    void mcStop(const rt::MovieClipPtr& mc, int frame, const std::string& label = "");
    void mcStopsReset();

    // ---- cues ----
    // The clip's frame label on the frame it has just arrived at, "" while it rests
    // there (also across a pause); the same answer for every call within one frame.
    // Stages read their sound and story cues through it, so each acts once.
    std::string frameLabel(const rt::MovieClipPtr& mc);
    // Plays the effect a label names ("SE_..." with an optional "_1".."_10" suffix);
    // anything without "SE_" is ignored.
    void playSe(const std::string& label);
    // The step of an interim or ending state that watches a clip: plays the sound its
    // label cues and tells whether the clip has reached its last frame.
    bool watchClip(const rt::MovieClipPtr& mc);
    static std::string soundNameOfLabel(const std::string& label);
    // The label the clip has just arrived at (once), played as a sound when it is one.
    std::string labelSound(const rt::MovieClipPtr& mc);
    // The clip stands on its last frame.
    static bool atLastFrame(const rt::MovieClipPtr& mc);
    // Counts this frame in the current state; true from the int(fps * seconds)-th on.
    bool waited(double seconds);
    // The step of a state that holds a clip's last frame a while: watchClip, and true once
    // the clip has stood there for `seconds` (counted from its arrival).
    bool watchedFor(const rt::MovieClipPtr& mc, double seconds) { return watchClip(mc) && waited(seconds); }

    // ---- fade, shake ----
    void fadeStart();
    // The phases of a two-part fade after fadeStart, one call a frame; each is true on the
    // frame its phase ends, with statDelayCnt back at 0 (the states are the stage's).
    // In: the cover's alpha rises by fadeSpeed to 1 and stays opaque for Main.fps frames,
    // counting the frame it reached 1. Delay: Main.fps frames. Out: the alpha falls by
    // fadeSpeed; at 0 the cover is hidden and its alpha set back to 1.
    bool fadeInStep();
    bool fadeDelayStep();
    bool fadeOutStep();
    void startShakeScreen();
    void shakeAnimEnterFrame();
    void enableShakeAnimLoop() { isShakeLoop = 1; }
    void disableShakeAnimLoop() { isShakeLoop = 0; }

    // ---- the in-game photo ----
    // For the photo hooks: hideForPhoto hides a piece that must stay off the photo and
    // remembers whether it showed; restoreAfterPhoto gives each piece so hidden the
    // visibility it had, so that a photo never shows again a piece the story has hidden.
    void hideForPhoto(const rt::DisplayObjectPtr& piece);
    void restoreAfterPhoto();

    // ---- ending ----
    void addReservationCard(int localNo);
    void endFooterDown();
    void checkFooterUp() { footerCheckFlg = ConstantTag::FOOTER_UP; }
    void gotoResult(const std::string& kind, int resultNo = 1);
    // Ending start: the clip, the bar down, the card, the state; `resultNo` > 0 is kept
    // in `resultType`.
    void startEnding(const rt::MovieClipPtr& mc, int card, int state, int resultNo = 0);
    // Ends the stage with `kind` and `resultNo` once the clip stands on its last frame.
    bool endAtLastFrame(const rt::MovieClipPtr& mc, const std::string& kind, int resultNo);
    // The step of an ending state: the clip's sound cue (watchClip), then the result at its
    // last frame.
    bool watchEnding(const rt::MovieClipPtr& mc, const std::string& kind, int resultNo);

    // ---- requests to the camera and the start button (served by the scene) ----
    void moveCameraLeft() { moveCameraCheckFlg = ConstantTag::MOVE_LEFT; }
    void moveCameraRight() { moveCameraCheckFlg = ConstantTag::MOVE_RIGHT; }
    void moveCameraDown() { moveCameraCheckFlg = ConstantTag::MOVE_DOWN; }
    void moveCameraUp() { moveCameraCheckFlg = ConstantTag::MOVE_UP; }
    void moveTeleportCameraLeft() { teleportLeftRightCameraCheckFlg = ConstantTag::MOVE_LEFT; }
    void moveTeleportCameraRight() { teleportLeftRightCameraCheckFlg = ConstantTag::MOVE_RIGHT; }
    void moveButtonDispCheck() { moveButtonActivateCheckFlg |= ConstantTag::MOVE_BUTTON_VISIBLE_CHECK; }
    void moveButtonHideCheck() { moveButtonActivateCheckFlg |= ConstantTag::MOVE_BUTTON_ALL_HIDE_CHECK; }
    void hideAllMoveButton() { moveButtonActivateCheckFlg |= ConstantTag::MOVE_BUTTON_ALL_HIDE; }
    void hideMoveLeftButton() { moveButtonActivateCheckFlg |= ConstantTag::MOVE_BUTTON_LEFT_HIDE; }
    void hideMoveRightButton() { moveButtonActivateCheckFlg |= ConstantTag::MOVE_BUTTON_RIGHT_HIDE; }
    void hideMoveUpButton() { moveButtonActivateCheckFlg |= ConstantTag::MOVE_BUTTON_UP_HIDE; }
    void hideMoveDownButton() { moveButtonActivateCheckFlg |= ConstantTag::MOVE_BUTTON_DOWN_HIDE; }
    void dispMoveLeftButton() { moveButtonActivateCheckFlg |= ConstantTag::MOVE_BUTTON_LEFT_DISP; }
    void dispMoveRightButton() { moveButtonActivateCheckFlg |= ConstantTag::MOVE_BUTTON_RIGHT_DISP; }
    void dispMoveUpButton() { moveButtonActivateCheckFlg |= ConstantTag::MOVE_BUTTON_UP_DISP; }
    void dispMoveDownButton() { moveButtonActivateCheckFlg |= ConstantTag::MOVE_BUTTON_DOWN_DISP; }
    void dispStartButton() { startButtonActivateCheckFlg |= ConstantTag::DISP_STARTBUTTON_VISIBLE; }
    void hideStartButton() { startButtonActivateCheckFlg |= ConstantTag::HIDE_STARTBUTTON_VISIBLE; }

    // ---- items ----
    // Sizes the records for items 1..n and empties the mirror; every stage's constructor calls it.
    void initItemNum(int n);
    // Asks for the item with the item dialog. The request is posted in every case; false
    // when the bar (by its mirror) has no room for `count` pieces, and then nothing is
    // recorded, so the stage keeps the item in its scene.
    bool obtainItem(int itemNo, int count = 1);
    // Asks for the item without the dialog (one piece per call, whatever the count); no
    // room check.
    void obtainNoPopItem(int itemNo, int count = 1);
    void addItemNum(int itemNo, int count = 1);
    // A pick-up tap: asks for the item with the dialog and, when the bar took it, takes
    // the item's picture and pick-up area out of the scene (by path or by object);
    // otherwise both stay.
    bool pickUpItem(int itemNo, const std::string& picture, const std::string& area);
    bool pickUpItem(int itemNo, const rt::DisplayObjectPtr& picture, const rt::DisplayObjectPtr& area);
    // A tap on a two-frame switch holding an item (frame 1 closed, frame 2 open): opening
    // shows the item's picture and pick-up area unless the item was taken, closing hides
    // them; each plays its sound. The picture and the area by object or by path.
    void toggleItemSwitch(const rt::MovieClipPtr& sw, int itemNo, const rt::DisplayObjectPtr& picture,
                          const rt::DisplayObjectPtr& area, const std::string& openSe, const std::string& closeSe);
    void toggleItemSwitch(const rt::MovieClipPtr& sw, int itemNo, const std::string& picture, const std::string& area,
                          const std::string& openSe, const std::string& closeSe);
    // Hides the drop targets and switches their taps off; the drop test still finds them.
    void closeDropTargets(std::span<const char* const> targets);
    // The drop test: the carried item's point (screen coordinates, as the scene gives it)
    // lies within the target's bounds, whether the target shows or not, and the target's
    // guard holds.
    bool isDropOn(const std::string& target, const ItemMC& item) const;
    bool isDropOn(const rt::DisplayObjectPtr& target, const ItemMC& item) const;
    virtual bool dropGuardHolds(const std::string&) const { return true; }
    // Shows or hides the child of that path (a picture, a tap area); an absent one is ignored.
    void showChild(const std::string& path, bool visible = true);

    // ---- camera ----
    void enableCameraLeftRightConstantSpeed() { _isCameraLeftRightConstantSpeed = 1; }
    void disableCameraLeftRightConstantSpeed() { _isCameraLeftRightConstantSpeed = 0; }
    void enableCameraUpDownConstantSpeed() { _isCameraUpDownConstantSpeed = 1; }
    void disableCameraUpDownConstantSpeed() { _isCameraUpDownConstantSpeed = 0; }
    void changeCameraMoveSpeedFrame(int frames) { _cameraMoveSpeedFrame = frames; }
    void changeCameraMoveSpeedSecToFrame(double seconds);
    void changeCameraMoveSpeed(double factor) { _cameraMoveSpeed = factor; }
    void resetCameraMoveSpeed() { _cameraMoveSpeed = DEFAULT_CAMERA_MOVE_SPEED; }
    void enableCameraMoveMost() { _cameraMoveMost = 1; }
    void disableCameraMoveMost() { _cameraMoveMost = 0; }
    void disableMoveEndButtonVisibleCheck() { moveEndButtonVisibleCheck = 0; }
    void enableMoveEndButtonVisibleCheck() { moveEndButtonVisibleCheck = 1; }
    void disableMoveEndStartButtonVisibleCheck() { moveEndStartButtonVisibleCheck = 0; }
    void enableMoveEndStartButtonVisibleCheck() { moveEndStartButtonVisibleCheck = 1; }

    // ---- start button ----
    // A face from the bitmap "BMP_START_..." for the button; only the first call counts.
    void setStartButtonBmp(const std::string& bitmapTag);
    void enableStartButton();
    void disableStartButton();
    void changeStartButtonEnabled(bool enabled);
    void changeStartButtonBrightness(double lightness);
    void setStartButtonPosX(double dx);
    void setStartButtonPosY(double dy);

    int _isCameraLeftRightConstantSpeed = 0;
    int _isCameraUpDownConstantSpeed = 0;
    double _cameraMoveSpeed = DEFAULT_CAMERA_MOVE_SPEED;
    int _cameraMoveSpeedFrame = 0;
    int _cameraMoveMost = 0;
    int moveEndButtonVisibleCheck = 1;
    int moveEndStartButtonVisibleCheck = 1;
    int _beforeStartingCameraMovementLR = 0;
    int _beforeStartingCameraMovementUD = 0;
    std::shared_ptr<rt::DisplayObjectContainer> upButton, downButton;
    // How far right of where the scene draws them a stage's up and down arrows stand.
    double upDownButtonShiftX = 0;

    // ---- fields kept for the stage classes ----
    int isAbortSoundStop = 1;
    int maxSoundDuplicates = ConstantTag::MAX_SOUND_DUPLICATES;
    int maxFooterItem = ConstantTag::MAX_FOOTER_ITEM;
    rt::MovieClipPtr fadeMC;
    double fadeSpeed = 0.05;
    rt::MovieClipPtr dispSh, dispAkira, dispYuto;
    rt::Point touchPoint{0, 0};
    std::array<int, ConstantTag::MAX_FOOTER_ITEM + 1> haveItems{};  // slot 1..5 -> item number

    std::shared_ptr<rt::DisplayObjectContainer> headerMC, footerMC, settingButton, menuButton, cameraButton;
    rt::DisplayObjectPtr titleTxt;

private:
    void releaseStartButton();
    void registerAnim(const rt::MovieClipPtr& mc, bool visible, bool playing);
    void sweepStop(rt::DisplayObjectContainer& c);
    void remember(const rt::MovieClipPtr& mc);

    struct SecondPart {
        int firstState;
        rt::MovieClipPtr first, second;
        int secondState;
    };
    const SecondPart* secondPartAfter(int firstState) const;

    int tap_ = 0;
    bool fadeHeld_ = false;
    std::vector<SecondPart> secondParts_;
    std::vector<std::function<void()>> unbind_;
    int allStopFlg_ = 0;
    int tapEffectPermission_ = 1;
    bool cameraNoReported_ = false;
    std::vector<rt::MovieClipPtr> animClips_;
    std::vector<rt::MovieClipPtr> moveAnimClips_;
    struct CueMark {
        uint64_t entries = 0;
        uint64_t frame = 0;
        bool seen = false;
    };
    std::map<const rt::MovieClip*, CueMark> cueMarks_;
    std::vector<std::pair<rt::DisplayObjectPtr, bool>> photoHidden_;
};
