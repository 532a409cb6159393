// The house advertisements: the page judgement by title, the 3000 ms limit of the
// full-screen advertisement, link routing, the app wall's reuse of a loaded page, the
// release of a dropped clip's web view, the web view's viewport in device pixels, and
// the tap ripples that wait while an advertisement covers the game.
#include <cstdlib>
#include <functional>

#include "Appjisha.h"
#include "Zengamen.h"
#include "ad_env.h"
#include "common/HouseAdLoader.h"
#include "common/NativeWebViewPackage.h"
#include "lib/Loading.h"
#include "lib/TapEffect/TapEffectManager.h"
#include "system/Ad/InterAdType.h"
#include "system/SceneController.h"
#include "hostile_replies.h"
#include "rt/web/simulated_web_view.h"

namespace {

using adtest::AdEnv;
using loopback::AppRoutes;

// Titles, addresses and geometry are checked by calling plain functions, with no app running; the
// other tests serve pages from a local server and show them through the facade. There a page
// travels from the server into a simulated web view, its title decides the clip's `stat`, and the
// clip is then shown, closed or moved away. Server replies and delays are set before the call that
// requests the page. Closing through the facade drops a clip, while closing by the clip's own
// button keeps it, and several tests depend on that difference.
TEST(HouseAdPage, JudgedByItsTitle) {
    struct Case {
        const char* title;
        bool failed;
    };
    // "404 Not Found" begins with one of the words and still fails, because "Not Found" stands
    // further on. The two Japanese titles differ just in the word placed in front, which turns a
    // pass into a failure.
    const Case cases[] = {
        {"", true},
        {"おすすめアプリ", false},
        {"404 Not Found", true},
        {"Error 404", true},
        {"Page Not Found", true},
        {"Notice", false},  // a word at the very start does not count
        {"ページが見つかりません", false},
        {"このページが見つかりません", true},
    };
    for (const auto& c : cases) EXPECT_EQ(HouseAdLoader::isFailedTitle(c.title), c.failed) << c.title;
    // Tag names match in either case, attributes are allowed, entities are decoded and the space
    // around the text is trimmed.
    EXPECT_EQ(rt::SimulatedWebView::parseTitle("<HTML><Title lang=ja>\n a &amp; b </TITLE>"), "a & b");
    EXPECT_EQ(rt::SimulatedWebView::parseTitle("<html><body>no title</body>"), "");
    // A link that starts with a slash keeps just the host and port of the page; one without
    // replaces the last part of the page's path. The page's own query is dropped in both.
    EXPECT_EQ(rt::SimulatedWebView::resolve("http://h:1/a/b.php?x=1", "/c?d=2"), "http://h:1/c?d=2");
    EXPECT_EQ(rt::SimulatedWebView::resolve("http://h:1/a/b.php?x=1", "c.php"), "http://h:1/a/c.php");
}

TEST(WebViewPort, DevicePixelsOfAnArea) {
    NativeWebViewPackage::Geometry tall;
    tall.dh = 1270;
    tall.X = 900;
    tall.Y = 2000;
    tall.dpi = 460;
    rt::Rect r = NativeWebViewPackage::convert({0, 0, 480, 400}, tall);
    EXPECT_DOUBLE_EQ(r.y, 212.03125);
    // 900 / 640 = 1.40625 device pixels for each design unit, so a width of 480 becomes 675.
    EXPECT_DOUBLE_EQ(r.width, 480 * 1.40625);
    tall.dpi = 300;
    // With the density as the sole change, the top edge moves from 212.03125 to 214.03125, a step
    // of 2 pixels.
    EXPECT_DOUBLE_EQ(NativeWebViewPackage::convert({0, 0, 480, 400}, tall).y, 214.03125);
    NativeWebViewPackage::Geometry design;
    // An untouched geometry is the design size itself, so the area comes back unchanged.
    EXPECT_EQ(NativeWebViewPackage::convert({80, 340, 480, 400}, design), (rt::Rect{80, 340, 480, 400}));
}

class HouseAds : public AdEnv {
protected:
    // The base set-up runs first and the page reply is set on top of it; a test that wants another
    // page replaces the reply before it launches. The host variable is removed again in TearDown
    // so that it does not reach other tests of the same process.
    void SetUp() override {
        AdEnv::SetUp();
        ::setenv("ZARVIK5_INVIEW_AD_HOST", "inview.example", 1);
        routes.setReply(AppRoutes::HOUSE_AD, kPage);
    }
    // The order of the links counts, as tests take them by index: the first leads to another host,
    // the second is a path on the page's own server that names the allowed network in its query.
    static constexpr const char* kPage =
        "<html><head><title>おすすめ</title></head><body><a href=\"https://store.example/1\">1</a>"
        "<a href=\"/app_cm/300x250_disp_ver2.php?via=inview.example\">2</a></body></html>";
    void TearDown() override {
        ::unsetenv("ZARVIK5_INVIEW_AD_HOST");
        AdEnv::TearDown();
    }
    // Needs a loader that already has its web view. The result is null if the view is not the
    // simulated one.
    rt::SimulatedWebView* view(const HouseAdLoader& loader) {
        return dynamic_cast<rt::SimulatedWebView*>(loader.webView->webview().get());
    }
    // The full-screen advertisement shown with its page loaded; its view, or null.
    rt::SimulatedWebView* shownPage() {
        launchAds();
        ad->showJishaZengamen();
        run(100);
        auto& loader = *ad->jishaZengamen->adZengamen;
        // A page that has not completed gives null instead of a half-loaded view, so callers
        // assert on the result before using it.
        return loader.compFlg == 1 ? view(loader) : nullptr;
    }
};

TEST_F(HouseAds, PageInTwoSecondsIsShownOneAfterThreeIsNot) {
    for (int delayMs : {1500, 0}) {
        SCOPED_TRACE(delayMs);
        launchAds();
        // The delay applies to the next request, so it must be set before the advertisement is
        // shown.
        if (delayMs) server.delayNext(AppRoutes::HOUSE_AD, delayMs);
        ad->showJishaZengamen();
        EXPECT_EQ(ad->zengamenCnt, 1);
        ASSERT_TRUE(ad->isShownJishaZengamen());
        auto clip = ad->jishaZengamen;
        if (delayMs) {
            // With false the frames run ahead of the delayed page, so the loading animation can be
            // seen still turning; the step() below then lets the page in.
            run(2000, false);  // two seconds of frames before the page arrives
            EXPECT_TRUE(clip->anim_loading->visible());
        }
        step();
        EXPECT_EQ(clip->stat, Zengamen::STAT_SUCCESS);
        EXPECT_TRUE(clip->mc_adFrame->visible());
        // Another 3000 ms go past the time limit, which must not close an advertisement that
        // already shows its page.
        run(3000);
        EXPECT_TRUE(ad->isShownJishaZengamen()) << "once shown it stays";
        clip.reset();
        shutdown();
    }
    launchAds();
    server.delayNext(AppRoutes::HOUSE_AD, 4000);
    ad->showFooter();
    ad->showJishaZengamen();
    auto clip = ad->jishaZengamen;
    // 2950 ms is just inside the limit and the next 100 ms bring it to 3050, so the close is
    // pinned to that short span.
    run(2950, false);
    EXPECT_TRUE(ad->isShownJishaZengamen());
    run(100, false);
    EXPECT_FALSE(ad->isShownJishaZengamen()) << "closed at 3000 ms";
    EXPECT_EQ(clip->parent(), nullptr);
    EXPECT_TRUE(ad->jishaZengamen) << "a clip closed by itself stays held";
}

// The clip's state lasts across its starts: a clip that has shown its page and was
// closed by its button loads the page again as shown, so its time-out has nothing to close.
TEST_F(HouseAds, ClipKeepsItsStateAcrossStarts) {
    launchAds();
    ad->showJishaZengamen();
    run(100);
    auto clip = ad->jishaZengamen;
    ASSERT_EQ(clip->stat, Zengamen::STAT_SUCCESS);
    // Closing by the button leaves the clip held and its state at success, so the next show starts
    // this same clip again.
    clip->onClose();
    EXPECT_FALSE(ad->isShownJishaZengamen());
    EXPECT_EQ(clip->stat, Zengamen::STAT_SUCCESS);
    server.delayNext(AppRoutes::HOUSE_AD, 4000);
    ad->showJishaZengamen();
    EXPECT_EQ(clip->stat, Zengamen::STAT_SUCCESS);
    // The timer is started again although the state already says success. After 3100 ms the flag
    // is 0, so the timer did run out and left the clip alone.
    EXPECT_EQ(clip->timerFlg, 1);
    EXPECT_TRUE(clip->anim_loading->visible());
    run(3100, false);
    EXPECT_TRUE(ad->isShownJishaZengamen()) << "the time-out finds the page shown";
    EXPECT_EQ(clip->timerFlg, 0);
    // 3100 + 1500 = 4600 ms, past the 4000 ms delay, so the second page has arrived. The
    // full-screen clip requests its page at each start, hence two requests.
    run(1500);
    EXPECT_TRUE(clip->mc_adFrame->visible());
    EXPECT_EQ(requestsTo(AppRoutes::HOUSE_AD).size(), 2u);
}

TEST_F(HouseAds, FailedPageVanishesAndLinksRoute) {
    routes.setReply(AppRoutes::HOUSE_AD, "<html><head><title>404 Not Found</title></head></html>");
    launchAds();
    ad->showJishaZengamen();
    run(100);
    auto clip = ad->jishaZengamen;
    EXPECT_EQ(clip->stat, Zengamen::STAT_FAILURE);
    EXPECT_FALSE(ad->isShownJishaZengamen());
    // A failed page is moved out of sight and keeps its parent, unlike a time-out, after which the
    // clip has none. Code that looks at the parent alone would take this clip for a shown one.
    EXPECT_EQ(clip->x(), -3000);
    EXPECT_EQ(clip->parent(), main.get()) << "it stays among the root's children";
    shutdown();

    routes.setReply(AppRoutes::HOUSE_AD, kPage);
    auto* v = shownPage();
    ASSERT_TRUE(v);
    ASSERT_EQ(v->links().size(), 2u);
    // navigate() answers whether the view itself follows the link. False here goes with the logged
    // openURL, and the advertisement stays up behind the browser.
    EXPECT_FALSE(v->navigate(v->links()[0])) << "a link out of the page goes to the browser";
    EXPECT_TRUE(logged("openURL https://store.example/1"));
    EXPECT_TRUE(ad->isShownJishaZengamen());
    EXPECT_TRUE(v->navigate(v->links()[1])) << "the allowed network opens in the view";
    run(100);
    EXPECT_TRUE(ad->isShownJishaZengamen());
}

TEST_F(HouseAds, WebViewOptionsGoOnlyToTheDeveloperTrace) {
    launchAds();
    NativeWebViewPackage view;
    // The same call is made twice and only the flag changes between them, so the lines logged the
    // second time are due to the flag.
    view.checkWebViewOptions();
    EXPECT_FALSE(logged("checkWebViewOptions()")) << "the trace is off";
    view.USE_TRACE_FLG = true;
    view.checkWebViewOptions();
    EXPECT_TRUE(logged("[NativeWebViewPackage] checkWebViewOptions() @ javaScriptEnabled: true"));
    EXPECT_TRUE(logged("[NativeWebViewPackage] checkWebViewOptions() @ mediaPlaybackRequiresUserAction: true"));
}

TEST_F(HouseAds, DroppedClipsReleaseTheirWebViews) {
    launchAds();
    // The count is taken after the launch, so views that the app itself holds do not disturb the
    // comparison.
    int before = rt::SimulatedWebView::liveViews();
    // Three rounds make a view that is left behind add up, and show that each round built a new
    // clip with its own request.
    for (int i = 0; i < 3; ++i) {
        ad->showJishaZengamen();
        run(100);
        ad->closeJishaZengamen();  // as the back key does
        ad->showJishaWall();
        run(100);
        ad->closeJishaWall();
    }
    EXPECT_EQ(rt::SimulatedWebView::liveViews(), before);
    EXPECT_EQ(requestsTo(AppRoutes::HOUSE_AD).size(), 3u);
    EXPECT_EQ(requestsTo(AppRoutes::APP_WALL).size(), 3u) << "each new wall loads its page";
}

TEST_F(HouseAds, WallClosedByItsButtonShowsItsPageAgainAtOnce) {
    launchAds();
    run(1100);  // the SDK starts with the advertising identifier, 1 s after its fetch
    // Without a started SDK there would be no banner, and the check after the wall's close uses
    // the banner without a null test.
    ASSERT_TRUE(ad->maxAd->isInitializedSDK);
    ad->showFooter();
    ad->showJishaWall();
    run(100);
    auto wall = ad->jishaWall;
    EXPECT_EQ(wall->stat, Appjisha::STAT_SUCCESS);
    EXPECT_EQ(wall->adAppJisha->adW, 620);
    EXPECT_EQ(wall->adAppJisha->adH, 1000);
    // The random parameter is taken out first. The rest is checked by position, so the order of
    // the query's parameters is part of what is tested.
    auto q = servertest::withoutRnd(requestsTo(AppRoutes::APP_WALL)[0]);
    EXPECT_EQ(q[2], (std::pair<std::string, std::string>{"width", "620"}));
    EXPECT_EQ(q[3], (std::pair<std::string, std::string>{"height", "1000"}));
    EXPECT_EQ(q[6].first, "xram");
    // The button keeps the wall and its loaded page, so the next show needs no request. Closing
    // through closeJishaWall() would have dropped both.
    wall->onClose();
    EXPECT_FALSE(ad->isShownJishaWall());
    EXPECT_TRUE(stub().banner()->parent()) << "its close brings back the wanted banner";
    ad->showJishaWall();
    EXPECT_TRUE(ad->isShownJishaWall());
    EXPECT_EQ(wall->x(), 0);
    EXPECT_EQ(requestsTo(AppRoutes::APP_WALL).size(), 1u) << "no new request";
}

// Tap ripples start only while nothing covers the game: not under the loading cover,
// the static interstitial, either house advertisement or a video advertisement.
TEST_F(HouseAds, TapRipplesWaitForNoCoverAndNoAdvertisement) {
    launchAds();
    ad->maxAd->apiSuccessHandler(adtest::kUnits);
    ad->setup(std::string(), true);
    step();
    // The controller supplies the loading cover for the first case. It is given a raw pointer to
    // the root, so it is released at the end of the test while the root is alive.
    main->sceneController = std::make_shared<SceneController>(main.get(), main->adManager, nullptr);
    auto pad = std::make_shared<rt::Sprite>();
    auto face = std::make_shared<rt::Shape>();
    face->graphics().beginFill(0x000000);
    face->graphics().drawRect(0, 0, 640, 1120);
    face->graphics().endFill();
    pad->addChild(face);
    // At the bottom of the root the pad gives the taps something to hit, while any cover or
    // advertisement still lies above it.
    main->addChildAt(pad, 0);
    TapEffectManager taps;
    // Effects are numbered from 1, and each one on display adds 1 to the sum.
    auto shown = [&] {
        int n = 0;
        for (int i = 1; i <= TapEffectManager::TAP_EFFECT_MAX; ++i) n += taps.effect(i)->isDisp;
        return n;
    };
    auto tapOnce = [&] {
        runtime->input().push({rt::InputRecord::Kind::Press, 60, 120});
        runtime->input().push({rt::InputRecord::Kind::Release, 60, 120});
        step(false);
        step(false);
    };
    struct Case {
        // Each pair must leave the game as it found it, since the cases share one launch. A failed
        // assertion inside a cover leaves just that function, and the isTapShowable() check after
        // it then stops the test.
        const char* what;
        std::function<void()> cover, uncover;
    };
    auto& loading = main->sceneController->loading;
    const Case cases[] = {
        {"loading cover", [&] { main->addChild(loading); }, [&] { main->removeChild(loading.get()); }},
        {"static interstitial", [&] { ASSERT_TRUE(ad->showInterAdMC()); }, [&] { ad->closeInterAdMC(); }},
        {"house full-screen advertisement", [&] { ad->showJishaZengamen(); }, [&] { ad->closeJishaZengamen(); }},
        {"house app wall", [&] { ad->showJishaWall(); }, [&] { ad->closeJishaWall(); }},
        {"video advertisement",
         [&] { ad->playInterstitial("SceneChange", record(), requester, InterAdType::SCENE_CHANGE); },
         [&] {
             // As the SDK's close: its view leaves the screen, the app is in the
             // foreground again and the SDK reports the end.
             if (auto v = stub().videoView(); v && v->parent()) v->parent()->removeChild(v.get());
             runtime->activate();
             sdkEvent(MaxEvent::DID_HIDE, "IS-1");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before ended with one ripple showing, which would spoil the count of 0 expected
        // below.
        taps.effectAllStop();
        c.cover();
        ASSERT_FALSE(taps.isTapShowable());
        tapOnce();
        EXPECT_EQ(shown(), 0);
        c.uncover();
        // These frames give a tap that had been kept back the chance to appear before the count is
        // checked.
        frames(3);
        EXPECT_TRUE(taps.isTapShowable());
        EXPECT_EQ(shown(), 0) << "the hidden tap is not kept for later";
        tapOnce();
        EXPECT_EQ(shown(), 1);
    }
    main->sceneController.reset();
}

}  // namespace

// A link of the page that is no address, even one naming the allowed network, opens
// nothing (neither in the view nor in the browser) and is logged; the page stays.
TEST_F(HouseAds, LinksThatAreNoAddressOpenNothing) {
    // In the first rows the network's name stands in the path and the host is missing, so
    // searching the whole link for the name would wrongly accept them. The others lack a host or
    // are not web addresses.
    const char* const links[] = {
        "http:///inview.example/app_cm/300x250_disp_ver2.php",
        "https:///inview.example",
        "http://:8080/inview.example",
        "http://",
        "javascript:open('inview.example')",
        "ftp://inview.example/ad",
        "mailto:ads@store.example",
    };
    auto* v = shownPage();
    ASSERT_TRUE(v);
    auto& loader = *ad->jishaZengamen->adZengamen;
    const std::string page = v->location();
    for (const char* link : links) {
        SCOPED_TRACE(link);
        // Emptied for each link, so that a warning from the link before cannot satisfy the check.
        runtime->log().clear();
        // Starts as true so that a navigate() that throws also fails the check that nothing
        // opened.
        bool went = true;
        EXPECT_NO_THROW(went = v->navigate(link));
        EXPECT_FALSE(went);
        EXPECT_TRUE(logged(std::string("[WebView] <WARNING> a link that cannot be opened")));
        EXPECT_FALSE(logged("openURL")) << "nothing opens in the browser either";
        EXPECT_EQ(v->location(), page);
        // A load started by mistake would get time to arrive here and replace the page or close
        // the advertisement.
        run(100);
        EXPECT_TRUE(ad->isShownJishaZengamen());
        EXPECT_EQ(loader.compFlg, 1);
    }
}

// A house-advertisement page that would cost gigabytes fails to load like a missing
// one: the view stops reading at its cap, and the advertisement gives up its place.
TEST_F(HouseAds, PagesPastTheCapFailAsTheyArrive) {
    struct Case {
        const char* name;
        // The sizes are widened to size_t before the shift, because 3 << 30 is 3221225472 and does
        // not fit an int.
        loopback::Reply reply;
    } cases[] = {
        {"gzip decoding to 256 MB", loopback::gzipBombReply(size_t(256) << 20)},
        {"a plain 3 GB page", loopback::streamedReply(size_t(3) << 30)},
        {"a chunked 3 GB page", loopback::streamedReply(size_t(3) << 30, false)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        loopback::serveFixed(server, AppRoutes::HOUSE_AD, c.reply);
        launchAds();
        ad->showJishaZengamen();
        auto clip = ad->jishaZengamen;
        // How long the view takes to reach its cap is not fixed, so the test waits for either
        // final state and checks afterwards which one it was.
        ASSERT_TRUE(settle([&] { return clip->stat == Zengamen::STAT_SUCCESS || clip->stat == Zengamen::STAT_FAILURE; }));
        EXPECT_EQ(clip->stat, Zengamen::STAT_FAILURE);
        EXPECT_TRUE(logged("larger than " + std::to_string(rt::SimulatedWebView::kMaxPageBytes)));
        // The limit is 268435456 bytes, a twelfth of the 3 GB pages, so the server must have been
        // cut off long before their end.
        EXPECT_LT(server.streamedBytes(), size_t(256) << 20);
        clip.reset();
        shutdown();
    }
}
