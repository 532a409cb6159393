#include "system/MainShori.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

#include "common/MyUtil.h"
#include "Main.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "lib/Loading.h"
#include "rt/core/runtime.h"
#include "system/Ad/InterAdType.h"
#include "system/AdManager.h"
#include "system/MyAnalytics.h"
#include "system/MyClickManager.h"
#include "system/MyFirebase.h"
#include "system/MyIDFA.h"
#include "system/MyNotifications.h"
#include "system/MyOptIn.h"
#include "system/MyPushNotifications.h"
#include "system/MyShare.h"
#include "system/MyTenjin.h"
#include "system/MyUMP.h"
#include "system/SaveData/BaseSaveStore.h"
#include "system/SaveData/Migration.h"
#include "system/SceneController.h"
#include "tessary/core/Log.h"
#include "tessary/utility/Device.h"

MainShori* MainShori::instance = nullptr;
bool MainShori::chudanSystemFlg = false;
bool MainShori::kuroobiFlg = false;
bool MainShori::USE_FILL_BLACK = false;
double MainShori::STAGE_WIDTH = 0, MainShori::STAGE_HEIGHT = 0;
double MainShori::originalDisplayWidth = 0, MainShori::originalDisplayHeight = 0;
double MainShori::screenScale = 0;
double MainShori::screenResolutionX = 0, MainShori::screenResolutionY = 0;
std::string MainShori::vNo;
std::string MainShori::platformVersion = "0";

namespace {

int64_t nowEpochSec() { return MyUtil::nowEpochMs() / 1000; }

// A saved whole number (stored as a number or its decimal text); 0 when missing or no
// number. 64 bits, so that seconds since 1970 stay right past 2038; a stored number
// beyond them is clamped to the nearest limit.
int64_t wholeNumber(const SaveValue& v) {
    double d = v.toNumber();
    if (!std::isfinite(d)) return 0;
    // 2^63 is exactly representable; every double below it converts without overflow.
    constexpr double kLimit = 9223372036854775808.0;
    if (d >= kLimit) return std::numeric_limits<int64_t>::max();
    if (d < -kLimit) return std::numeric_limits<int64_t>::min();
    return int64_t(std::trunc(d));
}

int64_t saturatingAdd(int64_t a, int64_t b) {
    int64_t out;
    if (!__builtin_add_overflow(a, b, &out)) return out;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t saturatingSub(int64_t a, int64_t b) {
    int64_t out;
    if (!__builtin_sub_overflow(a, b, &out)) return out;
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

}  // namespace

MainShori::MainShori() : SystemBaseClass("MainShori"), activatedDate_(MyUtil::nowEpochMs()) {
    if (!instance) instance = this;
}

MainShori::~MainShori() {
    if (auto app = application_.lock()) {
        app->removeEventListener(activateId_);
        app->removeEventListener(deactivateId_);
        app->removeEventListener(exitingId_);
    }
    stopSilencing();
    if (instance != this) return;
    instance = nullptr;
    // What this run set ends with it: a new game in the same process (the headless
    // relaunch) starts without an application pause that was open at the end (a
    // video, the share sheet) and computes its geometry afresh.
    chudanSystemFlg = false;
    kuroobiFlg = false;
    STAGE_WIDTH = STAGE_HEIGHT = 0;
    originalDisplayWidth = originalDisplayHeight = 0;
    screenScale = 0;
    screenResolutionX = screenResolutionY = 0;
    vNo.clear();
    platformVersion = "0";
}

std::string MainShori::getAppVerFromManifest() {
    auto* rt = rt::Runtime::current();
    if (!rt) return "";
    const std::string& v = rt->platform().versionNumber();
    return v == "ERROR" ? "" : v;
}

void MainShori::init(const std::string& lang, bool enableDebugLog) {
    // Built before Main stored itself, so the base holds no link yet.
    main = Main::getInstance();
    isEnabledDebugLog = enableDebugLog;
    auto* rt = rt::Runtime::current();

    // Save-key migration.
    migration = std::make_shared<Migration>();
    main->so->data = migration->migrate(main->so->data);
    main->so->flush();
    // A black stage behind the letterbox bands.
    if (rt) rt->stage().setColor(0x000000);
    // New-user marker, written at every launch until the install beacon succeeded once.
    if (getFromDB("install", SaveValue(0)).toInt() == 0) setForDB("System.EventUserKubun", SaveValue(1), true);
    // Versions from the descriptor.
    vNo = getAppVerFromManifest();
    platformVersion = "0";
    if (rt) {
        const auto& d = rt->platform().descriptor();
        auto ns = d.find("namespace");
        if (ns != d.end() && ns->is_string()) {
            std::string s = ns->get<std::string>();
            std::string last = s.substr(s.find_last_of('/') + 1);
            if (!last.empty()) platformVersion = last;
        }
    }
    // Touch-point input: the runtime delivers the primary touch as mouse events,
    // which is all the pointer input listens to.
    if (rt) {
        // Keep-awake on iOS; the ambient audio mode is the runtime's only mode.
        if (Device::isIos()) rt->platform().setKeepAwake(true);
        // Frame rate and stage.
        rt->stage().setScaleMode("noScale");
        STAGE_WIDTH = rt->stage().fullScreenWidth();
        STAGE_HEIGHT = rt->stage().fullScreenHeight();
        main->fps = int(rt->stage().frameRate());
        rt->stage().setQuality("low");
        rt->stage().setScaleMode("showAll");
    }
    // Display size, scale and the letterbox offset.
    computeGeometry();

    // The advertising facade, then the services in their load-bearing order:
    // the opt-in service reads push, tracking and consent while it is being built.
    main->adManager = std::make_shared<AdManager>(lang);
    share = std::make_shared<MyShare>();
    pushNotification = std::make_shared<MyPushNotifications>();
    pushNotification->initialize();
    notification = std::make_shared<MyNotifications>();
    analytics = std::make_shared<MyAnalytics>();
    firebase = std::make_shared<MyFirebase>();
    tenjin = std::make_shared<MyTenjin>();
    tenjin->updatePostbackConversionValue();
    idfa = std::make_shared<MyIDFA>();
    ump = std::make_shared<MyUMP>();
    optIn = std::make_shared<MyOptIn>([this] { initAfterOptIn(); });

    // Suspend, resume and exit of the application.
    subscribeLifecycle();
}

void MainShori::subscribeLifecycle() {
    auto* rt = rt::Runtime::current();
    if (!rt || !application_.expired()) return;
    rt::EventDispatcher& app = rt->application();
    application_ = app.weak_from_this();
    activateId_ = app.addEventListener(rt::ev::ACTIVATE, [this](rt::Event&) { activate(false); });
    deactivateId_ = app.addEventListener(rt::ev::DEACTIVATE, [this](rt::Event&) { deactivate(false); });
    exitingId_ = app.addEventListener(rt::ev::EXITING, [this](rt::Event&) { exit(); });
}

void MainShori::computeGeometry() {
    auto* rt = rt::Runtime::current();
    if (Device::isWindows() || !rt) {
        screenResolutionX = Main::stageWidth;
        screenResolutionY = Main::stageHeight;
    } else {
        screenResolutionX = rt->device().screenWidth;
        screenResolutionY = rt->device().screenHeight;
    }
    double ratio = screenResolutionY / screenResolutionX;
    const double design = double(Main::stageHeight) / Main::stageWidth;
    if (ratio != design) {
        if (ratio < design)
            main->displayWidth = int(1120 * screenResolutionX / screenResolutionY);
        else
            main->displayHeight = int(640 * screenResolutionY / screenResolutionX);
    }
    originalDisplayWidth = main->displayWidth;
    originalDisplayHeight = main->displayHeight;
    if (Device::isWindows()) {
        main->displayHeight = Main::stageHeight;
        main->displayWidth = 640;
    }
    if (main->displayHeight > Main::displayHeightMax) {
        main->displayHeight = Main::displayHeightMax;
        if (Main::stageHeight == 960 || USE_FILL_BLACK) {
            logInfo("init() @ 黒帯を使用します。");
            kuroobiFlg = true;
        }
    }
    screenScale = main->displayWidth > main->displayHeight ? screenResolutionY / main->displayHeight
                                                           : screenResolutionX / main->displayWidth;
    int limit = Device::isIos() && Device::hasDynamicIsland() ? 50 : 80;
    main->adjY = std::min(limit, (main->displayHeight - Main::stageHeight) / 2);
}

void MainShori::initAfterOptIn() {
    logInfo("initAfterOptIn() @ オプトイン完了後の初期化処理");
    firebase->initialize();
    tenjin->setOptInOut(ump->isConsentObtained());
    // The identifier stays null until its fetch answers (and after a failed one), and
    // only a null one holds the advertising SDK back until a later run of this.
    if (main->adManager) main->adManager->setup(idfa->idfa(), ump->canRequestAds());
}

// ---- suspend and resume ----------------------------------------------------

void MainShori::deactivate(bool fromSystem) {
    onDeactivate();
    if (fromSystem) {
        ++appPauses_;
        chudanSystemFlg = true;
    } else {
        platformPaused_ = true;
    }
    if (!main || main->chudanFlg == 1) return;
    logDebug("deactivate() @ 中断処理");
    main->chudanFlg = 1;
    auto* rt = rt::Runtime::current();
    if (rt && Device::isIos()) rt->platform().setKeepAwake(false);
    if (main->so) {
        addPlayTime();
        storeLeavingTime();
    }
    if (main->myClickManager) main->myClickManager->moveTimerStopAll();
    if (main->sceneController) main->sceneController->_chudan();
    if (main->soundMaster) {
        main->soundMaster->chudanBGM(true);
        main->soundMaster->chudanSEAll(true);
    }
    if (main->adManager) main->adManager->hideAllAds();
    if (analytics) analytics->onDeactivate();
    if (optIn) optIn->onDeactivate();
    if (tenjin) tenjin->onDeactivate();
    main->deactivateCallback();
    if (rt) rt->sound().stopAll();
    startSilencing();
    if (rt) {
        main->fps = int(rt->stage().frameRate());
        rt->stage().setFrameRate(0);
    }
}

void MainShori::activate(bool fromSystem) {
    onActivate();
    if (fromSystem) {
        // An end without its start (a video that failed before it showed) ends nothing.
        if (appPauses_ == 0) return;
        if (--appPauses_ > 0) return;
        if (platformPaused_) {
            // The platform took the app away during this pause and has not given it
            // back: it stays suspended, and its absence counts from now, since the time
            // under the application's own pause never leads to a restart.
            chudanSystemFlg = false;
            if (main && main->so) storeLeavingTime();
            return;
        }
    } else {
        platformPaused_ = false;
        // The platform's resume waits until the application's own pauses have ended.
        if (appPauses_ > 0) return;
    }
    if (!main || main->chudanFlg == 0) {
        chudanSystemFlg = false;
        return;
    }
    logDebug("activate() @ 復帰処理");
    main->chudanFlg = 0;
    auto* rt = rt::Runtime::current();
    if (rt && Device::isIos()) rt->platform().setKeepAwake(true);
    stopSilencing();
    if (rt) rt->stage().setFrameRate(main->fps);
    activatedDate_ = MyUtil::nowEpochMs();
    main->activateCallback();
    if (optIn) optIn->onActivate();
    if (analytics) analytics->onActivate();
    if (tenjin) tenjin->onActivate();
    if (pushNotification) pushNotification->checkAuthStatusUpdate();
    if (notification) notification->cancelReservedNotifications();
    if (main->soundMaster) {
        main->soundMaster->rePlayBGM(true);
        main->soundMaster->rePlaySEAll(true);
    }
    if (main->adManager) {
        main->adManager->onActivate();
        main->adManager->unHideAllAds();
    }
    if (main->sceneController) main->sceneController->_active();
    // The end of an application pause is held marked through the steps above, so that
    // it neither restarts nor offers the resume interstitial.
    if (rebootCheck()) {
        reboot(main);
        return;
    }
    showResumeInterstitial();
    chudanSystemFlg = false;
}

void MainShori::storeLeavingTime() {
    main->so->data["System.LastLaunch"] = SaveValue(nowEpochSec());
    main->so->flush();
}

void MainShori::addPlayTime() {
    int64_t now = MyUtil::nowEpochMs();
    if (now < activatedDate_) return;  // the clock went back
    int64_t stored = wholeNumber(main->so->get("System.PlayTimeSec"));
    main->so->data["System.PlayTimeSec"] = SaveValue(saturatingAdd(stored, saturatingSub(now, activatedDate_) / 1000));
}

bool MainShori::rebootCheck() const {
    if (chudanSystemFlg || !main || !main->so) return false;
    int64_t last = wholeNumber(main->so->get("System.LastLaunch"));
    if (last == 0) return false;
    return saturatingSub(nowEpochSec(), last) >= int64_t(main->rebootMinutes) * 60;
}

void MainShori::reboot(Main* root) {
    if (!root) return;
    root->rebootCallback();
    chudanSystemFlg = false;
    if (root->adManager) {
        root->adManager->closeAllAdsAndJisha();
        root->adManager->reset();
    }
    if (root->soundMaster) {
        root->soundMaster->stopBGM();
        root->soundMaster->stopSEAll();
    }
    if (root->sceneController) root->sceneController->toScene(root->titleSceneClass);
}

void MainShori::showResumeInterstitial() {
    if (chudanSystemFlg || !optIn || !optIn->optInCompleted()) return;
    AdManager* ad = main->adManager.get();
    if (!ad || !ad->getChudanFukkiOn() || !ad->isReadyInterAdRectan() || ad->isShownJishaZengamen()) return;
    SceneController* sc = main->sceneController.get();
    if (sc && sc->loading && sc->loading->isShown()) return;
    ad->showInterAdMC(InterAdType::CHUDAN);
    if (sc) sc->blackObiDisplay();
}

void MainShori::startSilencing() {
    stopSilencing();
    auto* rt = rt::Runtime::current();
    if (!main || !rt) return;
    silenceOwner_ = main;
    silenceOwnerAlive_ = main->lifetime();
    silenceId_ = main->addEventListener(rt::ev::ENTER_FRAME, [rt](rt::Event&) { rt->sound().stopAll(); });
}

void MainShori::stopSilencing() {
    if (silenceId_ && !silenceOwnerAlive_.expired()) silenceOwner_->removeEventListener(silenceId_);
    silenceId_ = 0;
    silenceOwner_ = nullptr;
    silenceOwnerAlive_.reset();
}

// ---- exit ------------------------------------------------------------------

void MainShori::exit() {
    Main* root = main;
    // Play progress is written lazily once a frame and the volumes some frames after
    // their change: write both now, or the last frame's changes are lost.
    if (root) {
        if (root->pro) root->pro->play_loop();
        // The analytics queue is stored as at a suspension, before the store is written.
        if (analytics) analytics->onDeactivate();
        if (root->so) root->so->flush();
    }
    SystemBaseClass::exit();
    if (notification) notification->dispose();
    if (root) root->exitCallback();
    if (auto* rt = rt::Runtime::current()) rt->platform().exit(0);
}

void MainShori::_active(Main*, int) {
    if (instance) instance->activate();
}

void MainShori::_chudan(Main*, int) {
    if (instance) instance->deactivate();
}
