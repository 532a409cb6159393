#pragma once
// Switches between the registered scenes under the loading cover: the old scene is
// told to stop, the cover closes, the old scene is deleted and the new one built under
// it, the backup copy is refreshed, the frame rate must settle, an interstitial may
// play behind the closed cover, then the cover opens and the new scene starts.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/display.h"
#include "rt/core/movie_clip.h"
#include "system/SceneClass.h"

class Main;
class AdManager;
class Loading;
class BaseSaveStore;
class SaveErrorScreen;

class SceneController : public rt::Sprite {
public:
    using InterAdCheck = std::function<bool(const SceneClass& maeScene, const SceneClass& tugiScene)>;

    SceneController(Main* main, std::shared_ptr<AdManager> adManager, InterAdCheck interAdCheckCallback);
    ~SceneController() override;

    void set_fps_ok_per(int percent = 80) { def_fps_ok_per = percent / 100.0; }
    void set_fps_ok_sec(double sec = 0.5) { def_fps_ok_sec = sec; }
    void onetime_set_fps_ok_per(int percent = 80) { onetime_fps_ok_per = percent / 100.0; }
    void onetime_set_fps_ok_sec(double sec = 0.5) { onetime_fps_ok_sec = sec; }
    void registScence(const SceneClass& cls) { sceneArr.push_back(cls); }

    void toScene(const SceneClass& cls);
    void addScene(const SceneClass& cls);
    void toTaikiFukki();
    void toTaikiAndTaikiFukki();

    SceneClass getStartClass() const { return is_start ? targetClass : SceneClass{}; }
    std::shared_ptr<IFScene> getStartScene() const { return is_start ? targetScene : nullptr; }
    SceneClass getTaikiClass() const { return taikiClass; }
    std::shared_ptr<IFScene> getTaikiScene() const { return taikiScene; }
    // The data-file error screen shown when a scene could not be built; null until then.
    const std::shared_ptr<SaveErrorScreen>& errorScreen() const { return errorScreen_; }
    SceneClass getTaikiAndTaikiClass() const { return taikiClass2; }
    std::shared_ptr<IFScene> getTaikiAndTaikiScene() const { return taikiScene2; }
    SceneClass getBeforeClass() const { return taikiClass ? taikiClass : beforeClass; }

    // Closes the cover over the current scene only to show an interstitial, and opens
    // it again once the interstitial has gone; no scene is touched and no gate runs.
    void showInterNow(const std::string& eventName);
    // The current scene among obj's display ancestors, or null.
    std::shared_ptr<IFScene> getParentScene(const rt::DisplayObject* obj) const;
    void set_scene_change_dispose(bool flag) { disposeFlg = flag; }
    // A frame-rate and memory overlay at (x, y), kept above the cover.
    void set_debug_on(double x, double y);
    // Stops every playing clip of target's tree and records it in chudanMC.
    void chudanMCAll(rt::DisplayObjectContainer* target);
    void clearChudanMC() { chudanMC.clear(); }

    void _chudan();
    void _active();
    void interstitialFinishedCallback(const std::string& result);
    void blackObiDisplay();

    // ---- state (public, as the game reads some of it) ----
    std::shared_ptr<Loading> loading;
    bool autoDelFlg = false;
    bool disposeFlg = false;
    bool USE_TRACE_FLG = false;
    Main* main;
    std::shared_ptr<AdManager> adManager;
    BaseSaveStore* so_sql = nullptr;
    bool is_start = false;
    int firstLoadFlg = 0;
    int changeDiv = 0;
    std::shared_ptr<IFScene> targetScene;
    SceneClass targetClass;
    std::shared_ptr<IFScene> beforeScene;
    SceneClass beforeClass;
    std::shared_ptr<IFScene> taikiScene;
    SceneClass taikiClass;
    std::shared_ptr<IFScene> taikiScene2;
    SceneClass taikiClass2;
    // Only compared with the scene shown at the resume: held weakly, so that a scene left
    // since (by the restart after a long absence) is freed at its change.
    std::weak_ptr<IFScene> chudanScene;
    int fps_ok_flg = 0;
    int fpsCnt = 0;
    int64_t fpsCheckTime = 0;
    double def_fps_ok_per = 0.8;
    double onetime_fps_ok_per = 0;
    double use_fps_ok_per = 0;
    double def_fps_ok_sec = 0.5;
    double onetime_fps_ok_sec = 0;
    double use_fps_ok_sec = 0;
    bool showInterFlg = false;
    std::string currentInterEventTag;
    InterAdCheck interAdCheckCallback;
    bool cm_disp_checkFlg = false;
    int inter_hairu_flg = 0;
    int inter_hairu_cnt = 0;
    // The black bands over what lies beyond the capped visible height: each band's clip
    // and its bitmap, built on the first call of blackObiDisplay (blackMCAddFlg 1 then);
    // blackTest 1 paints them in a test colour.
    std::shared_ptr<rt::Sprite> blackTopMC, blackBottomMC;
    std::shared_ptr<rt::Bitmap> blackTopB, blackBottomB;
    int blackMCAddFlg = 0;
    int blackTest = 0;
    static constexpr uint32_t BLACK_TEST_COLOR = 0xCCFF00;
    bool debug = false;
    rt::DisplayObjectPtr statsmc;
    std::vector<SceneClass> sceneArr;
    std::vector<std::shared_ptr<rt::MovieClip>> chudanMC;

    // Children removed at most per container by the deep tear-down.
    static constexpr int TEAR_DOWN_MAX = 500;

    // Windows in a row that the frame-rate gate missed; after this many the change
    // goes on anyway, so a slow device cannot keep the cover closed for ever.
    static constexpr int kMaxMissedGateWindows = 5;
    int missedGateWindows = 0;

private:
    void startChange();
    bool readiness() const;
    void playLoop();
    // One tick of a change: the cover closing, the swap under it, the gate, the opening.
    void changeStep();
    void deleteLeaving();
    void buildTarget();
    bool startInterstitial();
    void openCover();
    void opened();
    void register_();
    void unregister_();
    void showInterNowLoop();
    void tearDown(rt::DisplayObject* obj);
    void removeChildrenOf(rt::DisplayObjectContainer* c);
    void trace(const std::string& text) const;
    void traceWarning(const std::string& text) const;
    static rt::DisplayObjectPtr displayOf(const std::shared_ptr<IFScene>& s);

    rt::ListenerId loop_ = 0;
    rt::ListenerId nowLoop_ = 0;
    std::vector<std::shared_ptr<IFScene>> alsoLeaving_;
    std::shared_ptr<SaveErrorScreen> errorScreen_;
};
