#include "system/MainShori.h"

#include "Main.h"
#include "rt/core/runtime.h"
#include "system/AdManager.h"
#include "system/MyAnalytics.h"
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

MainShori::MainShori() : SystemBaseClass("MainShori"), activatedDateMs_(rt::getTimer()) {
    if (!instance) instance = this;
}

MainShori::~MainShori() {
    if (instance == this) instance = nullptr;
}

std::string MainShori::getAppVerFromManifest() {
    auto* rt = rt::Runtime::current();
    if (!rt) return "";
    const std::string& v = rt->platform().versionNumber();
    return v == "ERROR" ? "" : v;
}

void MainShori::init(const std::string& lang, bool enableDebugLog) {
    main = Main::getInstance();
    isEnabledDebugLog = enableDebugLog;
    auto* rt = rt::Runtime::current();

    if (main->so) {
        Migration migration;
        main->so->data = migration.migrate(main->so->data);
        main->so->flush();
    }
    if (rt) rt->stage().setColor(0x000000);
    if (getFromDB("install", SaveValue(0)).toInt() == 0) setForDB("System.EventUserKubun", SaveValue(1), true);
    vNo = getAppVerFromManifest();
    if (rt) {
        if (Device::isIos()) rt->platform().setKeepAwake(true);
        rt->stage().setScaleMode("noScale");
        STAGE_WIDTH = rt->stage().fullScreenWidth();
        STAGE_HEIGHT = rt->stage().fullScreenHeight();
        main->fps = int(rt->stage().frameRate());
        rt->stage().setQuality("low");
        rt->stage().setScaleMode("showAll");
    }
    computeGeometry();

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
    tenjin->setOptInOut(ump->isConsentObtained);
    if (main && main->adManager) main->adManager->setup(idfa->idfa, ump->canRequestAds);
}
