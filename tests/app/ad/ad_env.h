#pragma once
// The game's advertising on a headless runtime against the loopback server: a root,
// play progress and the lifecycle service started as at launch (which builds the
// facade and its adapter), the static overlay in place. The desktop profile runs the
// mediation simulation; step() lets the server answer before each frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../server/server_env.h"
#include "jp/quorvane/max/Max.h"
#include "jp/quorvane/max/MaxEvent.h"
#include "jp/quorvane/max/stub/MaxStub.h"
#include "jp/quorvane/max/stub/MaxStubAdView.h"
#include "jp/quorvane/max/stub/MaxStubBannerAdView.h"
#include "jp/quorvane/max/stub/MaxStubVideoAdView.h"
#include "lib/BaseInterAdMC.h"
#include "Tables.h"
#include "lib/ButtonManager.h"
#include "lib/McInBmpDisposer.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "system/MyClickManager.h"
#include "system/Ad/AppLovinMax.h"
#include "system/AdManager.h"
#include "system/MainShori.h"

namespace adtest {

inline constexpr const char* kUnits = "max_in_and=IS-1&max_re_and=RV-1&max_ban_and=BN-1&max_rec_and=MR-1";

class AdEnv : public servertest::ServerEnv {
protected:
    std::shared_ptr<MainShori> shori;
    AdManager* ad = nullptr;
    std::vector<std::string> results;

    // Boots and starts the services; the get_max request is on its way.
    // Runs between the runtime's start and the services' (a native side to put in place).
    std::function<void()> beforeServices;
    void launchAds(const std::string& profile = "desktop") {
        boot(profile);
        if (beforeServices) beforeServices();
        MainShori::chudanSystemFlg = false;
        shori = std::make_shared<MainShori>();
        main->mainShori = shori;
        // The services start-up builds besides the ones init makes.
        main->myClickManager = std::make_shared<MyClickManager>();
        main->soundMaster = std::make_shared<SoundMaster>();
        main->pro = std::make_shared<Pro>();
        main->dataTables = std::make_shared<Tables>();
        main->buttonManager = std::make_shared<ButtonManager>();
        main->mcInBmpDisposer = std::make_shared<McInBmpDisposer>();
        shori->init();
        ad = main->adManager.get();
        // As Main's start-up enables them.
        ad->useJishaZengamen();
        auto& assets = runtime->assets();
        ad->useJishaWall(assets.bitmapData("JishaHaikei"), assets.bitmapData("JishaCloseBtn"),
                         assets.bitmapData("JishaTitle"));
        ad->useInterAdMC([m = main.get()](bool v, const std::string& k) { m->interAdStartCallback(v, k); },
                         [m = main.get()](bool v, const std::string& k) { m->interAdEndCallback(v, k); });
    }
    // The SDK started on the simulation with the given unit ids, without the server.
    void startAds(const std::string& profile = "desktop", const std::string& reply = kUnits) {
        pointAt("");
        launchAds(profile);
        ad->maxAd->apiSuccessHandler(reply);
        ad->setup(std::string(), true);
    }
    void beforeShutdown() override {
        if (main) main->soundMaster.reset();
        if (main) main->mainShori.reset();
        shori.reset();
        MainShori::chudanSystemFlg = false;
        ad = nullptr;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) step(false);
    }
    AdManager::VideoCallback record() {
        return [this](const std::string& r) { results.push_back(r); };
    }
    // The requester of the videos a test asks for; reset it to let the requester go.
    std::shared_ptr<int> requester = std::make_shared<int>(0);
    MaxStub& stub() { return *Max::service().stub(); }
    // An event of the SDK, as the native side would send it.
    static void sdkEvent(const char* type, const std::string& unit) {
        MaxEvent e = MaxEvent::fromLevel(type, "AdUnitID:" + unit);
        Max::service().dispatchEvent(e);
    }
    bool logged(const std::string& text) const { return runtime->log().contains(text); }
};

}  // namespace adtest
