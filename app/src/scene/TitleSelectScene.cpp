/*
 * Runs the title and then the stage select as one state machine stepped once per frame. Button
 * handlers only store a code; mainLoop takes it, steps the title, lets actByState act on
 * sceneStat, and goes on to dialogs, the countdown, notices and buttons only if nothing earlier
 * holds the frame. The states lead from the title through the slide-in to pending stamps and
 * openings and then to free selection, and an arrow press adds a page move. _start has to run
 * before the loop, because it sets pageMax, without which page() returns null.
 */
#include "src/scene/TitleSelectScene.h"

#include "Main.h"
#include "Tables.h"
#include "lib/AnimHelper/AnimHelperManager.h"
#include "lib/ButtonManager.h"
#include "lib/ConstantTag.h"
#include "lib/Pro.h"
#include "rt/core/text_field.h"
#include "src/pop/CardCompletePop.h"
#include "src/pop/ClearPop.h"
#include "src/pop/InfoPop.h"
#include "src/pop/PopLayer.h"
#include "src/pop/RegardingAdPop.h"
#include "src/pop/ReviewPop.h"
#include "src/pop/SettingPop.h"
#include "src/scene/GameScene.h"
#include "src/scene/StickerScene.h"
#include "src/select/SelectPageBase.h"
#include "src/select/StageFrameBase.h"
#include "src/title/TitleMC.h"
#include "system/AdManager.h"
#include "system/SceneController.h"
#include "tessary/utility/McUtil.h"

namespace {
// Distances from the resting places at which header, arrows and indicator wait before they slide
// in.
constexpr double kHeaderRise = 200;
constexpr double kArrowShift = 120;
constexpr double kIndicatorDrop = 210;
constexpr double kHeaderMoveSpeed = 0.8;
}  // namespace

std::vector<std::string> TitleSelectScene::requiredNames() {
    std::vector<std::string> names = {"mc_title",
                                      "mc_header",
                                      "mc_header.mc_collectionRate.txt_stickerPossession",
                                      "mc_header.mc_collectionRate.txt_stickerMax",
                                      "mc_header.mc_complete",
                                      "mc_header.button_sound",
                                      "mc_header.button_pictorial",
                                      "mc_header.button_jisya",
                                      "button_left",
                                      "button_left.mc_notClear",
                                      "button_right",
                                      "button_right.mc_notClear",
                                      "mc_page",
                                      "mc_page.text_page",
                                      "mc_page.mc_notClear"};
    // The numbered names are the select pages; plain mc_page is the indicator.
    for (int i = 1; i <= PAGE_COUNT_DRAWN; ++i) names.push_back("mc_page" + std::to_string(i));
    return names;
}

TitleSelectScene::TitleSelectScene() : SceneBase(CLASS_NAME, requiredNames()) {
    title = requiredChild<TitleMC>("mc_title");
    for (int i = 1; i <= PAGE_COUNT_DRAWN; ++i)
        selectPages_[size_t(i)] = requiredChild<SelectPageBase>("mc_page" + std::to_string(i));
    header_ = requiredChild<rt::DisplayObjectContainer>("mc_header");
    left_ = requiredChild<rt::DisplayObjectContainer>("button_left");
    right_ = requiredChild<rt::DisplayObjectContainer>("button_right");
    pageMc_ = requiredChild<rt::DisplayObjectContainer>("mc_page");
    Main* m = Main::getInstance();
    // The device correction goes in before the end position is recorded, so the slide-in lands on
    // the corrected place. A corrected y of 0 gives a start at -200.
    header_->setY(header_->y() - m->pro->deviceLengthCorrectionY());
    left_->setX(left_->x() - m->pro->deviceLengthCorrectionX());
    right_->setX(right_->x() + m->pro->deviceLengthCorrectionX());
    headerEndPos_ = {header_->x(), header_->y()};
    headerStartPos_ = {header_->x(), header_->y() - kHeaderRise};
    header_->setPosition(headerStartPos_.x, headerStartPos_.y);
}

TitleSelectScene::~TitleSelectScene() = default;

// Returns null outside 1 to pageMax, and so for every index until _start has set pageMax. Callers
// that dereference the result rely on pageNo staying in that range.
SelectPageBase* TitleSelectScene::page(int i) const {
    return i >= 1 && i <= pageMax ? selectPages_[size_t(i)].get() : nullptr;
}

// Rounds up within the normal pages: stage STAGE_PER_PAGE is still on page 1, the next stage is on
// page 2. Stages past LAST_STAGE get a page each, from page 7 on.
int TitleSelectScene::pageOfStage(int n) {
    if (n > ConstantTag::LAST_STAGE) return 6 + (n - ConstantTag::LAST_STAGE);
    return n % ConstantTag::STAGE_PER_PAGE == 0 ? n / ConstantTag::STAGE_PER_PAGE : n / ConstantTag::STAGE_PER_PAGE + 1;
}

// Slots count from 1, so a multiple of STAGE_PER_PAGE is the last slot of its page and not slot 0.
// Stages past NORMAL_STAGE_MAX sit in slot 1.
int TitleSelectScene::slotOfStage(int n) {
    if (n > ConstantTag::NORMAL_STAGE_MAX) return 1;
    return n % ConstantTag::STAGE_PER_PAGE == 0 ? ConstantTag::STAGE_PER_PAGE : n % ConstantTag::STAGE_PER_PAGE;
}

void TitleSelectScene::_start() {
    registerLoop();
    Main* m = Main::getInstance();
    Pro& pro = *m->pro;
    title->init();

    header_->setVisible(false);
    pageMc_->setVisible(false);
    McUtil::disableTap(pageMc_);
    // The resting y is saved before the shift; the slide-in in actByState moves back to it. The
    // arrows' x values below follow the same order.
    defaultPageMcPosY_ = pageMc_->y();
    pageMc_->setY(defaultPageMcPosY_ + kIndicatorDrop);
    pageNoAnimHelper_ = std::make_unique<AnimHelperManager>();

    moveButtonStdPosXs_[BUTTON_LEFT] = left_->x();
    moveButtonStdPosXs_[BUTTON_RIGHT] = right_->x();
    left_->setVisible(false);
    right_->setVisible(false);
    left_->setX(left_->x() - kArrowShift);
    right_->setX(right_->x() + kArrowShift);
    for (auto& h : moveButtonAnimHelpers_) h = std::make_unique<AnimHelperManager>();
    ButtonManager& bm = *m->buttonManager;
    // Handlers run outside the frame step, so they only leave a code. A second press before the
    // next frame replaces the first.
    auto store = [this](int code) { return [this, code](rt::MouseEvent&) { buttonFlg_ = code; }; };
    bm.addEventListenerDownUp(left_, store(BUTTON_LEFT), 0.9);
    bm.addEventListenerDownUp(right_, store(BUTTON_RIGHT), 0.9);
    for (auto* c : {left_.get(), right_.get(), pageMc_.get()})
        McUtil::disableTap(c->child<rt::DisplayObjectContainer>("mc_notClear"));

    const int owned = pro.getStickerAcquiredNum(), all = pro.stickerMax();
    requiredChild<rt::TextField>("mc_header.mc_collectionRate.txt_stickerPossession")->setText(std::to_string(owned));
    requiredChild<rt::TextField>("mc_header.mc_collectionRate.txt_stickerMax")->setText(std::to_string(all));
    McUtil::disableTap(requiredChild<rt::DisplayObjectContainer>("mc_header.mc_collectionRate"));
    auto complete = requiredChild<rt::DisplayObjectContainer>("mc_header.mc_complete");
    // Owning every card is not enough: the stage table must also reach LAST_STAGE, so a shorter
    // table never shows the mark.
    complete->setVisible(owned >= all && m->dataTables->stageNum() >= ConstantTag::LAST_STAGE);
    McUtil::disableTap(complete);
    auto pictorial = requiredChild<rt::DisplayObjectContainer>("mc_header.button_pictorial");
    bm.addEventListenerDownUp(requiredChild<rt::DisplayObjectContainer>("mc_header.button_sound"), store(BUTTON_SOUND), 0.9);
    bm.addEventListenerDownUp(pictorial, store(BUTTON_PICTORIAL), 0.9);
    bm.addEventListenerDownUp(requiredChild<rt::DisplayObjectContainer>("mc_header.button_jisya"), store(BUTTON_JISYA), 0.9);
    bm.changeSoundEfect(pictorial, "SE_UI_KIRIKAE");

    sceneStat = STAT_TITLE;
    pro.playFadeBGM("BGM_MAIN");

    const int stages = m->dataTables->stageNum();
    // Full pages are rounded up; past the normal stages each further stage adds one page to the
    // first five. NORMAL_STAGE_MAX + 2 stages give 7 pages.
    pageMax = stages > ConstantTag::NORMAL_STAGE_MAX
                  ? 5 + (stages - ConstantTag::NORMAL_STAGE_MAX)
                  : (stages + ConstantTag::STAGE_PER_PAGE - 1) / ConstantTag::STAGE_PER_PAGE;
    for (int i = 1; i <= PAGE_COUNT_DRAWN; ++i) {
        auto& p = *selectPages_[size_t(i)];
        // Pages beyond pageMax are hidden without setPageInit, and page() keeps them out of all
        // later loops.
        if (i > pageMax) {
            p.setVisible(false);
            continue;
        }
        p.setPageInit(i);
        p.hidePage();
        p.stopSelectAnimAll();
    }

    const int n = pro.getLastStageNo();
    selectStageNo = n;
    pageNo = pageOfStage(n);
    // With a stamp or opening pending, the pulse on the last stage's tile is put off: its slot
    // stays in lastStageAnimNo until deferredPulse starts it.
    if (pageWaits(*page(pageNo))) lastStageAnimNo = slotOfStage(n);
    else page(pageNo)->startStageSelectAnim(slotOfStage(n));
    pageNoChange();

    if (pro.isTitleEnd()) {
        title->startTitleEndAnim();
        titlePassed();
    }
    if (m->adManager->zengamenCnt == 0) m->adManager->showJishaZengamen();
}

// Runs from _start when the title has already ended, and also when actByState takes the start
// flag.
void TitleSelectScene::titlePassed() {
    AdManager& ad = *Main::getInstance()->adManager;
    ad.showFooter();
    ad.setHouchiOn(true);
    ad.setChudanFukkiOn(true);
}

bool TitleSelectScene::pageWaits(SelectPageBase& p) const {
    return p.confirmClearAnimAdvance() || p.confilmKaihoAnimAdvance();
}

void TitleSelectScene::play_loop() {
    mainLoop();
    // Play progress reaches the store at most once per frame, also after a scene switch.
    Main::getInstance()->pro->play_loop();
}

void TitleSelectScene::mainLoop() {
    // The code is taken and cleared every frame, so a press made while a state, a dialog or the
    // countdown holds the frame is dropped and does not fire later.
    const int code = buttonFlg_;
    buttonFlg_ = 0;
    title->playLoop();
    // The state acted on decides: a page move that ends in a stamp or opening check
    // still goes on to the dialogs and the buttons in this frame.
    const int actedState = sceneStat;
    if (actByState()) return;
    if (actedState >= STAT_SELECT_MOVE && actedState <= STAT_KAIHO_END_DELAY) return;
    // Catches the frame in which the start flag is taken: actByState returned false, but the
    // header is already moving.
    if (headerMoveFlg) return;
    if (stepDialogs()) return;
    // Starts to run down only once the stamp or opening states are over, and stands still while a
    // dialog is open. moveButtonVisibleCheck returns early until the count is 0, so the arrows
    // appear on the last frame and notices can open from the next one.
    if (popAfterDelay > 0) {
        --popAfterDelay;
        moveButtonVisibleCheck();
        return;
    }
    notices();
    buttons(code);
}

// Counts calls and restarts itself when due. At 60 fps the first 29 calls return false and the
// 30th returns true.
bool TitleSelectScene::halfSecondWait() {
    if (++delayCnt < int(Main::getInstance()->fps * 0.5)) return false;
    delayCnt = 0;
    return true;
}

void TitleSelectScene::deferredPulse() {
    if (lastStageAnimNo > 0) {
        page(pageNo)->startStageSelectAnim(lastStageAnimNo);
        lastStageAnimNo = 0;
    }
}

// Picks the state once a page has come to rest. Stamps go before openings, and the arrows stay
// hidden during both so that the page cannot change under a running animation.
void TitleSelectScene::toSelectAfterSlideIn() {
    SelectPageBase& p = *page(pageNo);
    auto hideArrows = [this] {
        left_->setVisible(false);
        right_->setVisible(false);
    };
    if (p.confirmClearAnimAdvance()) {
        sceneStat = STAT_CLEAR_CHECK;
        hideArrows();
    } else if (p.confilmKaihoAnimAdvance()) {
        sceneStat = STAT_KAIHO_CHECK;
        hideArrows();
    } else {
        deferredPulse();
        sceneStat = STAT_SELECT;
    }
}

// Returns true when the frame ends here, false when dialogs, notices and buttons may still follow.
bool TitleSelectScene::actByState() {
    Main* m = Main::getInstance();
    SelectPageBase& cur = *page(pageNo);
    switch (sceneStat) {
        case STAT_TITLE:
            if (title->startFlg > 0) {
                title->startFlg = 0;
                sceneStat = STAT_SELECT_MOVE;
                pageMc_->setVisible(true);
                moveButtonAnimHelpers_[BUTTON_LEFT]->setMoveEasing(left_, moveButtonStdPosXs_[BUTTON_LEFT], left_->y(), 0.8);
                moveButtonAnimHelpers_[BUTTON_RIGHT]->setMoveEasing(right_, moveButtonStdPosXs_[BUTTON_RIGHT], right_->y(), 0.8);
                pageNoAnimHelper_->setMoveEasing(pageMc_, pageMc_->x(), defaultPageMcPosY_, 0.8);
                // With a stamp or opening pending the arrows slide in unseen; they are shown when
                // those have finished.
                if (!pageWaits(cur)) moveButtonVisibleCheck();
                cur.startFirstMove();
                headerMoveSet();
                titlePassed();
            }
            return false;
        case STAT_SELECT_MOVE: {
            for (int i = BUTTON_LEFT; i <= BUTTON_RIGHT; ++i) moveButtonAnimHelpers_[size_t(i)]->play_loop();
            pageNoAnimHelper_->play_loop();
            cur.play_loop();
            if (headerMoveFlg) headerMove();
            const bool moving = moveButtonAnimHelpers_[BUTTON_LEFT]->isMove() ||
                                moveButtonAnimHelpers_[BUTTON_RIGHT]->isMove() || pageNoAnimHelper_->isMove();
            // Header, arrows and indicator must all have arrived. The page is stepped above, but
            // its own movement is not waited for.
            if (!headerMoveFlg && !moving) toSelectAfterSlideIn();
            return true;
        }
        case STAT_CLEAR_CHECK:
            if (halfSecondWait()) {
                // Only a stamp that really starts sets the delay. Without one the next state finds
                // no animation and passes straight on.
                if (cur.clearAnimCheck()) popAfterDelay = int(m->fps * 0.8);
                sceneStat = STAT_CLEAR_END_DELAY;
            }
            return true;
        case STAT_CLEAR_END_DELAY:
            cur.play_loop();
            if (!cur.isClearAnim()) {
                // A finished stamp may be followed by an opening on the same page, so the pulse
                // and the arrows wait for that too.
                if (cur.confilmKaihoAnimAdvance()) {
                    sceneStat = STAT_KAIHO_CHECK;
                } else {
                    deferredPulse();
                    sceneStat = STAT_SELECT;
                    moveButtonVisibleCheck();
                }
            }
            return true;
        case STAT_KAIHO_CHECK:
            if (halfSecondWait()) {
                // Slot 0 means nothing opened. Otherwise the opened stage becomes the selected
                // one, pulses on the other pages stop, and its own pulse is left to deferredPulse
                // after the animation.
                if (int slot = cur.kaihoAnimCheck()) {
                    selectStageNo = cur.tile(slot)->stageNo();
                    for (int i = 1; i <= pageMax; ++i)
                        if (i != pageNo) page(i)->stopSelectAnimAll();
                    lastStageAnimNo = slot;
                    popAfterDelay = int(m->fps * 0.8);
                }
                sceneStat = STAT_KAIHO_END_DELAY;
            }
            return true;
        case STAT_KAIHO_END_DELAY:
            cur.play_loop();
            if (!cur.isKaihoAnim()) {
                deferredPulse();
                sceneStat = STAT_SELECT;
                moveButtonVisibleCheck();
            }
            return true;
        case STAT_SELECT_PAGE_MOVE: {
            // A press during a move starts the next one at once: the page that was
            // still sliding out then goes on sliding too.
            for (int i = 1; i <= pageMax; ++i)
                if (SelectPageBase* p = page(i); p && p->isMove()) p->play_loop();
            SelectPageBase* pre = page(pagePreNo);
            // Only the current page and the one just left are waited for. After quick presses from
            // page 1 to 3, page 1 may still be sliding when pages 2 and 3 rest; the loop below
            // then hides it at once.
            if ((!pre || !pre->isMove()) && !cur.isMove()) {
                for (int i = 1; i <= pageMax; ++i)
                    if (i != pageNo) page(i)->hidePage();
                cur.mouseEnabledActive();
                if (pageWaits(cur)) toSelectAfterSlideIn();
                else sceneStat = STAT_SELECT;
            }
            return false;
        }
        case STAT_SELECT:
            cur.play_loop();
            if (cur.selectNotifi != 0) {
                const int n = cur.selectNotifi;
                cur.selectNotifi = 0;
                // The first tap on a tile selects it, a tap on the selected tile starts the stage.
                // Returning true keeps dialogs and buttons from running after the scene change is
                // requested.
                if (n == selectStageNo) {
                    m->pro->setStageSelectNo(n);
                    m->sceneController->toScene(SceneClass::named(GameScene::CLASS_NAME));
                    Main::playSE("SE_UI_KIRIKAE");
                    return true;
                }
                selectTile(n);
            }
            return false;
        default:
            return false;
    }
}

void TitleSelectScene::selectTile(int n) {
    selectStageNo = n;
    page(pageNo)->startStageSelectAnim(slotOfStage(n));
    // The previous selection may be on another page, where its pulse would otherwise go on.
    for (int i = 1; i <= pageMax; ++i)
        if (i != pageNo) page(i)->stopSelectAnimAll();
    Main::playSE("SE_BUTTON");
}

bool TitleSelectScene::stepDialogs() {
    // The back key's question opens over any of them: the one on top holds the frame.
    return PopLayer::stepTopmost(cardCompletePop, regardingAdPop, reviewPop, clearPop, infoPop, settingPop) != nullptr;
}

// Callers check that the pointer is empty first; a second call would replace a dialog that is
// still a child of the scene.
template <class P>
void TitleSelectScene::openNotice(std::shared_ptr<P>& pop) {
    pop = std::make_shared<P>();
    addChild(pop);
    pop->popOpen();
    PopLayer::raise(*pop);
}

// At most one notice opens per frame, in this order: card completion, review, clear, ad. The
// pointers stay set until _delete, so each opens at most once per scene. The last three are held
// back in sinsa mode, card completion is not.
void TitleSelectScene::notices() {
    if (sceneStat != STAT_SELECT) return;
    Main* m = Main::getInstance();
    Pro& pro = *m->pro;
    const bool sinsa = m->adManager->isSinsaMode();
    if (pro.getStickerCompleteTiming()) {
        if (!cardCompletePop) {
            openNotice(cardCompletePop);
            pro.stickerCompleteEnd();
        }
        // Returns even if the dialog already exists, so later notices wait as long as this timing
        // holds.
        return;
    }
    if (!sinsa && pro.getReviewTiming()) {
        if (!reviewPop) openNotice(reviewPop);
        return;
    }
    // The clear notice's timing advances when asked: ask only where it can open, so a
    // due notice is never used up unseen.
    if (!sinsa && !clearPop && pro.getClearPopTiming()) {
        openNotice(clearPop);
        return;
    }
    if (!sinsa && pro.getRegartingAdTiming()) {
        if (!regardingAdPop) {
            openNotice(regardingAdPop);
            pro.regartingAdEnd();
        }
        return;
    }
}

void TitleSelectScene::buttons(int code) {
    Main* m = Main::getInstance();
    switch (code) {
        case BUTTON_SOUND:
            // The dialog is created once and opened again on later presses.
            if (!settingPop) {
                settingPop = std::make_shared<SettingPop>();
                addChild(settingPop);
            }
            settingPop->popOpen();
            PopLayer::raise(*settingPop);
            break;
        case BUTTON_PICTORIAL:
            m->sceneController->toScene(SceneClass::named(StickerScene::CLASS_NAME));
            break;
        case BUTTON_JISYA:
            m->adManager->showJishaWall();
            break;
        case BUTTON_LEFT:
        case BUTTON_RIGHT: {
            const bool toLeft = code == BUTTON_LEFT;
            // A press at either end is ignored, which keeps pageNo within 1 to pageMax.
            if (toLeft ? pageNo <= 1 : pageNo >= pageMax) break;
            sceneStat = STAT_SELECT_PAGE_MOVE;
            pagePreNo = pageNo;
            pageNo += toLeft ? -1 : 1;
            pageNoChange();
            // Both pages travel the same way: from page 3 to 2, page 3 leaves to the right while
            // page 2 enters from the left.
            if (toLeft) {
                page(pagePreNo)->startRightHideMove();
                page(pageNo)->startLeftDispMove();
            } else {
                page(pagePreNo)->startLeftHideMove();
                page(pageNo)->startRightDispMove();
            }
            moveButtonVisibleCheck();
            break;
        }
        default:
            break;
    }
}

// The header takes no taps while it moves. The end callback restores them and clears
// headerMoveFlg, which STAT_SELECT_MOVE waits for.
void TitleSelectScene::headerMoveSet() {
    header_->setVisible(true);
    McUtil::disableTap(header_);
    headerMoveFlg = 1;
    if (!headerAnim_) headerAnim_ = std::make_unique<AnimHelperManager>();
    header_->setPosition(headerStartPos_.x, headerStartPos_.y);
    headerAnim_->setMoveEasing(header_, headerEndPos_.x, headerEndPos_.y, kHeaderMoveSpeed);
    headerAnim_->setEndCallBack([this] {
        headerMoveFlg = 0;
        McUtil::enableTap(header_);
    });
}

void TitleSelectScene::headerMove() { headerAnim_->play_loop(); }

// Hides arrows and badges first, then shows what applies. A badge lights when at least one page on
// that side, however far away, reports an uncleared stage. The early return during the countdown
// also puts off the bonus stage check at the end.
void TitleSelectScene::moveButtonVisibleCheck() {
    if (popAfterDelay > 0) return;
    auto badge = [](const std::shared_ptr<rt::DisplayObjectContainer>& arrow) {
        return arrow->getChildByName("mc_notClear");
    };
    left_->setVisible(false);
    right_->setVisible(false);
    badge(left_)->setVisible(false);
    badge(right_)->setVisible(false);
    if (pageNo > 1) {
        left_->setVisible(true);
        for (int i = 1; i < pageNo; ++i)
            if (page(i)->isNotClearLeastOne()) badge(left_)->setVisible(true);
    }
    if (pageNo < pageMax) {
        right_->setVisible(true);
        for (int i = pageNo + 1; i <= pageMax; ++i)
            if (page(i)->isNotClearLeastOne()) badge(right_)->setVisible(true);
    }
    Main::getInstance()->pro->bonusStageReleaseCheck();
}

void TitleSelectScene::pageNoChange() {
    auto text = pageMc_->child<rt::TextField>("text_page");
    text->setText((pageNo == 1 ? "ページ " : "ページ") + std::to_string(pageNo));
    pageMc_->getChildByName("mc_notClear")->setVisible(false);
}

void TitleSelectScene::keyDown() {
    if (!infoPop) {
        infoPop = std::make_shared<InfoPop>();
        addChild(infoPop);
    }
    // A repeated back key leaves the open question as it is.
    if (infoPop->isOpen()) return;
    infoPop->popOpen(ConstantTag::INFO_EXIT_GAME);
    PopLayer::raise(*infoPop);
}

void TitleSelectScene::_remove() { SceneBase::_remove(); }

// The null checks let this run even if _start never did; pageMax is then 0 and the page loop does
// nothing.
void TitleSelectScene::_delete() {
    if (title) title->remove();
    auto drop = [](auto& pop) {
        if (pop) pop->remove();
        pop = nullptr;
    };
    drop(settingPop);
    drop(infoPop);
    drop(reviewPop);
    drop(clearPop);
    drop(cardCompletePop);
    drop(regardingAdPop);
    for (int i = 1; i <= pageMax; ++i) page(i)->remove();
    for (auto& h : moveButtonAnimHelpers_)
        if (h) h->remove();
    if (pageNoAnimHelper_) pageNoAnimHelper_->remove();
    if (headerAnim_) headerAnim_->remove();
    title = nullptr;
    SceneBase::_delete();
}
