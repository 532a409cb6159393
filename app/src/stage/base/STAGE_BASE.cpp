/*
 * Drives a stage one frame at a time and supplies the clips, sounds, fades, shakes and endings its
 * scripts are built from. runFrame takes the latched tap and then goes by animStat: reception lets
 * the tap through, the fade states run here, and other states go to the stage's stateStep.
 * changeAnimStat keeps the state before, which the fade needs to know who asked for it, and clears
 * statDelayCnt, the one counter shared by waited and the fade steps. Clips registered in
 * animClips_ can be halted by mcAllStop and are set going again by the next runFrame. An ending
 * runs from startEnding to gotoResult, and remove lets go of everything.
 */
#include "src/stage/base/STAGE_BASE.h"

#include <algorithm>

#include "Main.h"
#include "Tables.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "rt/core/runtime.h"
#include "system/MyClickManager.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

namespace {

const char* const LOG_NAME = "STAGE_BASE";

int selectedStage() { return Main::getInstance()->pro->stageSelectNo; }

}  // namespace

StageLoadError::StageLoadError(const std::string& symbol, const std::string& child)
    : rt::AssetError(symbol, child), message_("symbol " + symbol + ": the child " + child + " has no size") {}

STAGE_BASE::STAGE_BASE(const std::string& symbol, const std::vector<std::string>& requiredNames)
    : rt::SymbolClip(symbol, requiredNames),
      stageNo(selectedStage()),
      stageTag(Main::getInstance()->dataTables->getStageTag(stageNo)),
      isStartButton(Main::getInstance()->dataTables->getStageIsStartBtn(stageNo)),
      main(Main::getInstance()) {
    // Sizes divide and place things in the stage scripts: a child without one is a drawing slip.
    for (const auto& path : requiredNames) {
        // A name that is not found is passed over here; only a child that exists with a zero or
        // negative side stops the load.
        auto child = findByPath(path);
        if (child && (child->width() <= 0 || child->height() <= 0)) throw StageLoadError(symbol, path);
    }
    changeAnimStat(STAT_RECEPTION);
    // The default pan takes two seconds: at 30 fps, 60 frames.
    _cameraMoveSpeedFrame = int(main->fps * 2);
}

STAGE_BASE::~STAGE_BASE() = default;

// Only one step of history is kept. Entering a state again also counts as a change: oldAnimStat
// then equals animStat and the delay starts over.
void STAGE_BASE::changeAnimStat(int stat) {
    oldAnimStat = animStat;
    animStat = stat;
    statDelayCnt = 0;
}

bool STAGE_BASE::hitCheck(ItemMC& item) { return animStat == STAT_RECEPTION && onDrop(item); }

void STAGE_BASE::logStage(const std::string& text) const { Log::logInfo(symbol(), text); }

// ---- the frame ----

void STAGE_BASE::runFrame() {
    mcMove();
    // The tap latch: a tap is seen in this one frame only, acted on or dropped.
    tap_ = buttonFlg;
    buttonFlg = 0;
    // Runs in every state, even STAT_RESULT, and can already read tap_.
    everyFrame();
    switch (animStat) {
        case STAT_RESULT: return;
        case STAT_CAMERA_MOVE: duringPan(); return;
        case STAT_FADE_IN:
        case STAT_FADE_DELAY:
        case STAT_FADE_OUT: fadeFrame(); return;
        case STAT_RECEPTION: break;
        default: stateStep(animStat); return;
    }
    receptionStep();
    if (tap_ > 0 && acceptsTap(tap_)) onTap(tap_);
    // Named in full on purpose: a virtual call would land in MULTI_STAGE_BASE::playLoop, which
    // calls runFrame again without end.
    STAGE_BASE::playLoop();
}

// ---- children ----

void STAGE_BASE::prepare(Prep prep, const rt::DisplayObjectPtr& child, int tapCode) {
    auto asClip = [&] { return std::dynamic_pointer_cast<rt::MovieClip>(child); };
    auto asContainer = [&] { return std::dynamic_pointer_cast<rt::DisplayObjectContainer>(child); };
    switch (prep) {
        case Prep::Find: break;
        case Prep::Still: McUtil::disableTap(asContainer()); break;
        case Prep::Hidden:
        case Prep::Target:
            McUtil::disableTap(asContainer());
            if (child) child->setVisible(false);
            break;
        case Prep::Playing: setStartAnim(asClip()); break;
        case Prep::Stopped: setStopAnim(asClip()); break;
        // Resting differs from Stopped in passing visible as true: the clip stands still but stays
        // on screen.
        case Prep::Resting: setStopAnim(asClip(), true); break;
        case Prep::Fade:
            fadeMC = asClip();
            if (fadeMC) fadeMC->setVisible(false);
            break;
        case Prep::HiddenTap:
            if (child) child->setVisible(false);
            [[fallthrough]];
        case Prep::Tap:
            // A HiddenTap child gets its handler while hidden, so showing it later is enough. The
            // handler holds `this`, which is why remove takes the listeners off.
            main->myClickManager->addEventListener(child, [this, tapCode](rt::MouseEvent&) { buttonFlg = tapCode; });
            break;
    }
}

void STAGE_BASE::cameraCallBackFunction(int, int) {}

void STAGE_BASE::setHeaderFooter(const std::shared_ptr<rt::DisplayObjectContainer>& header,
                                 const std::shared_ptr<rt::DisplayObjectContainer>& footer) {
    headerMC = header;
    footerMC = footer;
    if (!header) return;
    settingButton = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(header->getChildByName("button_setting"));
    menuButton = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(header->getChildByName("button_menu"));
    titleTxt = header->getChildByName("txt_title");
}

// The return value does not say whether the column changed: it is true for the first report and
// false for later ones.
bool STAGE_BASE::setCameraLeftRightNo(int no) {
    currentLeftRightCameraNo = no;
    const bool first = !cameraNoReported_;
    cameraNoReported_ = true;
    return first;
}

void STAGE_BASE::changeFooterHaveItem(int slot, int itemNo) {
    // Slots count from 1; index 0 is left alone and a slot outside the list is ignored.
    if (slot >= 1 && slot < int(haveItems.size())) haveItems[size_t(slot)] = itemNo;
}

rt::MovieClipPtr STAGE_BASE::clip(const std::string& name) const {
    return std::dynamic_pointer_cast<rt::MovieClip>(findByPath(name));
}

std::shared_ptr<rt::DisplayObjectContainer> STAGE_BASE::container(const std::string& name) const {
    return std::dynamic_pointer_cast<rt::DisplayObjectContainer>(findByPath(name));
}

// ---- clips ----

void STAGE_BASE::registerAnim(const rt::MovieClipPtr& mc, bool visible, bool playing) {
    if (!mc) return;
    mc->setVisible(visible);
    McUtil::disableTap(mc);
    // A clip of one frame has no timeline to run, so it is prepared but not listed for mcAllStop.
    if (mc->totalFrames() == 1) return;
    animClips_.push_back(mc);
    if (playing)
        McUtil::playAllMovieClips(*mc);
    else
        McUtil::stopAllMovieClips(*mc);
}

void STAGE_BASE::setStartAnim(const rt::MovieClipPtr& mc, bool visible) { registerAnim(mc, visible, true); }
void STAGE_BASE::setStopAnim(const rt::MovieClipPtr& mc, bool visible) { registerAnim(mc, visible, false); }

void STAGE_BASE::startAnim(const rt::MovieClipPtr& mc, bool withChildren) {
    if (!mc) return;
    mc->setVisible(true);
    // With an ANIM_START label the clip begins there each time. Without one it plays on from the
    // frame where it stands, so a clip to be replayed needs the label or a stopFrame given to
    // stopAnim.
    if (mc->frameOfLabel("ANIM_START")) mc->gotoAndStop("ANIM_START");
    if (mc->totalFrames() == 1) return;
    if (withChildren)
        McUtil::playAllMovieClips(*mc);
    else
        mc->play();
}

void STAGE_BASE::stopAnim(const rt::MovieClipPtr& mc, int stopFrame) {
    if (!mc) return;
    mc->setVisible(false);
    if (stopFrame > 0) mc->gotoAndStop(stopFrame);
    if (mc->totalFrames() == 1) return;
    McUtil::stopAllMovieClips(*mc);
}

void STAGE_BASE::remember(const rt::MovieClipPtr& mc) {
    if (std::find(moveAnimClips_.begin(), moveAnimClips_.end(), mc) == moveAnimClips_.end())
        moveAnimClips_.push_back(mc);
}

// Depth first, a child's own contents before the child itself.
void STAGE_BASE::sweepStop(rt::DisplayObjectContainer& c) {
    for (const auto& child : c.children()) {
        auto sub = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(child);
        if (!sub) continue;
        sweepStop(*sub);
        // Only clips that were really playing are remembered, so mcMove does not set going one
        // that stood still before the halt.
        if (auto mc = std::dynamic_pointer_cast<rt::MovieClip>(sub); mc && mc->isPlaying()) {
            mc->stop();
            remember(mc);
        }
    }
}

void STAGE_BASE::mcAllStop() {
    // Two passes are allowed. The first (0 to 1) empties the list and may suspend the sounds; the
    // second (1 to 2) adds clips that have started since to the same list. Further calls do
    // nothing until mcMove sets the flag back to 0.
    if (allStopFlg_ >= 2) return;
    if (allStopFlg_ == 0) {
        if (isAbortSoundStop == 1) main->soundMaster->chudanSEAll(false);
        moveAnimClips_.clear();
    }
    ++allStopFlg_;
    for (const auto& mc : animClips_) {
        if (mc->isPlaying()) {
            mc->stop();
            remember(mc);
        }
        sweepStop(*mc);
    }
}

void STAGE_BASE::mcMove() {
    // runFrame calls this at the start of each frame, so one frame of play is enough to end a
    // halt.
    if (allStopFlg_ == 0) return;
    main->soundMaster->rePlaySEAll(false);
    allStopFlg_ = 0;
    for (const auto& mc : moveAnimClips_) mc->play();
    moveAnimClips_.clear();
}

void STAGE_BASE::onActivate() {
    if (allStopFlg_ > 0) main->soundMaster->chudanSEAll(false);
}

void STAGE_BASE::mcStop(const rt::MovieClipPtr& mc, int frame, const std::string& label) {
    if (!mc) return;
    if (!label.empty())
        mc->gotoAndStop(label);
    else
        mc->gotoAndStop(frame);
}

// With the list emptied, a later mcMove restarts none of the halted clips. allStopFlg_ is left as
// it is.
void STAGE_BASE::mcStopsReset() {
    main->soundMaster->stopSEAll();
    moveAnimClips_.clear();
}

void STAGE_BASE::bgmContinuationCheck() { main->pro->stopCheckBGM(); }

// ---- cues ----

std::string STAGE_BASE::frameLabel(const rt::MovieClipPtr& mc) {
    if (!mc) return "";
    const uint64_t now = rt::Runtime::current() ? rt::Runtime::current()->frameNumber() : 0;
    CueMark& mark = cueMarks_[mc.get()];
    // A label is given out only in the runtime frame in which its clip frame was first seen. If
    // that is frame 100, each call during frame 100 gets the label, while at 101 a clip still
    // standing there gives "". A changed frameEntries counts as a new visit. The marks are keyed
    // by raw pointer, so remove clears them along with the clips.
    if (!mark.seen || mark.entries != mc->frameEntries()) {
        mark = {mc->frameEntries(), now, true};
        return mc->currentLabel();
    }
    return mark.frame == now ? mc->currentLabel() : "";
}

std::string STAGE_BASE::soundNameOfLabel(const std::string& label) {
    return SoundMaster::effectOfLabel(label);
}

void STAGE_BASE::playSe(const std::string& label) {
    std::string name = soundNameOfLabel(label);
    if (!name.empty()) main->soundMaster->playSE(name);
}

bool STAGE_BASE::watchClip(const rt::MovieClipPtr& mc) {
    // A null clip never counts as finished, so a state waiting on one stays where it is.
    if (!mc) return false;
    labelSound(mc);
    return atLastFrame(mc);
}

std::string STAGE_BASE::labelSound(const rt::MovieClipPtr& mc) {
    std::string label = frameLabel(mc);
    playSe(label);
    return label;
}

bool STAGE_BASE::atLastFrame(const rt::MovieClipPtr& mc) { return mc && mc->currentFrame() == mc->totalFrames(); }

// Counts calls, so call it once a frame. At 30 fps, waited(0.5) is true on the 15th call after the
// state was entered, and on later calls too.
bool STAGE_BASE::waited(double seconds) { return ++statDelayCnt >= int(main->fps * seconds); }

// ---- fade and shake ----

void STAGE_BASE::fadeStart() {
    // Without an overlay no fade state is entered, and the stage stays in the state that asked.
    if (!fadeMC) return;
    fadeMC->setVisible(true);
    fadeMC->setAlpha(0);
    changeAnimStat(STAT_FADE_IN);
}

namespace {
// A little slack, so that twenty steps of 0.05 make a whole fade in doubles.
constexpr double FADE_SLACK = 1e-9;
}  // namespace

bool STAGE_BASE::fadeInStep() {
    if (!fadeMC) return true;
    if (fadeMC->alpha() < 1) {
        const double a = fadeMC->alpha() + fadeSpeed;
        fadeMC->setAlpha(a >= 1 - FADE_SLACK ? 1 : a);
        if (fadeMC->alpha() < 1) return false;
    }
    // After the last alpha step the dark is held for fps calls, the first being that same step.
    // With a fadeSpeed of 0.05 at 30 fps, alpha is 1 on call 20 and the result is true on call 49.
    if (++statDelayCnt < main->fps) return false;
    statDelayCnt = 0;
    return true;
}

bool STAGE_BASE::fadeDelayStep() {
    if (++statDelayCnt < main->fps) return false;
    // fadeFrame sets animStat without changeAnimStat, so the counter is not cleared for it; each
    // fade step has to leave it at 0 for the next.
    statDelayCnt = 0;
    return true;
}

bool STAGE_BASE::fadeOutStep() {
    if (!fadeMC) return true;
    fadeMC->setAlpha(fadeMC->alpha() - fadeSpeed);
    if (fadeMC->alpha() > FADE_SLACK) return false;
    statDelayCnt = 0;
    // The hidden overlay is left opaque; fadeStart sets alpha to 0 before it is used again.
    fadeMC->setAlpha(1);
    fadeMC->setVisible(false);
    return true;
}

// The fade states set animStat directly, so oldAnimStat names the state that asked for
// the fade throughout.
void STAGE_BASE::fadeFrame() {
    if (!fadeMC) {
        animStat = oldAnimStat;
        return;
    }
    // Read before the hooks run, because a changeAnimStat in one of them would overwrite
    // oldAnimStat.
    const int from = oldAnimStat;
    switch (animStat) {
        case STAT_FADE_IN:
            if (!fadeInStep()) break;
            McUtil::stopAllMovieClips(*this);
            // The state is set after this hook returns, so one chosen inside onFadeDark would be
            // lost. onFadeCleared is the place to choose the next state.
            fadeHeld_ = onFadeDark(from);
            animStat = fadeHeld_ ? STAT_FADE_DELAY : STAT_FADE_OUT;
            break;
        case STAT_FADE_DELAY:
            if (fadeHeld_) {
                if (!fadeDelayStep()) break;
                fadeHeld_ = false;
                onFadeDelayEnd(from);
            }
            animStat = STAT_FADE_OUT;
            break;
        case STAT_FADE_OUT:
            if (!fadeOutStep()) break;
            onFadeCleared(from);
            // A stage that named no next state goes back to the one that asked for the
            // fade, rather than fading out again and again.
            if (animStat == STAT_FADE_OUT) changeAnimStat(from);
            break;
        default: break;
    }
}

void STAGE_BASE::fadeToSecondPart(int firstState, const rt::MovieClipPtr& first, const rt::MovieClipPtr& second,
                                  int secondState) {
    secondParts_.push_back({firstState, first, second, secondState});
}

const STAGE_BASE::SecondPart* STAGE_BASE::secondPartAfter(int firstState) const {
    for (const auto& p : secondParts_)
        if (p.firstState == firstState) return &p;
    return nullptr;
}

bool STAGE_BASE::onFadeDark(int from) {
    const SecondPart* p = secondPartAfter(from);
    if (!p) return false;
    stopAnim(p->first);
    return true;
}

// The second clip starts while the overlay is still opaque, so it is already running as the
// picture clears; its state begins only in onFadeCleared.
void STAGE_BASE::onFadeDelayEnd(int from) {
    if (const SecondPart* p = secondPartAfter(from)) startAnim(p->second);
}

void STAGE_BASE::onFadeCleared(int from) {
    if (const SecondPart* p = secondPartAfter(from)) changeAnimStat(p->secondState);
}

void STAGE_BASE::startShakeScreen() {
    // The points are absolute, taken from where the stage stands now. Starting again in mid-shake
    // would build them on a displaced position.
    if (shakeFlg > 0) return;
    shakeFlg = 1;
    shakeCnt = 0;
    for (size_t i = 0; i < SHAKE_POINTS; ++i) screenShakePoss[i] = {x() + screenShakeXs[i], y() + screenShakeYs[i]};
}

void STAGE_BASE::shakeAnimEnterFrame() {
    if (shakeFlg == 0) return;
    setPosition(screenShakePoss[size_t(shakeCnt)].x, screenShakePoss[size_t(shakeCnt)].y);
    if (++shakeCnt >= SHAKE_POINTS) {
        shakeCnt = 0;
        if (isShakeLoop == 0) shakeFlg = 0;
    }
}

void STAGE_BASE::stopShakeAnim() {
    if (shakeFlg == 0) return;
    // The last point is where the stage comes to rest, here as at the end of a full pass, so its
    // offsets decide whether it returns to its place.
    setPosition(screenShakePoss.back().x, screenShakePoss.back().y);
    shakeFlg = 0;
    shakeCnt = 0;
    isShakeLoop = 0;
}

// ---- the in-game photo ----

void STAGE_BASE::hideForPhoto(const rt::DisplayObjectPtr& piece) {
    if (!piece) return;
    // The visibility is noted before hiding, so a piece that was already hidden is not brought to
    // light by the restore.
    photoHidden_.emplace_back(piece, piece->visible());
    piece->setVisible(false);
}

void STAGE_BASE::restoreAfterPhoto() {
    // Newest first, so that a piece hidden twice ends as it was before the first time.
    for (auto it = photoHidden_.rbegin(); it != photoHidden_.rend(); ++it) it->first->setVisible(it->second);
    photoHidden_.clear();
}

// ---- ending ----

void STAGE_BASE::addReservationCard(int localNo) {
    const int cards = main->dataTables->getStickerNum(stageNo);
    if (localNo < 1 || localNo > cards) {
        // A card the stage's rows do not hold is a drawing or table slip, not a reason to stop the play.
        Log::logWarning(LOG_NAME, "addReservationCard() @ " + name() + " にカード " + std::to_string(localNo) +
                                      " はありません（" + std::to_string(cards) + " 枚）。");
        return;
    }
    main->pro->addReservationSticker(localNo);
}

void STAGE_BASE::endFooterDown() {
    footerCheckFlg = ConstantTag::FOOTER_DOWN;
    hideAllMoveButton();
}

void STAGE_BASE::gotoResult(const std::string& kind, int resultNo) {
    endTag = kind + std::to_string(resultNo);
    changeAnimStat(STAT_RESULT);
}

void STAGE_BASE::startEnding(const rt::MovieClipPtr& mc, int card, int state, int resultNo) {
    startAnim(mc);
    endFooterDown();
    addReservationCard(card);
    // With 0 the earlier resultType is kept.
    if (resultNo > 0) resultType = resultNo;
    changeAnimStat(state);
}

bool STAGE_BASE::endAtLastFrame(const rt::MovieClipPtr& mc, const std::string& kind, int resultNo) {
    // Plays no label sounds, for states that call labelSound themselves. Calling both labelSound
    // and watchEnding in one frame would sound the label twice.
    if (!atLastFrame(mc)) return false;
    gotoResult(kind, resultNo);
    return true;
}

bool STAGE_BASE::watchEnding(const rt::MovieClipPtr& mc, const std::string& kind, int resultNo) {
    if (!watchClip(mc)) return false;
    gotoResult(kind, resultNo);
    return true;
}

// ---- removal ----

void STAGE_BASE::remove() {
    // The clips are stopped while they are still children, since the walk starts from the stage
    // itself; removeChildren therefore comes last.
    for (const auto& unbind : unbind_) unbind();
    unbind_.clear();
    secondParts_.clear();
    tap_ = 0;
    if (main->myClickManager) main->myClickManager->removeEventListenerAll(this);
    McUtil::stopAllMovieClips(*this);
    animClips_.clear();
    moveAnimClips_.clear();
    cueMarks_.clear();
    photoHidden_.clear();
    dispSh.reset();
    dispAkira.reset();
    dispYuto.reset();
    headerMC.reset();
    footerMC.reset();
    settingButton.reset();
    menuButton.reset();
    cameraButton.reset();
    titleTxt.reset();
    obtainNoPopItemNos.clear();
    itemCombineLists.clear();
    itemAcquireds.clear();
    itemGetNums.clear();
    releaseStartButton();
    upButton.reset();
    downButton.reset();
    fadeMC.reset();
    removeChildren();
}
