#pragma once
// The application lifecycle service: start-up of the services, the screen geometry,
// suspend and resume, the restart after a long absence, the exit.
#include <memory>
#include <string>

#include "system/SystemBaseClass.h"

class MyOptIn;
class MyIDFA;
class MyUMP;
class MyAnalytics;
class MyFirebase;
class MyShare;
class MyPushNotifications;
class MyNotifications;
class MyTenjin;

class MainShori : public SystemBaseClass {
public:
    MainShori();
    ~MainShori() override;
    static MainShori* instance;

    static bool chudanSystemFlg;
    static bool kuroobiFlg;
    static bool USE_FILL_BLACK;
    static double STAGE_WIDTH, STAGE_HEIGHT;
    static double originalDisplayWidth, originalDisplayHeight;
    static double screenScale;
    static double screenResolutionX, screenResolutionY;
    static std::string vNo;

    void init(const std::string& lang = "ja", bool enableDebugLog = false);
    void initAfterOptIn();

    static std::string getAppVerFromManifest();

    std::shared_ptr<MyOptIn> optIn;
    std::shared_ptr<MyIDFA> idfa;
    std::shared_ptr<MyUMP> ump;
    std::shared_ptr<MyAnalytics> analytics;
    std::shared_ptr<MyFirebase> firebase;
    std::shared_ptr<MyShare> share;
    std::shared_ptr<MyPushNotifications> pushNotification;
    std::shared_ptr<MyNotifications> notification;
    std::shared_ptr<MyTenjin> tenjin;

private:
    void computeGeometry();
    int64_t activatedDateMs_;
};
