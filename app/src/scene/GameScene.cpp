/*
 * Runs one play of a stage: it builds the stage object, sets header, footer, camera and start
 * button around it, and steps them once a frame in a fixed order. Input handlers mostly just set
 * fields such as buttonFlg, mouseFlg and tapFlg, which mainLoop() and its helpers spend at known
 * points of the frame. The stage makes its own requests through fields like moveCameraCheckFlg and
 * endTag, served by gameLoop(). Once an end tag has created resultPop, the stage is no longer
 * stepped and resultLoop() leads the scene to its end.
 */
#include "src/scene/GameScene.h"

#include <cmath>
#include <regex>
#include <utility>

#include "Main.h"
#include "lib/AnimHelper/AnimHelperManager.h"
#include "Tables.h"
#include "lib/ButtonManager.h"
#include "lib/ConstantTag.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "rt/core/runtime.h"
#include "rt/raster/bitmap_data.h"
#include "src/game/GameHeader.h"
#include "src/game/IFGamePops.h"
#include "src/game/StageCutIn.h"
#include "src/game/TapMC.h"
#include "src/scene/TitleSelectScene.h"
#include "src/stage/base/STAGE_BASE.h"
#include "system/AdManager.h"
#include "system/ClassCatalogue.h"
#include "system/MyClickManager.h"
#include "system/SceneController.h"
#include "system/Utils/SysUtil.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

namespace {

Main* M() { return Main::getInstance(); }
void info(const std::string& text) { Log::logInfo(GameScene::CLASS_NAME, text); }

}  // namespace

GameScene::GameScene() : SceneBase(CLASS_NAME, requiredNames()) {}
// Defined here, where AnimHelperManager is a complete type: headerAnim is a unique_ptr to it, and
// deleting it needs the full class.
GameScene::~GameScene() = default;

// The drawn child as its class: the asset library builds it so where the class is in
// the catalogue; otherwise it is replaced by an instance built from the same symbol, at
// the same depth and place.
template <class T>
std::shared_ptr<T> GameScene::bindChild(const std::string& name) {
    auto drawn = getChildByName(name);
    if (auto typed = std::dynamic_pointer_cast<T>(drawn)) return typed;
    auto made = std::make_shared<T>();
    made->setName(name);
    if (drawn) {
        made->setPosition(drawn->x(), drawn->y());
        // The index is read before the removal, because afterwards the drawn child no longer has
        // one.
        const int at = getChildIndex(drawn.get());
        removeChild(drawn.get());
        addChildAt(made, at);
    } else {
        addChild(made);
    }
    return made;
}

// ---- start ----

void GameScene::_start() {
    Main* m = M();
    registerLoop();
    m->myClickManager->addEventListenerDownUp(
        self(),
        [this](rt::MouseEvent& e) {
            // A release that mainLoop() has not handled yet is set aside with its own point. On a
            // quick release and new press within one frame, the item is thus dropped where the
            // finger left, not where it came down again.
            if (mouseUpFresh) {
                mouseUpPending = true;
                mouseUpPendingOff = mouseUpOff;
                mouseUpPoint = mousePoint;
            }
            mouseFlg = ConstantTag::MOUSE_DOWN;
            // Carrying uses a point shifted in height by FINGER_DISPLACEMENT_VALUE; the ripples
            // and the off-screen test use the unshifted position.
            mousePoint = {e.stageX, e.stageY - FINGER_DISPLACEMENT_VALUE};
        },
        [this](rt::MouseEvent& e) {
            mouseFlg = ConstantTag::MOUSE_UP;
            mouseUpFresh = true;
            // The right and bottom edges are exclusive: x equal to stageWidth already counts as
            // off the screen.
            mouseUpOff = e.stageX < 0 || e.stageX >= Main::stageWidth || e.stageY < 0 || e.stageY >= Main::stageHeight;
            mousePoint = {e.stageX, e.stageY - FINGER_DISPLACEMENT_VALUE};
        });
    m->myClickManager->addEventListenerMove(self(), [this](rt::MouseEvent& e) {
        mouseFlg = ConstantTag::MOUSE_MOVE;
        mousePoint = {e.stageX, e.stageY - FINGER_DISPLACEMENT_VALUE};
    });
    m->pro->stickersReset();

    stageSelectNo = m->pro->stageSelectNo;
    stageTag = m->dataTables->getStageTag(stageSelectNo);
    // A retry does not start the music again. The flag is cleared further down, so this test has
    // to come before disableRetry().
    if (!m->pro->isRetry()) m->pro->playBGM("BGM_MAIN");

    // The cut-in has to exist before buildStage(), which asks it whether to hold the stage still.
    anim_cutIn = bindChild<StageCutIn>("anim_cutIn");
    anim_cutIn->init(stageSelectNo);

    // On failure the change to the select scene is already requested. Header, footer and camera
    // are then never set up, which is why later methods check for null.
    if (!buildStage()) return;

    mc_header = bindChild<GameHeader>("mc_header");
    mc_header->init();
    // The drawn place is the end of the slide and the start lies HEADER_SLIDE above it.
    // serveEndTag() swaps the two to send the header out again.
    headerEndPos = {mc_header->x(), mc_header->y()};
    headerStartPos = {mc_header->x(), mc_header->y() - HEADER_SLIDE};
    mc_header->setPosition(headerStartPos.x, headerStartPos.y);
    startHeaderMove();
    mc_tapEffectArea = child<rt::DisplayObjectContainer>("mc_tapEffectArea");
    // The ripple layer must not take the taps meant for the stage beneath it.
    McUtil::disableTap(mc_tapEffectArea);
    mc_header->setSettingEvent([this] { buttonFlg = ConstantTag::BUTTON_SETTING; });
    mc_header->setMenuEvent([this] { buttonFlg = ConstantTag::BUTTON_MENU; });

    button_camera = child<rt::DisplayObjectContainer>("button_camera");
    if (button_camera) {
        button_camera->setY(button_camera->y() - m->pro->deviceLengthCorrectionY());
        m->buttonManager->addEventListenerDownUp(
            button_camera, [this](rt::MouseEvent&) { buttonFlg = ConstantTag::BUTTON_CAMERA; }, 0.9);
        m->buttonManager->changeSoundEfect(button_camera, "");
    }
    mc_footer = child<rt::DisplayObjectContainer>("mc_footer");
    setupFooterCameraStart();
    gameMC->setCameraButton(button_camera);

    m->pro->disableRetry();
    m->pro->disableRewardRetry();
    m->pro->setSceneChangeTiming("");
    camera.moveButtonActivateCheck();
    // Serves requests the stage made while it was being set up, so arrows and start button are
    // right before the first frame.
    serveButtonRequests();
    // A stage already cleared, or one for which isStageClearTaiki() holds, sends no start event.
    if (!m->pro->isStageCleared(stageSelectNo) && !m->pro->isStageClearTaiki(stageSelectNo))
        SysUtil::sendStageStartEvent(stageSelectNo, false);
    // The banner comes last; the quiz stage shows none.
    if (stageSelectNo != ConstantTag::LAST_STAGE) m->adManager->showFooter();
    info("_start() @ ステージ " + std::to_string(stageSelectNo) + " " + stageTag + " 開始。");
}

// Creates the stage class named by prefix and tag, puts it at the bottom of the scene and starts
// it. Returns false after asking for the select scene when there is no such class or its
// construction throws; the caller must then stop its own setup.
bool GameScene::buildStage() {
    const std::string className = STAGE_PREFIX + stageTag;
    bool broken = false;
    try {
        gameMC = ClassCatalogue::get().create<STAGE_BASE>(className);
    } catch (const std::exception& e) {
        // A scene that lacks what its class needs goes back to the select, never a null dereference later.
        Log::logError(CLASS_NAME, std::string("_start() @ ") + e.what());
        gameMC.reset();
        broken = true;
    }
    if (!gameMC) {
        // A throw was logged above, so this warning is kept for a name the catalogue does not
        // know.
        if (!broken) Log::logWarning(CLASS_NAME, className + "というステージクラスはありません。");
        M()->sceneController->toScene(SceneClass::named(TitleSelectScene::CLASS_NAME));
        return false;
    }
    gameMC->setPosition(0, 0);
    addChildAt(gameMC, 0);
    auto& clicks = *M()->myClickManager;
    // Used for release and for movement alike: the first of the two after a press turns TAP_DOWN
    // into TAP_UP, so one press gives at most one ripple. Movement without a press only updates
    // the point.
    auto onTapUp = [this](rt::MouseEvent& e) {
        tapPoint = {e.stageX, e.stageY};
        if (tapFlg == ConstantTag::TAP_DOWN) tapFlg = ConstantTag::TAP_UP;
    };
    clicks.addEventListenerDownUp(
        gameMC, [this](rt::MouseEvent&) { tapFlg = ConstantTag::TAP_DOWN; }, onTapUp);
    clicks.addEventListenerMove(gameMC, onTapUp);
    gameMC->init();
    // mainLoop() does not step the stage during the cut-in, so its clips are stopped as well.
    if (anim_cutIn->isCutIn()) gameMC->mcAllStop();
    return true;
}

// ---- the frame ----

void GameScene::play_loop() {
    mainLoop();
    // Runs in every frame of the scene, also when mainLoop() returned early for the cut-in, an ad
    // or a dialog.
    M()->pro->play_loop();
}

void GameScene::mainLoop() {
    anim_cutIn->enterFrame();
    // A one-time signal from the cut-in, reset before it is passed on so that the stage gets it
    // once.
    if (anim_cutIn->isAdvanceMoveAnim()) {
        anim_cutIn->resetAdvanceMoveAnim();
        if (gameMC) gameMC->advanceMoveAnim();
    }
    // During the cut-in nothing below runs: no stage step, no dialog and no button.
    if (anim_cutIn->isCutIn()) return;
    bool held = false;
    systemFullScreenCheck(held);
    if (held) return;
    // The first frame without a full-screen ad clears the mark, so that the next ad or
    // interruption pauses the stage again.
    systemStopFlg = 0;

    // Taken and cleared together, so a button set later in this frame waits for the next one and
    // is not wiped.
    int frameButton = buttonFlg, frameMoveMost = cameraMoveMostFlg;
    buttonFlg = 0;
    cameraMoveMostFlg = 0;
    howToPlayCheck();
    // Handled before popLoop(), which would otherwise end the frame while a dialog is open. Only
    // an open result screen blocks the photo.
    if (frameButton == ConstantTag::BUTTON_CAMERA && !(resultPop && resultPop->isOpen())) {
        takePhoto();
        frameButton = 0;
    }
    tapEffectLoop();
    if (headerMoveFlg == 1) headerMove();
    footerLoop();
    // While a dialog is open the frame ends here, so camera, stage and item bar stand still.
    if (popLoop()) {
        if (gameMC && gameMC->allStopFlg() == 1) gameMC->mcAllStop();
        return;
    }
    cameraMoveLoop();
    bool buttonFromPan = false;
    gameLoop(frameButton, frameMoveMost, buttonFromPan);
    // A release that the next press replaced in this frame ends its carry first, before
    // that press picks anything up.
    if (std::exchange(mouseUpPending, false)) endCarry(mouseUpPoint, mouseUpPendingOff);
    mouseUpFresh = false;
    itemLoop();
    if (mouseFlg == ConstantTag::MOUSE_UP) {
        endCarry(mousePoint, mouseUpOff);
        mouseFlg = 0;
    } else {
        mouseLoop();
    }
    // Comes last, so that a dialog opened by the stage or the item bar in this frame is already
    // seen by anyDialogOpen().
    actOnButton(frameButton, frameMoveMost, buttonFromPan);
}

// Off the screen nothing takes the item: it goes back to its slot.
void GameScene::endCarry(const rt::Point& at, bool offScreen) {
    if (offScreen) {
        footer.cancelCarry();
        return;
    }
    int up = ConstantTag::MOUSE_UP;
    footer.mouseLoop(up, at);
}

void GameScene::systemFullScreenCheck(bool& held) {
    auto& ads = *M()->adManager;
    held = ads.isShownInterAdMC() || ads.isShownJishaWall() || ads.isShownJishaZengamen();
    // Pauses once per interruption and not in each frame; _chudan() shares the same mark.
    if (held && systemStopFlg == 0) {
        systemStopFlg = 1;
        pauseStage();
    }
}

void GameScene::gameLoop(int& frameButton, int& frameMoveMost, bool& buttonFromPan) {
    if (!gameMC) return;
    STAGE_BASE& st = *gameMC;
    st.playLoop();
    camera.serveForcedStandard();
    // A pan the stage asks for waits, in its field, for a frame without a button press.
    if (st.moveCameraCheckFlg > 0 && frameButton == 0) {
        static constexpr int panButtons[] = {0, ConstantTag::BUTTON_MOVE_LEFT, ConstantTag::BUTTON_MOVE_RIGHT,
                                             ConstantTag::BUTTON_MOVE_DOWN, ConstantTag::BUTTON_MOVE_UP};
        // The table is indexed by the stage's move code. A code above MOVE_UP starts no pan, but
        // the field is cleared all the same.
        if (st.moveCameraCheckFlg <= ConstantTag::MOVE_UP) {
            frameButton = panButtons[st.moveCameraCheckFlg];
            frameMoveMost = st.isMoveMost() ? 1 : 0;
            // Marks the button as the stage's own, so that actOnButton() can hand the request back
            // if a dialog is in the way.
            buttonFromPan = true;
        }
        st.moveCameraCheckFlg = 0;
    }
    camera.serveTeleports();
    serveItemRequests();
    serveButtonRequests();
    footer.serveFooterRequest();
    // Checked last, so camera, item and button requests from the stage's final step are still
    // served.
    if (!st.endTag.empty()) serveEndTag();
}

void GameScene::serveButtonRequests() {
    if (!gameMC) return;
    camera.moveButtonActivateCheckChildOrder();
    startButton.startButtonActivateCheck();
}

void GameScene::serveEndTag() {
    Main* m = M();
    // Copied and cleared first, so that one tag ends the stage only once.
    const std::string tag = gameMC->endTag;
    gameMC->endTag.clear();
    int resultNo = 0;
    std::string kind = tag;
    std::smatch digit;
    // Splits a digit from the tag: "NAME2" would give kind "NAME" and result number 2. Without a
    // digit the number stays 0. One character is taken, so the number has a single digit.
    if (std::regex_search(tag, digit, ConstantTag::numberExp)) {
        resultNo = digit.str()[0] - '0';
        kind.erase(size_t(digit.position()), 1);
    }
    gameEndTag = kind;
    info("gameLoop() @ 終了タグ " + tag + "。");
    m->pro->stageEnd(kind);
    if (!resultPop) {
        resultPop = GamePopFactories::get().result(kind);
        resultPop->initBase(kind, resultNo);
        addOnTop(resultPop->display());
        auto startAd = [this] {
            if (resultPop) resultPop->startAd();
        };
        // Dialogs made during play get the ad callback here; those first made from the result
        // screen get it in resultLoop().
        if (hintPop) hintPop->setCallBackFunction(startAd);
        if (sharePop) sharePop->setCallBackFunction(startAd);
    }
    // The ending waits in two steps. The header slides out first, its end callback changes this to
    // END_DELAY_TIME, and resultLoop() then counts 0.8 seconds before the result animation starts.
    endDelayFlg = END_DELAY_HEADER_MOVE;
    if (menuPop && menuPop->isOpen()) menuPop->rewardCloseCommon();
    std::swap(headerStartPos, headerEndPos);
    startHeaderMove();
    footerDownAtEnd();
    // Item drags no longer run from here on: a carried item would stay frozen mid-screen.
    cancelCarriedItem();
}

// ---- dialogs ----

template <class T, class F>
std::shared_ptr<T> GameScene::makePop(std::shared_ptr<T>& slot, const F& factory) {
    // Each dialog is built at its first use and kept until _delete(). Later calls return the same
    // object, so callbacks that depend on the occasion have to be set again at each opening.
    if (!slot) {
        slot = factory();
        addOnTop(slot->display());
    }
    return slot;
}

void GameScene::addOnTop(const rt::DisplayObjectPtr& view) {
    if (view) addChild(view);
}

void GameScene::raise(const rt::DisplayObjectPtr& view) {
    // The last child is drawn on top. Dialogs otherwise keep the order in which they were first
    // made, and a reused one could open beneath another.
    if (view && view->parent() == this) setChildIndex(view.get(), numChildren() - 1);
}

void GameScene::pauseStage() {
    if (gameMC) gameMC->mcAllStop();
}

bool GameScene::anyDialogOpen() const {
    auto open = [](const auto& p) { return p && p->isOpen(); };
    return open(howToPlayPop) || open(cameraPop) || open(hintPop) || open(sharePop) || open(menuPop) ||
           open(settingPop) || open(itemGetPop) || open(resultPop);
}

void GameScene::howToPlayCheck() {
    Pro& pro = *M()->pro;
    if (!pro.isTutorialTiming()) return;
    pro.tutorialEnd();
    if (howToPlayPop) return;
    makePop(howToPlayPop, GamePopFactories::get().howToPlay);
    howToPlayPop->popOpen();
    pauseStage();
}

bool GameScene::popLoop() {
    // The order is the priority: the first open dialog takes the frame and those after it are not
    // stepped. Hint and share come before the result screen because they can be opened from it.
    if (howToPlayPop && howToPlayPop->playLoop()) return true;
    if (cameraPop && cameraPop->playLoop()) return true;
    if (hintPop && hintPop->playLoop()) return true;
    if (sharePop && sharePop->playLoop()) return true;
    // From the ending on, menu, settings and item dialogs are no longer reached.
    if (resultPop) return resultLoop();
    if (menuPop) {
        const bool open = menuPop->playLoop();
        const int request = menuPop->openFlg;
        // Cleared at once, or the same request would open its dialog again in each frame.
        menuPop->openFlg = 0;
        if (request == ConstantTag::POP_OPEN_HINT) {
            makePop(hintPop, GamePopFactories::get().hint);
            pauseStage();
            hintPop->popOpen();
            raise(hintPop->display());
        } else if (request == ConstantTag::POP_OPEN_SHARE) {
            makePop(sharePop, GamePopFactories::get().share);
            pauseStage();
            sharePop->popOpenStage();
            raise(sharePop->display());
            Main::playSE("SE_BUTTON");
        }
        // The value from before the request is used: if the menu closed in this frame, the
        // remaining checks still run, and actOnButton() sees the newly opened dialog.
        if (open) return true;
    }
    if (settingPop && settingPop->playLoop()) return true;
    if (itemGetPop && itemGetPop->playLoop()) return true;
    return false;
}

bool GameScene::resultLoop() {
    resultPop->playLoop();
    // At 60 frames per second the limit is 48, so the result starts on the 49th counted frame.
    if (endDelayFlg == END_DELAY_TIME && ++delayCnt > int(M()->fps * 0.8)) {
        endDelayFlg = 0;
        delayCnt = 0;
        if (gameMC) gameMC->gameEnd();
        resultPop->startAnim();
        McUtil::disableTap(button_camera);
        info("popLoop() @ 結果画面 " + gameEndTag + " 開始。");
    }
    const int order = resultPop->popOrderFlg;
    resultPop->popOrderFlg = 0;
    auto startAd = [this] {
        if (resultPop) resultPop->startAd();
    };
    if (order == ConstantTag::POP_OPEN_HINT) {
        if (!hintPop) {
            makePop(hintPop, GamePopFactories::get().hint);
            hintPop->setCallBackFunction(startAd);
        }
        hintPop->popOpen();
        // The result screen is raised first and the hint after it, which leaves the hint directly
        // above the result.
        raise(resultPop->display());
        raise(hintPop->display());
    } else if (order == ConstantTag::POP_OPEN_SHARE) {
        makePop(sharePop, GamePopFactories::get().share);
        sharePop->popOpenStage();
        // One share dialog serves stage and card shares, so the ad callback is set for a stage
        // here and removed again for a card below.
        sharePop->setCallBackFunction(startAd);
        raise(sharePop->display());
    } else if (order > 100) {
        makePop(sharePop, GamePopFactories::get().share);
        sharePop->popOpenSticker(order - 100);
        sharePop->resetCallBackFunction();
        raise(sharePop->display());
    }
    return true;
}

void GameScene::actOnButton(int button, int moveMost, bool fromPan) {
    if (button == 0) return;
    // Nothing opens over a dialog that this frame opened, nor over the ending; a pan the
    // stage asked for stays asked for.
    if (anyDialogOpen() || resultPop) {
        if (fromPan && gameMC && !resultPop) {
            // The reverse of the table in gameLoop(), indexed by button code: entry 4 gives
            // MOVE_RIGHT back and entry 9 gives MOVE_UP. The stage's field then holds the request
            // until the dialog has closed.
            static constexpr int panOf[] = {0, 0, 0, 0, ConstantTag::MOVE_RIGHT, ConstantTag::MOVE_LEFT,
                                            0, 0, ConstantTag::MOVE_DOWN, ConstantTag::MOVE_UP};
            gameMC->moveCameraCheckFlg = panOf[button];
        }
        return;
    }
    if (button == ConstantTag::BUTTON_SETTING) {
        makePop(settingPop, GamePopFactories::get().setting);
        pauseStage();
        Main::playSE("SE_BUTTON");
        settingPop->popOpen();
    } else if (button == ConstantTag::BUTTON_MENU) {
        makePop(menuPop, GamePopFactories::get().menu);
        pauseStage();
        Main::playSE("SE_BUTTON");
        menuPop->popOpen();
    } else if (button == ConstantTag::BUTTON_START) {
        if (startButton.press()) camera.hideAllArrows(true);
    } else {
        // What is left here is a pan, from an arrow or from the stage; the photo button was
        // already spent in mainLoop().
        camera.startMove(button, moveMost > 0);
    }
}

// ---- item bar, camera and start button ----

void GameScene::setupFooterCameraStart() {
    // Needs the stage object, so _start() may call this only after buildStage() has succeeded.
    Tables& tables = *M()->dataTables;
    auto itemFull = child<rt::MovieClip>("anim_itemFull");
    footer.setup(*this, mc_footer, itemFull, *gameMC, stageTag,
                 [this](int itemNo, int pieces, bool isUnion) { openItemGetPop(itemNo, pieces, isUnion); });
    gameMC->setHeaderFooter(mc_header, mc_footer);
    // The stage lies under every drawn child of the scene; the carried item above them.
    setChildIndex(gameMC.get(), 0);
    // Under the stage, a screen-wide area keeps the pointer on the scene wherever the
    // stage's pictures take no taps, so that a drag's release always reaches onUp.
    if (auto base = getChildByName("mc_pointerBase")) setChildIndex(base.get(), 0);
    button_start = child<rt::DisplayObjectContainer>("button_start");
    startButton.moveIntoStage(button_start, *gameMC);
    gameMC->moveStartBtn();
    gameMC->swapStartBtn();

    GameCamera::Grid grid;
    grid.columns = tables.getStageLeftRightCameraNum(stageSelectNo);
    grid.rows = tables.getStageUpDownCameraNum(stageSelectNo);
    grid.firstColumn = tables.getStageStartLeftRightCamera(stageSelectNo);
    grid.firstRow = tables.getStageStartUpDownCamera(stageSelectNo);
    grid.isMoveBtn = tables.getStageIsMoveBtn(stageSelectNo);
    grid.isUpDown = tables.getStageIsUpDownBtn(stageSelectNo);
    GameCamera::Arrows arrows{child<rt::DisplayObjectContainer>("button_right"),
                              child<rt::DisplayObjectContainer>("button_left"),
                              child<rt::DisplayObjectContainer>("button_up"),
                              child<rt::DisplayObjectContainer>("button_down")};
    // An arrow press comes back as buttonFlg and reaches camera.startMove() through actOnButton(),
    // so it obeys the same dialog checks as the other buttons.
    camera.setup(*gameMC, grid, arrows, startButton, [this](int button, bool moveMost) {
        buttonFlg = button;
        if (moveMost) cameraMoveMostFlg = 1;
    });
    startButton.setup(gameMC->isStartButton, grid.isUpDown > 0, [this] { buttonFlg = ConstantTag::BUTTON_START; });
}

void GameScene::openItemGetPop(int itemNo, int pieces, bool isUnion) {
    makePop(itemGetPop, GamePopFactories::get().itemGet);
    // Set anew at each opening, because the dialog is reused and the callback must name the item
    // just received.
    itemGetPop->setCallBackFunction([this, itemNo] {
        if (gameMC) gameMC->callBackItemGet(itemNo);
    });
    pauseStage();
    itemGetPop->popOpen(stageTag, itemNo, pieces, isUnion);
}

// ---- the photo ----

void GameScene::takePhoto() {
    Main* m = M();
    if (!cameraPop) {
        makePop(cameraPop, GamePopFactories::get().camera);
        // A camera dialog made during the ending would be added above the result screen, so the
        // result is raised over it again.
        if (resultPop) raise(resultPop->display());
    }
    Pro& pro = *m->pro;
    // Opaque white at the run's first photo; later photos are drawn over the last one.
    if (!pro.cameraBmp)
        pro.cameraBmp = std::make_shared<rt::BitmapData>(Main::stageWidth, Main::stageHeight, false, 0xFFFFFFFF);
    // The start button lies within the stage and would be in the photo. It is hidden while the
    // stage is drawn and then gets back the visibility it had, which may have been hidden already.
    const bool hasStart = gameMC && gameMC->isStartButton > 0 && button_start;
    const bool startVisible = hasStart && button_start->visible();
    if (hasStart) button_start->setVisible(false);
    if (gameMC) {
        gameMC->startCameraProcess();
        const rt::Rect clip{0, 0, double(Main::stageWidth), double(Main::stageHeight)};
        // The stage's own offset goes into the matrix and the clip is the screen, so the photo
        // covers one screen of the stage.
        rt::drawInto(*pro.cameraBmp, *gameMC, rt::Matrix::translation(gameMC->x(), gameMC->y()), {}, &clip, true);
    }
    if (hasStart) button_start->setVisible(startVisible);
    const int column = gameMC ? gameMC->currentLeftRightCameraNo : 1;
    const int row = gameMC ? gameMC->currentUpDownCameraNo : 1;
    if (gameMC) gameMC->endCameraProcess();
    pauseStage();
    Main::playSE("SE_CAMERA");
    // Column and row are captured by value, so the stage is told where the photo was taken when
    // the callback runs later.
    cameraPop->setCallBackFunction([this, column, row] {
        if (gameMC) gameMC->cameraCallBackFunction(column, row);
    });
    cameraPop->popOpen(column, row);
    info("takePhoto() @ 写真を撮りました。");
}

// ---- header and ripples ----

void GameScene::startHeaderMove() {
    headerMoveFlg = 1;
    // The header takes no taps while it moves; the end callback turns them on again.
    McUtil::disableTap(mc_header.get(), false);
    if (!headerAnim) headerAnim = std::make_unique<AnimHelperManager>();
    mc_header->setPosition(headerStartPos.x, headerStartPos.y);
    headerAnim->setMoveEasing(mc_header, headerEndPos.x, headerEndPos.y, headerMoveSpeed);
    headerAnim->setEndCallBack([this] {
        headerMoveFlg = 0;
        McUtil::enableTap(mc_header.get(), false);
        // Only the slide at the end of the stage finds this state; the opening slide just
        // finishes.
        if (endDelayFlg == END_DELAY_HEADER_MOVE) {
            endDelayFlg = END_DELAY_TIME;
            delayCnt = 0;
        }
    });
}

void GameScene::headerMove() { headerAnim->play_loop(); }

void GameScene::tapEffectLoop() {
    if (tapFlg == ConstantTag::TAP_UP && gameMC && gameMC->isTapEffectEnable()) {
        for (auto& slot : tapEffects) {
            // The first idle slot is reused and an empty one is built when needed. If all slots
            // are busy the tap gets no ripple, but it is still cleared below.
            if (slot && slot->isActive()) continue;
            if (!slot) {
                slot = std::make_shared<TapMC>();
                if (mc_tapEffectArea) mc_tapEffectArea->addChild(slot);
            }
            slot->animStart();
            slot->setPosition(tapPoint.x, tapPoint.y);
            break;
        }
        tapFlg = 0;
    }
    for (auto& slot : tapEffects)
        if (slot) slot->enterFrame();
}

// ---- input from outside ----

void GameScene::virtualityKeyDown() {
    // The key acts as a press of the menu button. During the cut-in it is ignored, as mainLoop()
    // would keep the press and open the menu right afterwards.
    if (anim_cutIn && anim_cutIn->isCutIn()) return;
    buttonFlg = ConstantTag::BUTTON_MENU;
}

// ---- leaving ----

void GameScene::_remove() {
    Main* m = M();
    unregisterLoop();
    // As the scene base: the restart after a long absence may find a manager missing.
    if (m->buttonManager) m->buttonManager->removeEventListenerAll();
    if (m->myClickManager) m->myClickManager->removeEventListenerAll(this);
    if (m->adManager) m->adManager->closeAllAdsAndJisha();
    if (m->soundMaster) m->soundMaster->stopSEAll();
    // The stage is asked here because it still exists; _delete() takes it apart later.
    if (gameMC) gameMC->bgmContinuationCheck();
    McUtil::stopAllMovieClips(*this);
}

void GameScene::_delete() {
    // A start that went back to the select early left most parts absent.
    for (auto& slot : tapEffects) {
        if (slot && slot->parent()) slot->parent()->removeChild(slot.get());
        slot.reset();
    }
    if (anim_cutIn) anim_cutIn->remove();
    if (headerAnim) headerAnim->remove();
    if (mc_header) mc_header->remove();
    // Camera and start button were set up with the stage, so they let go before it is removed. The
    // gameMC pointer is not cleared, so the stage object is still alive when footer.remove() runs
    // below.
    camera.remove();
    startButton.remove();
    if (gameMC) {
        gameMC->remove();
        removeChild(gameMC.get());
    }
    footer.remove();
    auto drop = [this](auto& pop) {
        if (!pop) return;
        pop->remove();
        // The view is removed only if it is still a direct child of this scene, since
        // removeChild() needs one.
        if (auto view = pop->display(); view && view->parent() == this) removeChild(view.get());
    };
    drop(itemGetPop);
    drop(resultPop);
    drop(cameraPop);
    drop(hintPop);
    drop(settingPop);
    drop(sharePop);
    drop(howToPlayPop);
    drop(menuPop);
    SceneBase::_delete();
}

void GameScene::_chudan() {
    unregisterLoop();
    // If an ad has already paused the stage, it is not paused a second time.
    if (systemStopFlg == 0) {
        systemStopFlg = 1;
        pauseStage();
    }
}

void GameScene::_active() {
    // Unregistered first, so that a resume without an interruption before it does not leave the
    // loop registered twice.
    unregisterLoop();
    registerLoop();
    if (gameMC) gameMC->onActivate();
}
