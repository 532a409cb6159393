// The advertising facade: wanted places and what hiding and closing do to them, the
// static overlay and its idle count, the store-review mode, the video counters and
// the wait for a rewarded video.
#include <fstream>
#include <iterator>
#include <limits>

#include "Tables.h"
#include "ad_env.h"
#include "src/scene/GameScene.h"
#include "src/stage/base/STAGE_BASE.h"
#include "system/ClassCatalogue.h"
#include "system/Ad/InterAdType.h"
#include "system/Ad/VideoAdResult.h"
#include "tessary/pop/BaseVideoLoading.h"

namespace {

using adtest::AdEnv;

// The tests drive the advertising object `ad` against the stub SDK behind stub(), push SDK reports
// in with sdkEvent(), and then read the display tree, the log and the saved counts. startAds() or
// launchAds() comes before any use of `ad`, and a test that needs another set-up calls shutdown()
// and starts again. Time moves by frames(), run() or a jump of the runtime's clock. Video outcomes
// reach `results` through record() on behalf of `requester`; that list outlives a shutdown(), so
// tests clear it between runs.
class Facade : public AdEnv {
protected:
    // A hidden banner still exists but has no parent, so both halves of the test matter; before a
    // banner has been made the answer is simply false.
    bool bannerOnScreen() { return stub().banner() && stub().banner()->parent(); }
    bool mrecOnScreen() { return stub().mrec() && stub().mrec()->parent(); }
    // Needs an existing rectangle, as mrec() is used here without the null test made in
    // mrecOnScreen(). Bounds are taken in stage coordinates, so a place on a page and the
    // overlay's place can be compared.
    rt::Point mrecCentre() {
        rt::Rect b = stub().mrec()->getBounds(&runtime->stage());
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    // The rectangle is drawn from its own origin and the sprite carries the position, so
    // target(100, 100, 300, 250) covers x 100 to 400 and y 100 to 350. The sprite is added last
    // and lies over what the root already holds.
    std::shared_ptr<rt::Sprite> target(double x, double y, double w, double h) {
        auto t = std::make_shared<rt::Sprite>();
        auto face = std::make_shared<rt::Shape>();
        face->graphics().beginFill(0);
        face->graphics().drawRect(0, 0, w, h);
        t->addChild(face);
        t->setPosition(x, y);
        main->addChild(t);
        return t;
    }
};

TEST_F(Facade, HidingKeepsWhatIsWantedAndClosingForgetsIt) {
    startAds();
    ad->showFooter();
    auto page = target(100, 100, 300, 250);
    ad->showRectan(page.get());
    EXPECT_TRUE(bannerOnScreen());
    EXPECT_TRUE(mrecOnScreen());
    // Hiding takes both units off the screen but leaves the wish standing: isShownFooter() answers
    // what is wanted, not what can be seen, which is why it stays true below.
    ad->hideAllAds();
    EXPECT_FALSE(bannerOnScreen());
    EXPECT_FALSE(mrecOnScreen());
    EXPECT_TRUE(ad->isShownFooter());
    ad->unHideAllAds();
    EXPECT_TRUE(bannerOnScreen());
    EXPECT_TRUE(mrecOnScreen());
    // The rectangle returns to its page target, whose centre is 100 + 300 / 2 = 250 across and 100
    // + 250 / 2 = 225 down.
    EXPECT_DOUBLE_EQ(mrecCentre().x, 250);
    EXPECT_DOUBLE_EQ(mrecCentre().y, 225);
    // After a close there is no wish left, so the same un-hide that restored both units above must
    // restore neither.
    ad->closeAllAdsAndJisha();
    ad->unHideAllAds();
    EXPECT_FALSE(bannerOnScreen());
    EXPECT_FALSE(mrecOnScreen());
    // The banner is one unit: the header takes it to the top, the footer back down.
    ad->showHeader();
    EXPECT_TRUE(ad->isShownHeader());
    EXPECT_EQ(stub().banner()->y(), 0);
    ad->showFooter();
    EXPECT_FALSE(ad->isShownHeader());
    EXPECT_EQ(stub().banner()->y(), 1020);
}

TEST_F(Facade, OlderNamesForwardToTheCurrentOperations) {
    startAds();
    ad->showFooter();
    // The three "all" names warn and forward.
    ad->_adChudanAll();
    EXPECT_FALSE(bannerOnScreen());
    EXPECT_TRUE(ad->isShownFooter()) << "hidden, still wanted";
    ad->_adActiveAll();
    EXPECT_TRUE(bannerOnScreen());
    ad->_adStopAll();
    EXPECT_FALSE(ad->isShownFooter());
    ad->_adReloadAll();
    ad->setHouchiDispSec(5);
    // Whole log lines are compared, so a change to the wording of a warning has to be made here
    // too.
    for (const char* line : {"[AdManager] <WARNING> _adChudanAll() @ 古い名前です。hideAllAds() を呼びます。",
                             "[AdManager] <WARNING> _adActiveAll() @ 古い名前です。unHideAllAds() を呼びます。",
                             "[AdManager] <WARNING> _adStopAll() @ 古い名前です。closeAllAdsAndJisha() を呼びます。",
                             "[AdManager] <WARNING> _adReloadAll() @ 古い名前です。何もしません。"})
        EXPECT_TRUE(logged(line)) << line;
    // The overlay and the house advertisements by their older names.
    EXPECT_TRUE(ad->_start_interAdMC());
    EXPECT_TRUE(ad->_is_disp_interAdMC());
    ad->_stop_interAdMC();
    EXPECT_FALSE(ad->_is_disp_interAdMC());
    ad->_start_jishaWall();
    // The old name is compared with the current one rather than with a fixed value, so the test
    // holds whichever answer the wall gives at this moment.
    EXPECT_EQ(ad->_is_disp_jishaWall(), ad->isShownJishaWall());
    EXPECT_TRUE(ad->jishaWall);
    ad->_stop_jishaWall();
    EXPECT_FALSE(ad->jishaWall);
    ad->_start_jishaZengamen();
    // The counter goes up when the full-screen advertisement is started; stopping it then drops
    // the held clip, as the null test below shows.
    EXPECT_EQ(ad->zengamenCnt, 1);
    EXPECT_EQ(ad->_is_disp_jishaZengamen(), ad->isShownJishaZengamen());
    ad->_stop_jishaZengamen();
    EXPECT_FALSE(ad->jishaZengamen);
}

TEST_F(Facade, TheOverlayHoldsTheRectangleAndTheBannerWaitsForItsClose) {
    startAds();
    auto page = target(100, 100, 300, 250);
    ad->showRectan(page.get());
    // The rest of the test reads the overlay's clip and the rectangle inside it, so a refused show
    // ends the test here.
    ASSERT_TRUE(ad->showInterAdMC(InterAdType::SCENE_CHANGE));
    // The rectangle moves to the overlay's placeholder: 600 wide, centred at (320, 560).
    EXPECT_DOUBLE_EQ(mrecCentre().x, 320);
    EXPECT_DOUBLE_EQ(mrecCentre().y, 560);
    // While shown, the overlay is the root's last child and so lies above everything else there.
    // Closing sends it to index 0 instead of removing it, so the index is what tells the two
    // states apart.
    EXPECT_EQ(main->getChildIndex(ad->interAdMC.get()), main->numChildren() - 1);
    ad->showFooter();
    EXPECT_FALSE(bannerOnScreen()) << "not while the overlay is up";
    // This drops the page's wish alone. The rectangle stays at y 560 for the overlay and leaves
    // the screen when the overlay closes, since by then nobody wants it.
    ad->closeRectan();
    EXPECT_TRUE(mrecOnScreen()) << "the overlay keeps it";
    EXPECT_DOUBLE_EQ(mrecCentre().y, 560);
    // A second show only mutes again; one close ends it.
    ad->showInterAdMC(InterAdType::HOUCHI);
    EXPECT_EQ(ad->interAdMC->currentFrame(), 1) << "the first kind's face stays";
    ad->closeInterAdMC();
    EXPECT_FALSE(ad->isShownInterAdMC());
    EXPECT_EQ(main->getChildIndex(ad->interAdMC.get()), 0);
    EXPECT_TRUE(bannerOnScreen());
    EXPECT_FALSE(mrecOnScreen()) << "the page no longer wants it";
    EXPECT_EQ(countLogged("静止インステ開始"), 1) << "the second show reported no start";
}

TEST_F(Facade, CloseOfAHiddenOverlayRestartsNothing) {
    startAds();
    // A real close puts the value back to 0, as the last lines show. The long jump comes first so
    // that a close of a hidden overlay that wrongly restarted the time would be noticed.
    runtime->clock().jump(200000);
    int before = ad->getLastInterSec();
    ad->closeInterAdMC();
    EXPECT_EQ(ad->getLastInterSec(), before);
    ad->showInterAdMC();
    ad->closeInterAdMC();
    EXPECT_EQ(ad->getLastInterSec(), 0);
}

TEST_F(Facade, IdleCountRunsOnlyWhileARectangleIsReady) {
    pointAt("");
    launchAds();
    ad->setHouchiOn(true, 2);  // 2 s: 48 frames
    EXPECT_TRUE(logged("放置判定時間を変更します。新しい秒数は 2 秒です。"));
    // 100 frames are more than twice the limit of 48, yet the count must still be 0: frames
    // without a ready rectangle are not saved up.
    frames(100);
    EXPECT_FALSE(ad->isShownInterAdMC()) << "no rectangle yet";
    EXPECT_EQ(ad->interAdMC->houchiFrameCount, 0);
    // The unit ids are handed straight to the success handler and setup() then runs with them.
    // Counting begins from 0 at this point, so 30 frames give exactly 30.
    ad->maxAd->apiSuccessHandler(adtest::kUnits);
    ad->setup(std::string(), true);
    frames(30);
    EXPECT_EQ(ad->interAdMC->houchiFrameCount, 30);
    // Any click or pointer move in the app starts the count again.
    target(0, 0, 640, 1120);
    // The record is taken up in the next frame. Whether that same frame is counted after the reset
    // is left open, hence the check for at most 1.
    runtime->input().push({rt::InputRecord::Kind::Move, 10, 10});
    frames(1);
    EXPECT_LE(ad->interAdMC->houchiFrameCount, 1);
    // 47 more frames bring a count of 1 to the limit of 48.
    frames(47);
    EXPECT_TRUE(ad->isShownInterAdMC());
    EXPECT_EQ(ad->interAdMC->currentFrame(), 2) << "the idle face";
    ad->closeInterAdMC();
    // One frame short of the limit: if the close had left an old count standing, the overlay would
    // be up again by now.
    frames(47);
    EXPECT_FALSE(ad->isShownInterAdMC()) << "a full idle time again after a close";
    // Later switchings keep the new time; switching off detaches the check.
    ad->setHouchiOn(false);
    // Called without a time, the switch keeps the 2 s set earlier instead of a default: 2 * 24
    // frames a second = 48.
    ad->setHouchiOn(true);
    EXPECT_EQ(ad->interAdMC->houchiFrameLimit, 2 * main->fps);
    ad->setHouchiOn(false);
    EXPECT_FALSE(ad->interAdMC->isHouchiCheckAttached());
}

TEST_F(Facade, StoreReviewReplies) {
    // `requested` is kept apart from `mode` because a mode of false has two causes: the profile
    // never asks, or the reply names a different version. A reply such as "hello", which names no
    // version, turns the mode on.
    struct Case {
        const char* name;
        const char* profile;
        std::string reply;
        bool mode;
        bool requested;
    };
    const Case cases[] = {
        {"desktop never asks", "desktop", "", false, false},
        {"android never asks", "android", "", false, false},
        {"this version", "ios", "sinsei_v_no=1.2.3", true, true},
        {"another version", "ios", "sinsei_v_no=1.2.4", false, true},
        {"not trimmed", "ios", "sinsei_v_no=1.2.3\n", false, true},
        {"empty", "ios", "", true, true},
        {"garbled", "ios", "hello", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reply has to be in place before the launch that may ask for it, and the server's log
        // is emptied so that the count below covers this case alone.
        routes.setReply(loopback::AppRoutes::SHINSEI, c.reply);
        server.clearLog();
        launchAds(c.profile);
        // The reply is judged against this version number, so it is set before the run in which
        // the reply arrives. With "1.2.3" a reply ending in a line break does not match.
        MainShori::vNo = "1.2.3";
        // The idle check is switched on first; otherwise finding it detached later would prove
        // nothing about the reply.
        ad->setHouchiOn(true);
        run(2000);
        EXPECT_EQ(ad->isSinsaMode(), c.mode);
        EXPECT_EQ(requestsTo(loopback::AppRoutes::SHINSEI).size(), c.requested ? 1u : 0u);
        EXPECT_EQ(ad->sinsaCheck(), !c.mode);
        if (c.mode) {
            EXPECT_FALSE(ad->showInterAdMC());
            EXPECT_FALSE(ad->shouldLoadFooter());
            EXPECT_FALSE(ad->interAdMC->isHouchiCheckAttached()) << "the reply switches the idle check off";
        }
        shutdown();
    }
}

TEST_F(Facade, VideoCountersAndEvents) {
    startAds();
    EXPECT_EQ(ad->getInterstitialViewsCount(), 0);
    EXPECT_EQ(ad->getRewardedAdViewsCount(), 0);
    // Two videos are asked for and end differently. The hidden one counts as finished, the other
    // as failed, so the saved count and the number of sent events are both 1, not 2.
    for (const char* ending : {MaxEvent::DID_HIDE, MaxEvent::DID_FAIL_TO_DISPLAY}) {
        ad->playInterstitial("SceneChange", record(), requester, InterAdType::SCENE_CHANGE);
        sdkEvent(ending, "IS-1");
    }
    EXPECT_EQ(results, (std::vector<std::string>{VideoAdResult::FINISHED, VideoAdResult::FAILED}));
    EXPECT_EQ(store->get("System.ISCount").toInt(), 1) << "a failed one is not counted";
    EXPECT_EQ(countLogged("sendEvent() @ Event: IS-SceneChange"), 1);
    // Nothing loaded: failed at once, before the call returns, with no pause and no start report.
    shutdown();
    store->data.clear();
    // This reply names a rectangle unit and no interstitial, so there is nothing to play. The
    // store was emptied to bring the count back to 0.
    startAds("desktop", "max_rec_and=MR-1");
    results.clear();
    ad->playInterstitial("SceneChange", record(), requester, InterAdType::SCENE_CHANGE);
    // No frame runs between the request and this check, so an outcome put off to a later frame
    // would fail it.
    EXPECT_EQ(results, (std::vector<std::string>{VideoAdResult::FAILED}));
    EXPECT_FALSE(logged("VIDEO AD START"));
    EXPECT_FALSE(logged("動画インステ開始"));
    EXPECT_EQ(ad->getInterstitialViewsCount(), 0);
}

// A stored count at the largest int stays there; one the game cannot use counts from 0.
TEST_F(Facade, VideoCountersSaturateAndReadNoUnusableCount) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* name;
        // Without a value the key is left out of the store altogether, which is a different case
        // from a stored 0.
        std::optional<SaveValue> stored;
        // `before` is what the getter answers for the stored value and `after` what it answers
        // once one video has been watched. A stored 2147483647 gives the same number both times,
        // while 2147483648.0 does not fit an int, reads as 0 and becomes 1.
        int before, after;
        bool warned;
    };
    const Case cases[] = {
        {"absent", std::nullopt, 0, 1, false},
        {"small", SaveValue(5), 5, 6, false},
        {"one below the largest int", SaveValue(kMax - 1), kMax - 1, kMax, false},
        {"the largest int", SaveValue(kMax), kMax, kMax, false},
        {"the largest int as text", SaveValue("2147483647"), kMax, kMax, false},
        {"negative", SaveValue(-1), 0, 1, true},
        {"one past the largest int", SaveValue(2147483648.0), 0, 1, true},
    };
    for (const std::string key : {"System.ISCount", "System.RVCount"}) {
        const bool interstitial = key == "System.ISCount";
        for (const Case& c : cases) {
            SCOPED_TRACE(key + ", " + c.name);
            // The stored value is placed before the facade starts, so that it begins with a save
            // that already holds it.
            store->data.clear();
            if (c.stored) store->data[key] = *c.stored;
            startAds();
            results.clear();
            auto count = [&] { return interstitial ? ad->getInterstitialViewsCount() : ad->getRewardedAdViewsCount(); };
            EXPECT_EQ(count(), c.before);
            if (interstitial) {
                ad->playInterstitial("SceneChange", record(), requester, InterAdType::SCENE_CHANGE);
                sdkEvent(MaxEvent::DID_HIDE, "IS-1");
            } else {
                // The rewarded video must have loaded first; asked for earlier, the call would
                // open the waiting pop-up instead of playing.
                frames(stub().rewardedLoadDelayFrames() + 1);
                ad->playRewardedAd("StageHint", record(), requester);
                sdkEvent(MaxEvent::DID_REWARD_USER, "RV-1");
                sdkEvent(MaxEvent::DID_HIDE, "RV-1");
                // The clock and two frames move on so that the outcome can be delivered before
                // `results` is read. The interstitial branch needs no such step.
                runtime->clock().jump(1000);
                frames(2);
            }
            ASSERT_EQ(results, (std::vector<std::string>{VideoAdResult::FINISHED}));
            EXPECT_EQ(count(), c.after);
            // The store is read directly as well, so an unusable value such as -1 must really have
            // been replaced by 1, not just hidden by the getter.
            EXPECT_EQ(store->get(key).toInt(), c.after);
            EXPECT_EQ(logged("[AdManager] <WARNING> the saved " + key + " holds"), c.warned);
            shutdown();
        }
    }
}

TEST_F(Facade, RewardedWaitEndsInCancelTimeoutOrPlay) {
    startAds();
    // This reference belongs to the first start only. After shutdown() the pop-up is reached
    // through `ad` again.
    auto& pop = *ad->videoLoadingPop;
    // Cancelled in the very frame in which the video loads: cancelled.
    ad->playRewardedAd("StageHint", record(), requester);
    EXPECT_TRUE(pop.visible());
    // Stopping two frames early leaves one frame for the press and one for the release, so the
    // click completes in the frame in which the video becomes ready. The ready check below
    // confirms that both fell together.
    frames(stub().rewardedLoadDelayFrames() - 2);
    auto* cancel = dynamic_cast<rt::DisplayObjectContainer&>(pop).getChildByName("cancelButton").get();
    rt::Rect b = cancel->getBounds(&runtime->stage());
    runtime->input().push({rt::InputRecord::Kind::Press, b.x + b.width / 2, b.y + b.height / 2});
    frames(1);
    runtime->input().push({rt::InputRecord::Kind::Release, b.x + b.width / 2, b.y + b.height / 2});
    frames(1);
    EXPECT_TRUE(ad->isReadyRewardedAd());
    EXPECT_EQ(results, (std::vector<std::string>{VideoAdResult::CANCELED}));
    EXPECT_FALSE(pop.visible());
    EXPECT_FALSE(ad->isPlayingVideoAd());
    // Loaded while waiting: it plays and the time-out never comes.
    shutdown();
    startAds();
    results.clear();
    ad->playRewardedAd("StageHint", record(), requester);
    frames(stub().rewardedLoadDelayFrames() + 1);
    EXPECT_TRUE(ad->isPlayingVideoAd());
    // The jump is longer than the 30 s wait. `results` stays empty because the wait ended when the
    // video began and the SDK has reported no end.
    runtime->clock().jump(40000);
    frames(2);
    EXPECT_TRUE(results.empty());
    // No rewarded unit at all: 30 s, then the time-out.
    shutdown();
    startAds("desktop", "max_in_and=IS-1");
    results.clear();
    ad->playRewardedAd("StageHint", record(), requester);
    // At 24 frames a second this is 696 frames, or 29 s, still inside the wait. The 25 frames that
    // follow bring it to 721, one past 30 s.
    frames(24 * 29);
    EXPECT_TRUE(results.empty());
    frames(24 + 1);
    EXPECT_EQ(results, (std::vector<std::string>{VideoAdResult::TIMEOUT}));
    EXPECT_FALSE(ad->videoLoadingPop->visible());
    EXPECT_EQ(ad->getRewardedAdViewsCount(), 0);
}

// A requester that goes (its dialog removed at a scene change or a restart) hears nothing:
// neither the outcome of the video it asked for, which still ends its pause and counts,
// nor that of its wait for a video to load, which ends with it.
TEST_F(Facade, AGoneRequesterHearsNoOutcome) {
    struct Case {
        const char* what;
        const char* reply;  // the unit ids: the rewarded video loads, or never
        bool playing;       // the requester goes while its video plays, else while it waits
        int64_t playMs;
        // In the first case the hide is reported before the reward, and the view must still be
        // counted.
        std::vector<const char*> ending;  // the SDK's reports that end a playing video
        int views;
    };
    const Case cases[] = {
        {"rewarded video watched", adtest::kUnits, true, 16000, {MaxEvent::DID_HIDE, MaxEvent::DID_REWARD_USER}, 1},
        {"rewarded video failed at 3 s", adtest::kUnits, true, 3000, {MaxEvent::DID_FAIL_TO_DISPLAY}, 0},
        {"waiting for a video that never loads", "max_in_and=IS-1", false, 0, {}, 0},
        {"waiting for a video that loads", adtest::kUnits, false, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAds("desktop", c.reply);
        results.clear();
        // The case before dropped its requester, so a fresh one is needed before the next request.
        requester = std::make_shared<int>(0);
        // The store is not cleared between the cases, so views are compared as a difference.
        const int viewsBefore = ad->getRewardedAdViewsCount();
        if (c.playing) frames(stub().rewardedLoadDelayFrames() + 1);
        ad->playRewardedAd("StageHint", record(), requester);
        ASSERT_EQ(ad->isPlayingVideoAd(), c.playing);
        // From here the requester is gone while its video plays or its wait is still open; what
        // follows must not add to `results`.
        requester.reset();
        if (c.playing) {
            runtime->clock().jump(c.playMs);
            runtime->activate();
            for (const char* e : c.ending) sdkEvent(e, "RV-1");
            runtime->clock().jump(1000);
            frames(2);
            EXPECT_EQ(main->chudanFlg, 0) << "the video's pause ends all the same";
        } else {
            frames(1);
            EXPECT_FALSE(ad->isWaitingRewardedAd());
            EXPECT_FALSE(ad->videoLoadingPop->visible());
            // 744 frames pass the 30 s limit and the added delay passes the loading time, so
            // neither a late time-out nor a late video can slip by unseen.
            frames(24 * 31 + stub().rewardedLoadDelayFrames());
            EXPECT_FALSE(ad->isPlayingVideoAd()) << "no video plays for nobody";
        }
        EXPECT_TRUE(results.empty()) << ::testing::PrintToString(results);
        EXPECT_TRUE(logged("deliver() @ 依頼元がもう無いので結果を捨てます。"));
        EXPECT_EQ(ad->getRewardedAdViewsCount() - viewsBefore, c.views);
        shutdown();
    }
}

}  // namespace

namespace {

// The shipped data tables; stage 31 is the real quiz, and stage 5 a stand-in stage on a
// shipped scene, enough for the game scene to start it.
class StageBanner : public adtest::AdEnv {};
class BannerProbeStage : public STAGE_BASE {
public:
    BannerProbeStage() : STAGE_BASE("STAGE_QUIZ", {}) {}
};

TEST_F(StageBanner, GameSceneShowsTheBannerExceptOnTheQuizStage) {
    startAds();
    // The tables must be in place before loadStageData(). They are read in binary mode so that
    // their bytes arrive unchanged on every platform.
    for (const char* f : {"StageData.txt", "HintData.txt", "StickerData.txt", "QuizData.txt"}) {
        std::ifstream in(std::string(ZV_SOURCE_DIR "/assets/textfile/") + f, std::ios::binary);
        main->dataTables->setTextData(f, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    main->pro->createPlayData();
    main->dataTables->loadStageData("test");
    for (int stage : {5, 31}) {
        SCOPED_TRACE(stage);
        if (stage != 31) {
            CatalogueEntry e;
            // The class name is the prefix followed by the stage's tag from the tables, so this
            // can run only after they are loaded, and it must run before the scene starts and
            // needs the class.
            e.name = GameScene::STAGE_PREFIX + main->dataTables->getStageTag(stage);
            e.kind = ClassKind::Stage;
            e.make = [] { return std::make_shared<BannerProbeStage>(); };
            ClassCatalogue::get().add(e);
        }
        main->pro->setStageSelectNo(stage);
        auto scene = std::make_shared<GameScene>();
        main->addChild(scene);
        scene->_start();
        // No banner at all and a banner without a parent both count as not shown.
        bool shown = stub().banner() && stub().banner()->parent();
        EXPECT_EQ(shown, stage != 31);
        scene->_remove();
        // The banner is used here without a null test. Stage 5 comes first in the loop and has
        // shown it, so it exists by the time stage 31 leaves.
        EXPECT_FALSE(stub().banner()->parent()) << "leaving closes it";
        main->removeChild(scene);
    }
}

}  // namespace
