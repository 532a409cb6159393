#pragma once
// The application lifecycle service: start-up of the services, the screen geometry,
// suspend and resume, the restart after a long absence, the exit.
//
// deactivate()/activate() with the default fromSystem = true are the application's
// own pauses (a video advertisement, the share sheet); the platform's events call
// them with false. The application's pauses nest: the app runs again only when each
// has ended (the share sheet opened from under a video does not end the video's).
// The platform's resume is ignored while one of them lasts, and such a pause never
// leads to a restart or a resume interstitial. A platform pause that comes during
// one is remembered: when the application's last pause ends the app stays
// suspended, as the platform left it, until the platform resumes it.
#include <cstdint>
#include <memory>
#include <string>

#include "rt/sys/event.h"
#include "system/SystemBaseClass.h"

class Main;
class Migration;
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
    MainShori(const MainShori&) = delete;
    MainShori& operator=(const MainShori&) = delete;
    static MainShori* instance;

    // True while at least one application pause is open.
    static bool chudanSystemFlg;
    static bool kuroobiFlg;
    static bool USE_FILL_BLACK;
    static double STAGE_WIDTH, STAGE_HEIGHT;
    static double originalDisplayWidth, originalDisplayHeight;
    static double screenScale;
    static double screenResolutionX, screenResolutionY;
    static std::string vNo;
    // The platform version named by the descriptor ("0" when it names none); nothing reads it.
    static std::string platformVersion;

    void init(const std::string& lang = "ja", bool enableDebugLog = false);
    void initAfterOptIn();

    // Resume and suspend; see the class comment for fromSystem.
    void activate(bool fromSystem = true);
    void deactivate(bool fromSystem = true);
    // The application's exiting event: writes what is pending, then ends the process.
    void exit() override;
    // Restart at the title scene after a long absence.
    void reboot(Main* root);

    static std::string getAppVerFromManifest();
    // An application-caused resume and pause; both arguments are ignored.
    static void _active(Main* root = nullptr, int unused = 0);
    static void _chudan(Main* root = nullptr, int unused = 0);

    std::shared_ptr<Migration> migration;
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
    void subscribeLifecycle();
    void addPlayTime();
    bool rebootCheck() const;
    void showResumeInterstitial();
    void startSilencing();
    void stopSilencing();
    void storeLeavingTime();

    // The application pauses open now, and whether the platform has the app in the
    // background (its deactivate seen, its activate not yet).
    int appPauses_ = 0;
    bool platformPaused_ = false;

    // Epoch milliseconds: the start of the current play-time interval.
    int64_t activatedDate_;

    std::weak_ptr<rt::EventDispatcher> application_;
    rt::ListenerId activateId_ = 0, deactivateId_ = 0, exitingId_ = 0;
    // The per-frame handler on Main that keeps every sound stopped while suspended.
    rt::EventDispatcher* silenceOwner_ = nullptr;
    std::weak_ptr<void> silenceOwnerAlive_;
    rt::ListenerId silenceId_ = 0;
};
