/*
 * Runs scene changes as a state machine driven by the enter-frame event. Each request rearranges
 * the target, before and two waiting slots, notes its kind in changeDiv (0 replace, 1 push, 2
 * return) and calls startChange, which closes the cover and registers the loop. On later ticks
 * changeStep swaps the scenes under the closed cover, waits for the frame-rate gate and a possible
 * interstitial, and lets openCover end the loop and start or resume the target. showInterNow runs
 * a smaller loop of its own that shares the cover and the interstitial counters with changeStep.
 */
#include "system/SceneController.h"

#include <stdexcept>

#include "Main.h"
#include "lib/Loading.h"
#include "lib/SoundMaster.h"
#include "rt/raster/bitmap_data.h"
#include "rt/sys/context.h"
#include "system/AdManager.h"
#include "system/DataIkouPop.h"
#include "system/MainShori.h"
#include "system/MyClickManager.h"
#include "system/MyOptIn.h"
#include "system/MySoundManager.h"
#include "rt/core/symbol_clip.h"
#include "rt/core/text_field.h"
#include "rt/sys/platform.h"
#include "system/SaveData/MySqlLite.h"
#include "system/SaveData/SaveErrorScreen.h"
#include "system/TextFileManager.h"
#include "system/Ad/InterAdType.h"
#include "system/Ad/VideoAdResult.h"
#include "tessary/core/Log.h"

#include <cstdio>

namespace {

// The development overlay: frames counted over the last second against the expected
// rate, and the memory the process holds.
class DebugStats : public rt::Sprite {
public:
    explicit DebugStats(const Main* main) : main_(main) {
        setName("statsmc");
        text_ = std::make_shared<rt::TextField>();
        text_->setName("txt_stats");
        text_->setAutoSize(rt::TextField::AutoSize::Left);
        text_->setBackground(true);
        text_->setBackgroundColor(0x000000);
        text_->setTextColor(0x00FF00);
        addChild(text_);
        setMouseEnabled(false);
        setMouseChildren(false);
        windowStart_ = rt::getTimer();
        show();
        addEventListener(rt::ev::ENTER_FRAME, [this](rt::Event&) { tick(); });
    }

private:
    void tick() {
        ++frames_;
        const int64_t now = rt::getTimer();
        if (now - windowStart_ < 1000) return;
        fps_ = frames_;
        frames_ = 0;
        windowStart_ = now;
        show();
    }
    void show() {
        char line[96];
        std::snprintf(line, sizeof line, "FPS %d / %d\nMEM %.1f MB", fps_, main_->fps,
                      double(rt::processMemoryBytes()) / (1024.0 * 1024.0));
        text_->setText(line);
    }
    const Main* main_;
    std::shared_ptr<rt::TextField> text_;
    int frames_ = 0;
    int fps_ = 0;
    int64_t windowStart_ = 0;
};

}  // namespace

SceneController::SceneController(Main* main_, std::shared_ptr<AdManager> adManager_, InterAdCheck check)
    : main(main_), adManager(std::move(adManager_)), interAdCheckCallback(std::move(check)) {
    setName("SceneController");
    loading = std::make_shared<Loading>();
    loading->changeToLoading();
    so_sql = MySqlLite::getInstance().get();
    blackObiDisplay();
}

SceneController::~SceneController() = default;

rt::DisplayObjectPtr SceneController::displayOf(const std::shared_ptr<IFScene>& s) {
    return std::dynamic_pointer_cast<rt::DisplayObject>(s);
}

void SceneController::register_() {
    // A change requested during another keeps the one loop; a second listener would run changeStep
    // twice a frame and count each frame twice.
    if (loop_ && isListening(loop_)) return;
    loop_ = addEventListener(rt::ev::ENTER_FRAME, [this](rt::Event&) { playLoop(); });
}

void SceneController::unregister_() {
    removeEventListener(loop_);
    loop_ = 0;
}

// ---- requesting a change -----------------------------------------------------

void SceneController::toScene(const SceneClass& cls) {
    changeDiv = 0;
    // targetScene is null while an earlier request still waits to be built. beforeScene then stays
    // as it is: going from A to B, and on to C before B is built, still deletes A.
    if (targetScene) {
        beforeScene = targetScene;
        beforeClass = targetClass;
        beforeScene->_remove();
    }
    if (taikiScene) taikiScene->_remove();
    if (taikiScene2) taikiScene2->_remove();
    targetClass = cls;
    targetScene = nullptr;
    startChange();
}

void SceneController::addScene(const SceneClass& cls) {
    // Checked before anything moves, so the throw leaves the slots as they were. One target and
    // two waiting scenes are the limit.
    if (taikiScene2) throw std::logic_error("★ERROR:addSceneは二回まで！！！");
    changeDiv = 1;
    taikiScene2 = taikiScene;
    taikiClass2 = taikiClass;
    taikiScene = targetScene;
    taikiClass = targetClass;
    if (taikiScene) taikiScene->_taiki();
    beforeClass = targetClass;
    // Nothing is to be deleted on a push; beforeClass alone is kept, for the ad rule and the
    // change count.
    beforeScene = nullptr;
    targetClass = cls;
    targetScene = nullptr;
    startChange();
}

void SceneController::toTaikiFukki() {
    if (!targetScene) return;
    // Kind 2 returns to an existing object: buildTarget adds it again without its factory, and
    // openCover calls _fukki instead of _start.
    changeDiv = 2;
    beforeScene = targetScene;
    beforeClass = targetClass;
    beforeScene->_remove();
    targetScene = taikiScene;
    targetClass = taikiClass;
    taikiScene = taikiScene2;
    taikiClass = taikiClass2;
    taikiScene2 = nullptr;
    taikiClass2 = {};
    startChange();
}

void SceneController::toTaikiAndTaikiFukki() {
    if (!targetScene) return;
    changeDiv = 2;
    beforeScene = targetScene;
    beforeClass = targetClass;
    beforeScene->_remove();
    if (taikiScene) taikiScene->_remove();
    // The first waiting scene is left as well: it is deleted on the covered tick.
    if (taikiScene) alsoLeaving_.push_back(taikiScene);
    targetScene = taikiScene2;
    targetClass = taikiClass2;
    taikiScene = nullptr;
    taikiClass = {};
    taikiScene2 = nullptr;
    taikiClass2 = {};
    startChange();
}

bool SceneController::readiness() const {
    if (adManager->isSinsaMode()) return false;
    if (adManager->isShownInterAdMC()) return false;
    if (adManager->isReadyInterstitial()) return true;
    if (adManager->isReadyInterAdRectan()) return true;
    return false;
}

void SceneController::startChange() {
    cm_disp_checkFlg = true;
    currentInterEventTag = "SceneChange";
    // Until openCover sets it again, getStartScene gives null and _chudan and _active do nothing.
    is_start = false;
    if (beforeClass) adManager->addSceneChangeCnt();
    showInterFlg = false;
    // The rule is asked first: its side effect on the clear flag happens whatever
    // the facade's readiness.
    if (interAdCheckCallback && interAdCheckCallback(beforeClass, targetClass)) showInterFlg = readiness();
    adManager->closeAllAdsAndJisha();
    fpsCheckTime = rt::getTimer();
    fpsCnt = 0;
    missedGateWindows = 0;
    // A one-time value above zero wins over the default. The choice is copied, so openCover can
    // clear the one-time values for the next change.
    use_fps_ok_per = onetime_fps_ok_per > 0 ? onetime_fps_ok_per : def_fps_ok_per;
    use_fps_ok_sec = onetime_fps_ok_sec > 0 ? onetime_fps_ok_sec : def_fps_ok_sec;
    register_();
    fps_ok_flg = 0;
    if (showInterFlg)
        loading->changeToPreInter();
    else
        loading->changeToLoading();
    main->addChild(loading);
    loading->startFadeOut();
    if (main->soundMaster) main->soundMaster->sm->no_play_del_all();
    blackObiDisplay();
}

// ---- the per-frame handler ---------------------------------------------------

void SceneController::playLoop() {
    try {
        changeStep();
    } catch (const rt::AssetError& e) {
        // A scene whose drawing cannot be used: the change stops under the data-file
        // error screen, as a broken asset folder does at start-up.
        unregister_();
        Log::logError("SceneController", std::string("playLoop() @ 画面を作れません: ") + e.what());
        if (!errorScreen_) errorScreen_ = std::make_shared<SaveErrorScreen>();
        errorScreen_->show(*main, TextFileManager::errorMessage({e.what()}));
    }
}

void SceneController::changeStep() {
    // Suspended frames are not counted, though the gate's clock runs on, so a pause can cost a
    // window.
    if (main->chudanFlg == 1) return;
    ++fpsCnt;
    if (loading->isFadingOut()) return;
    if (loading->isFinishedFadeOut()) {
        // The controller lets go of the leaving scene before the factory builds the new one; the
        // backup then runs while the cover still hides the screen.
        deleteLeaving();
        buildTarget();
        if (so_sql) so_sql->backupEXE();
        // buildTarget has just added the scene on top, so the cover, the bands, a shown ad and the
        // debug overlay are put back above it, in this order.
        main->addChild(loading);
        blackObiDisplay();
        loading->keepFadeOut();
        if (adManager->isShownInterAdMC()) adManager->keepTopInterAdMC();
        if (beforeClass && beforeClass == main->titleSceneClass && main->mainShori && main->mainShori->optIn)
            main->mainShori->optIn->call();
        if (debug && statsmc) main->addChild(statsmc);
    }
    if (!fps_ok_flg) {
        // At 24 fps with 0.5 s and 0.8 this is int(12) * 0.8 = 9.6, so the tenth frame decides,
        // and it must come within 500 ms of fpsCheckTime. The first window began in startChange
        // and so includes the closing of the cover and the swap.
        double needed = int(main->fps * use_fps_ok_sec) * use_fps_ok_per;
        if (fpsCnt >= needed) {
            int64_t now = rt::getTimer();
            if (now - fpsCheckTime <= int64_t(1000 * use_fps_ok_sec)) {
                fps_ok_flg = 1;
            } else if (++missedGateWindows >= kMaxMissedGateWindows) {
                // Four misses each restart the window; the fifth in a row lands here and passes
                // the gate.
                Log::logWarning("SceneController", "フレームレートが" + std::to_string(kMaxMissedGateWindows) +
                                                       "回続けて基準に届かなかったため、画面切り替えを続けます。");
                fps_ok_flg = 1;
            } else {
                fpsCnt = 0;
                fpsCheckTime = now;
            }
        }
        // This also returns on the tick that passes the gate: the ad and the opening wait for the
        // next one.
        return;
    }
    // An ad holds the cover shut for as long as it is up. Once it has gone, cm_disp_checkFlg is
    // already false, so the tick falls through to openCover.
    if (adManager->isShownInterAdMC() || adManager->isPlayingInterstitial()) {
        loading->keepFadeOut();
        return;
    }
    if (showInterFlg) {
        if (inter_hairu_flg == 0) {
            inter_hairu_flg = 2;
            inter_hairu_cnt = 0;
            return;
        }
        if (inter_hairu_flg == 2) {
            ++inter_hairu_cnt;
            // At 30 fps the count must reach 12, about 0.4 s behind the closed cover. The ad is
            // tried one tick later, because this step returns after setting 3.
            if (inter_hairu_cnt >= main->fps / 2.5) inter_hairu_flg = 3;
            return;
        }
        if (inter_hairu_flg == 3 && cm_disp_checkFlg) {
            // Cleared before the attempt, so an ad that is no longer ready is tried once and the
            // cover opens without it.
            cm_disp_checkFlg = false;
            if (startInterstitial()) {
                loading->keepFadeOut();
                return;
            }
        }
    }
    openCover();
}

void SceneController::deleteLeaving() {
    auto drop = [this](std::shared_ptr<IFScene>& scene, bool deleteIt) {
        if (!scene) return;
        auto d = displayOf(scene);
        if (deleteIt) {
            // The scene hears of its deletion while its children are still in place; its listeners
            // and its tree are taken apart only after that.
            scene->_delete();
            if (d && main->myClickManager) main->myClickManager->removeEventListenerAll(d.get());
            if (d && autoDelFlg) tearDown(d.get());
        }
        // A waiting scene already left the screen when it was pushed, so main need not be its
        // parent.
        if (d && d->parent() == main) main->removeChild(d.get());
        scene = nullptr;
    };
    if (changeDiv == 1) {
        // The scene pushed to waiting only leaves the screen.
        if (taikiScene) {
            auto d = displayOf(taikiScene);
            if (d && d->parent() == main) main->removeChild(d.get());
        }
        return;
    }
    drop(beforeScene, true);
    for (auto& s : alsoLeaving_) drop(s, true);
    alsoLeaving_.clear();
    // A replacement gives up the whole stack. On a return the slots hold scenes that go on
    // waiting, so they are left alone.
    if (changeDiv == 0) {
        drop(taikiScene, true);
        drop(taikiScene2, true);
        taikiClass = {};
        taikiClass2 = {};
    }
}

void SceneController::buildTarget() {
    if (changeDiv == 2) {
        if (auto d = displayOf(targetScene)) main->addChild(d);
        blackObiDisplay();
        return;
    }
    for (auto& cls : sceneArr) {
        if (!(cls == targetClass)) continue;
        if (firstLoadFlg == 0) {
            firstLoadFlg = 1;
            main->appStartCallback();
        }
        targetScene = cls.factory();
        if (auto d = displayOf(targetScene)) main->addChild(d);
        blackObiDisplay();
        return;
    }
    // deleteLeaving has already run, so the old scene is gone when this is thrown, and playLoop
    // does not catch it. Classes must be registered before they are requested.
    throw std::logic_error("★ERROR:" + targetClass.printed() + "はシーンコントローラーに登録されていません！！");
}

bool SceneController::startInterstitial() {
    // The interstitial is preferred to the rectangle ad. True means that one was started and the
    // caller must keep the cover shut.
    if (adManager->isReadyInterstitial()) {
        adManager->playInterstitial(currentInterEventTag,
                                    [this](const std::string& r) { interstitialFinishedCallback(r); },
                                    lifetime(), InterAdType::SCENE_CHANGE);
        currentInterEventTag.clear();
        return true;
    }
    if (adManager->isReadyInterAdRectan()) {
        adManager->showInterAdMC(InterAdType::SCENE_CHANGE);
        return true;
    }
    return false;
}

void SceneController::openCover() {
    inter_hairu_flg = 0;
    inter_hairu_cnt = 0;
    loading->startFadeIn([this] { opened(); });
    // The loop ends before the scene is told to start. A scene that asks for a change inside
    // _start or _fukki registers a new loop, which unregistering afterwards would remove.
    unregister_();
    // The transfer dialog comes back while codes are pending or an import awaits a restart.
    if (main->so && (main->so->torikomiSaikidou || main->so->get("dataikou").toInt() == 1)) DataIkouPop::show();
    else DataIkouPop::close();
    // Set ahead of _start, so getStartScene and getStartClass already answer for the new scene
    // inside it.
    is_start = true;
    if (targetScene) {
        if (changeDiv == 2)
            targetScene->_fukki();
        else
            targetScene->_start();
    }
    onetime_fps_ok_per = 0;
    onetime_fps_ok_sec = 0;
}

void SceneController::opened() { adManager->unHideAllAds(); }

void SceneController::interstitialFinishedCallback(const std::string& result) {
    // A failed or timed-out interstitial falls back on the rectangle ad, and the end callback runs
    // at once only if none is ready. This branch returns before the ad condition is reset.
    if (result == VideoAdResult::FAILED || result == VideoAdResult::TIMEOUT) {
        if (adManager->isReadyInterAdRectan())
            adManager->showInterAdMC(InterAdType::SCENE_CHANGE);
        else
            adManager->callInterAdEndCallback();
        return;
    }
    adManager->callInterAdEndCallback();
    adManager->resetInterAdCondition();
}

// ---- suspend and resume ------------------------------------------------------

void SceneController::_chudan() {
    if (!is_start || !targetScene) return;
    chudanScene = targetScene;
    // An exception from the scene is swallowed, so it cannot break off the caller's own suspend
    // work.
    try {
        targetScene->_chudan();
    } catch (const std::exception&) {
    }
}

void SceneController::_active() {
    // A freed chudanScene locks to null, which cannot equal the non-null target, so a scene that
    // came in since the suspend is not resumed.
    if (!is_start || !targetScene || targetScene != chudanScene.lock()) return;
    try {
        targetScene->_active();
    } catch (const std::exception&) {
    }
}

// ---- black bands -------------------------------------------------------------

void SceneController::blackObiDisplay() {
    if (!MainShori::kuroobiFlg) return;
    if (blackMCAddFlg == 0) {
        const uint32_t color = 0xFF000000u | (blackTest == 1 ? BLACK_TEST_COLOR : 0x000000u);
        auto band = [color](std::shared_ptr<rt::Bitmap>& bmp) {
            auto mc = std::make_shared<rt::Sprite>();
            bmp = std::make_shared<rt::Bitmap>(std::make_shared<rt::BitmapData>(50, 50, false, color));
            mc->addChild(bmp);
            mc->setScaleX(640.0 / 50);
            mc->setScaleY(150.0 / 50);
            return mc;
        };
        blackTopMC = band(blackTopB);
        blackBottomMC = band(blackBottomB);
        // Each band overlaps the capped visible area by one unit.
        int m = (main->displayHeight - Main::stageHeight) / 2;
        // With a display 100 units taller than the stage, m is 50: the top band runs from -199 to
        // -49 and the bottom one starts at stageHeight + 49.
        blackTopMC->setPosition(0, -m - 149);
        blackBottomMC->setPosition(0, Main::stageHeight + m - 1);
        blackMCAddFlg = 1;
    }
    // Added again on each call, which lifts the bands above whatever main was given since.
    main->addChild(blackTopMC);
    main->addChild(blackBottomMC);
}

// ---- immediate interstitial -----------------------------------------------------

void SceneController::showInterNow(const std::string& eventName) {
    if (!readiness()) return;
    cm_disp_checkFlg = true;
    currentInterEventTag = eventName;
    loading->changeToShowInterNow();
    main->addChild(loading);
    adManager->hideAllAds();
    loading->startFadeOut();
    // A repeated call must not add a second loop, which would run the delay at double speed.
    if (nowLoop_ && isListening(nowLoop_)) return;
    nowLoop_ = addEventListener(rt::ev::ENTER_FRAME, [this](rt::Event&) { showInterNowLoop(); });
}

void SceneController::showInterNowLoop() {
    if (main->chudanFlg == 1) return;
    ++fpsCnt;
    if (loading->isFadingOut()) return;
    if (loading->isFinishedFadeOut()) {
        main->addChild(loading);
        loading->keepFadeOut();
    }
    if (adManager->isShownInterAdMC() || adManager->isPlayingInterstitial()) {
        loading->keepFadeOut();
        return;
    }
    if (inter_hairu_flg == 0) {
        inter_hairu_flg = 2;
        inter_hairu_cnt = 0;
    }
    if (inter_hairu_flg == 2) {
        ++inter_hairu_cnt;
        // At 30 fps the 25th tick passes, after about 0.8 s. Unlike changeStep, this loop goes
        // straight on to the next step, so that same tick tries the ad.
        if (inter_hairu_cnt < main->fps / 1.2) return;
        inter_hairu_flg = 3;
    }
    if (inter_hairu_flg == 3 && cm_disp_checkFlg) {
        cm_disp_checkFlg = false;
        if (startInterstitial()) {
            loading->keepFadeOut();
            return;
        }
    }
    // Back to 0 because changeStep shares these counters and must find its own delay not yet
    // begun.
    inter_hairu_flg = 0;
    inter_hairu_cnt = 0;
    loading->startFadeIn([this] { opened(); });
    removeEventListener(nowLoop_);
    nowLoop_ = 0;
}

// ---- finding the scene of a display object ---------------------------------------

std::shared_ptr<IFScene> SceneController::getParentScene(const rt::DisplayObject* obj) const {
    if (!obj || !targetScene) return nullptr;
    bool registered = false;
    for (auto& cls : sceneArr) registered = registered || cls == targetClass;
    if (!registered) return nullptr;
    const rt::DisplayObject* current = displayOf(targetScene).get();
    // The walk starts at the parent, so passing the scene's own display object gives null, as does
    // an object in a waiting scene.
    for (const rt::DisplayObject* p = obj->parent(); p; p = p->parent())
        if (p == current) return targetScene;
    return nullptr;
}

// ---- development aids ---------------------------------------------------------

void SceneController::set_debug_on(double x, double y) {
    debug = true;
    if (!statsmc) statsmc = std::make_shared<DebugStats>(main);
    statsmc->setPosition(x, y);
    main->addChild(statsmc);
}

void SceneController::chudanMCAll(rt::DisplayObjectContainer* target) {
    if (!target) return;
    if (target->kind() == rt::DisplayKind::Clip) {
        auto mc = std::dynamic_pointer_cast<rt::MovieClip>(target->weak_from_this().lock());
        // Clips that already stood still are left out, so chudanMC lists just the ones halted
        // here. It keeps them alive until clearChudanMC.
        if (mc && mc->isPlaying()) {
            mc->stop();
            chudanMC.push_back(mc);
        }
    }
    for (int i = 0; i < target->numChildren(); ++i) {
        auto child = target->getChildAt(i);
        if (child->kind() == rt::DisplayKind::Clip || child->kind() == rt::DisplayKind::Container)
            chudanMCAll(static_cast<rt::DisplayObjectContainer*>(child.get()));
    }
}

void SceneController::trace(const std::string& text) const {
    if (USE_TRACE_FLG) Log::logInfo("SceneController", text);
}

void SceneController::traceWarning(const std::string& text) const {
    if (USE_TRACE_FLG) Log::logWarning("SceneController", text);
}

// ---- deep tear-down of a deleted scene -----------------------------------------

void SceneController::tearDown(rt::DisplayObject* obj) {
    auto keep = obj->weak_from_this().lock();  // taking it out of its parent may drop the last owner
    try {
        // Works through the tree by mutual recursion with removeChildrenOf. An exception ends the
        // work on this object only and is traced, so its siblings are still torn down.
        switch (obj->kind()) {
            case rt::DisplayKind::Clip:
                static_cast<rt::MovieClip*>(obj)->stop();
                removeChildrenOf(static_cast<rt::DisplayObjectContainer*>(obj));
                break;
            case rt::DisplayKind::Container:
                removeChildrenOf(static_cast<rt::DisplayObjectContainer*>(obj));
                break;
            case rt::DisplayKind::Bitmap: {
                auto& bmp = static_cast<rt::Bitmap&>(*obj);
                // Bitmap data can be shared between bitmaps, so its pixels are released only under
                // disposeFlg; otherwise this bitmap just drops its reference.
                if (disposeFlg && bmp.bitmapData()) bmp.bitmapData()->dispose();
                bmp.setBitmapData(nullptr);
                break;
            }
            default:
                break;
        }
    } catch (const std::exception& e) {
        trace(std::string("tearDown() @ ") + e.what());
    }
}

void SceneController::removeChildrenOf(rt::DisplayObjectContainer* c) {
    int removed = 0;
    while (c->numChildren() > 0) {
        // The cap ends the loop even if the container keeps gaining children. Of 501 children, 500
        // go and the last stays; exactly 500 end without the warning.
        if (removed == TEAR_DOWN_MAX) {
            traceWarning(c->name() + " の子を " + std::to_string(TEAR_DOWN_MAX) + " 個外したところで打ち切ります。");
            return;
        }
        auto child = c->getChildAt(0);
        c->removeChildAt(0);
        ++removed;
        tearDown(child.get());
    }
}
