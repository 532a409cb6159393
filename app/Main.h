#pragma once
// The root object: the root display container of the game, the holder of the
// application constants, and the locator through which every object reaches the
// shared managers (Main::getInstance() and the public fields).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rt/core/movie_clip.h"
#include "rt/sys/event.h"
#include "system/SceneClass.h"

class BaseSaveStore;
class SceneController;
class MyClickManager;
class TapEffectManager;
class SoundMaster;
class AdManager;
class ServerAccessManager;
class Pro;
class BitmapDataMaster;
class TextFileManager;
class Tables;
class ButtonManager;
class McInBmpDisposer;
class MainShori;
class MyDB;
namespace rt {
class AssetLibrary;
}

class Main : public rt::MovieClip {
public:
    // Builds the one instance and runs the start-up; a second call returns the first.
    static std::shared_ptr<Main> create(uint64_t seed = 0);
    // Builds the instance without running the start-up (tests build it through
    // zvtest::makeMain, which adds the services). A second call returns the first.
    // Either way the class catalogue's clips are registered with the asset library.
    static std::shared_ptr<Main> createWithoutStartup();
    static Main* getInstance();
    ~Main() override;
    // Adds what the game opens besides the symbols the library checks anyway to the
    // asset library's launch check: the four data files, and every class's symbol
    // with the children its code requires.
    static void registerAssetChecks(rt::AssetLibrary& assets);

    // ---- application constants ----
    const int appID = 241;
    const std::string appName = "Zarvik5";
    const std::string appPrefix = "zarvik5";
    // Host of every URL the game builds; configuration (the ZARVIK5_DOMAIN setting).
    std::string domain;
    const std::string push_client_id = "1";
    std::string push_domain;
    const std::string scheme = "qv-" + appPrefix;
    std::string push_app_id = scheme;

    static constexpr int stageWidth = 640;
    static constexpr int stageHeight = 1120;
    int displayHeight = 1120;
    int displayWidth = 640;
    static constexpr int displayHeightMax = 1270;
    int adjY = 0;

    // 1 while the application is suspended.
    int chudanFlg = 0;
    // Frames per second: the runtime's frame rate, read at start-up; the unit of every frame count.
    int fps = 24;
    unsigned rebootMinutes = 15;

    // ---- managers ----
    std::shared_ptr<BaseSaveStore> so;
    std::shared_ptr<SceneController> sceneController;
    std::shared_ptr<MyClickManager> myClickManager;
    std::shared_ptr<TapEffectManager> tapEffectManager;  // never created
    std::shared_ptr<SoundMaster> soundMaster;
    std::shared_ptr<AdManager> adManager;
    std::shared_ptr<ServerAccessManager> serverAccess;
    std::shared_ptr<Pro> pro;
    std::shared_ptr<BitmapDataMaster> bitmapDataMaster;
    std::shared_ptr<TextFileManager> textFileManager;
    std::shared_ptr<Tables> dataTables;
    std::shared_ptr<ButtonManager> buttonManager;
    std::shared_ptr<McInBmpDisposer> mcInBmpDisposer;
    std::shared_ptr<MainShori> mainShori;
    std::shared_ptr<MyDB> myDB;

    SceneClass titleSceneClass;

    static void playSE(const std::string& name);
    static void playBGM(const std::string& name);
    // Whether a scene change may carry an interstitial.
    bool interAdCheckCallback(const SceneClass& maeScene, const SceneClass& tugiScene);
    void interAdStartCallback(bool isVideoAd, const std::string& kubun);
    void interAdEndCallback(bool isVideoAd, const std::string& kubun);
    void appStartCallback();
    void activateCallback();
    void deactivateCallback();
    void exitCallback();
    void rebootCallback();
    void serverTimeUpdatedCallback(rt::Event& e);
    void keyDown(rt::KeyboardEvent& e);

private:
    void fileLoadProgressCallback(int total, int loaded);
    void fileLoadCompletionCallback(const std::vector<std::pair<std::string, std::string>>& texts);
    Main();
    void start();
    static Main* instance_;
    // The back key's listener on the stage, which outlives this root (a relaunch
    // builds another on the same stage); removed when the root goes.
    std::weak_ptr<rt::EventDispatcher> keyTarget_;
    rt::ListenerId keyDownId_ = 0;
};
