/*
 * Drives the ending screen as a state machine on animStat: fade-in, card slide if there is a card,
 * short delay, button reception. initBase fills the hidden clips from Pro and Tables, startAnim
 * makes them visible, and playLoop advances the current state. Tap listeners only store a code in
 * buttonFlg; playLoop takes it at the top of each call and acts on it in the reception state
 * alone. remove unhooks the listeners and clears main, so playLoop must not run after it.
 */
#include "src/pop/ResultBasePop.h"

#include <algorithm>

#include "Main.h"
#include "Tables.h"
#include "lib/ButtonManager.h"
#include "lib/ConstantTag.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "rt/core/runtime.h"
#include "rt/core/text_field.h"
#include "src/pop/LineAtPop.h"
#include "src/pop/StickerPop.h"
#include "src/scene/GameScene.h"
#include "src/scene/TitleSelectScene.h"
#include "src/select/CardAcquisitionInfo.h"
#include "src/sticker/StickerMC.h"
#include "system/AdManager.h"
#include "system/MyClickManager.h"
#include "system/SceneController.h"
#include "tessary/core/Log.h"
#include "tessary/utility/McUtil.h"

namespace {

// The card slide: x offset from the cell's drawn x and the alpha added at slide frame i
// (entry 0 unused by the slide). The alpha steps add up to 1.
constexpr std::array<double, 32> kPosAccels = {0,     115.05, 106.25, 97.5,  88.75, 80,    71.25, 62.5,
                                               53.75, 45,     36.25,  27.5,  26.1,  24.75, 23.35, 22,
                                               20.6,  19.25,  17.85,  16.5,  15.1,  13.75, 12.35, 11,
                                               9.6,   8.25,   6.85,   5.5,   4.1,   2.75,  1.35,  0};
// Entry 1 is 0 as well, so the first slide frame, which jumps 115.05 sideways, is still invisible.
// Alpha is 0.06 after frame 2 and 0.66 after frame 11; the last 20 entries add the remaining 0.34.
constexpr std::array<double, 32> kAlphaAccels = {0,    0,    0.06, 0.07, 0.07, 0.06, 0.07, 0.07, 0.06, 0.07, 0.07,
                                                 0.06, 0.02, 0.02, 0.01, 0.02, 0.02, 0.01, 0.02, 0.02, 0.01, 0.02,
                                                 0.02, 0.01, 0.02, 0.02, 0.01, 0.02, 0.02, 0.01, 0.02, 0.02};

void makeInert(rt::TextField& t) {
    t.setMouseEnabled(false);
    t.setSelectable(false);
    t.setEmbedFonts(true);
}

// From 0 the alpha is 0.98 after 14 calls, and the 15th is capped at 1, which lets playLoop test
// for >= 1.
double fadeIn(rt::DisplayObject& obj) {
    obj.setAlpha(std::min(1.0, obj.alpha() + ResultBasePop::FADE_STEP));
    return obj.alpha();
}

}  // namespace

// Dotted names are paths through nested clips. Each subclass appends the names that its own layout
// adds.
std::vector<std::string> ResultBasePop::commonNames() {
    return {"anim_titleLogo",
            "anim_titleLogo.anim_char",
            "mc_backGround",
            "mc_collection",
            "mc_collection.mc_sticker",
            "mc_collection.anim_new",
            "mc_collection.mc_collectionNum",
            "mc_collection.mc_collectionNum.txt_collectionNum",
            "mc_sealStatusFrame",
            "mc_sealStatusFrame.mc_sealStatus",
            "mc_sealStatusFrame.txt_remaining",
            "mc_adFrame",
            "mc_adDummy",
            "button_select",
            "button_retry"};
}

ResultBasePop::ResultBasePop(const std::string& symbol, const std::vector<std::string>& requiredNames, bool good)
    : rt::SymbolClip(symbol, requiredNames), good_(good), main(Main::getInstance()) {
    titleLogo_ = requiredChild<rt::MovieClip>("anim_titleLogo");
    charHolder_ = requiredChild<rt::DisplayObjectContainer>("anim_titleLogo.anim_char");
    backGround_ = requiredChild<rt::DisplayObjectContainer>("mc_backGround");
    collection_ = requiredChild<rt::DisplayObjectContainer>("mc_collection");
    cell_ = requiredChild<StickerMC>("mc_collection.mc_sticker");
    newMark_ = requiredChild<rt::MovieClip>("mc_collection.anim_new");
    collectionNum_ = requiredChild<rt::DisplayObjectContainer>("mc_collection.mc_collectionNum");
    collectionNumTxt_ = requiredChild<rt::TextField>("mc_collection.mc_collectionNum.txt_collectionNum");
    sealFrame_ = requiredChild<rt::MovieClip>("mc_sealStatusFrame");
    sealStatus_ = requiredChild<CardAcquisitionInfo>("mc_sealStatusFrame.mc_sealStatus");
    remainingTxt_ = requiredChild<rt::TextField>("mc_sealStatusFrame.txt_remaining");
    adFrame_ = requiredChild<rt::DisplayObjectContainer>("mc_adFrame");
    adDummy_ = requiredChild<rt::DisplayObjectContainer>("mc_adDummy");
    select_ = requiredChild<rt::DisplayObjectContainer>("button_select");
    retry_ = requiredChild<rt::DisplayObjectContainer>("button_retry");
    // Only one group is looked up and the pointers of the other stay null, so every use of share_,
    // line_, hint_, lastRetry_ or titleLogo2_ has to sit behind a check of good_.
    if (good_) {
        share_ = requiredChild<rt::DisplayObjectContainer>("button_share");
        line_ = requiredChild<rt::DisplayObjectContainer>("button_line");
    } else {
        hint_ = requiredChild<rt::DisplayObjectContainer>("button_hint");
        lastRetry_ = requiredChild<rt::DisplayObjectContainer>("button_lastRetry");
        titleLogo2_ = requiredChild<rt::MovieClip>("anim_titleLogo2");
    }
}

// Returns the clip inside the holder, not the holder itself; null when the stage ships no clip for
// the ending.
rt::MovieClip* ResultBasePop::characterHolder() const {
    return charHolder_->numChildren() ? dynamic_cast<rt::MovieClip*>(charHolder_->getChildAt(0).get()) : nullptr;
}

// The button stays hidden until buttonDisp. Its listener captures this, so it is also put in
// buttons_, the list from which remove unregisters.
void ResultBasePop::registerButton(const std::shared_ptr<rt::DisplayObjectContainer>& b, int code) {
    b->setVisible(false);
    main->buttonManager->addEventListenerDownUp(b, [this, code](rt::MouseEvent&) { buttonFlg = code; }, 0.9);
    buttons_.push_back(b);
}

// kind chooses the character clip while good_ chooses the buttons, so the caller must pass the
// kind that belongs to the subclass. Any kind other than RESULT_GOOD is handled as BAD.
void ResultBasePop::initBase(const std::string& kind, int resultNo) {
    Pro& pro = *main->pro;
    Tables& tables = *main->dataTables;
    setVisible(false);
    adDispFlg = 0;
    resultMode = kind;
    // Ending numbers start at 1; a 0 would otherwise end up in the clip name below.
    if (resultNo <= 0) resultNo = 1;
    stageSelectNo = pro.stageSelectNo;
    stageTag = tables.getStageTag(stageSelectNo);

    // The character clip of the ending in the logo. A stage that ships no clip for the
    // ending leaves the holder empty rather than failing the whole screen.
    McUtil::stopAllMovieClips(*titleLogo_);
    titleLogo_->setVisible(false);
    charHolder_->removeChildren();
    // For example, a GOOD ending number 2 on a stage tagged TEST gives RESULT_CLEAR2_TEST.
    charName_ = std::string("RESULT_") + (kind == RESULT_GOOD ? "CLEAR" : "BAD") + std::to_string(resultNo) + "_" + stageTag;
    rt::Runtime* rt = rt::Runtime::current();
    if (rt && rt->assets().hasSymbol(charName_)) {
        // Named by its symbol, so that a script or a test can tell which ending it shows.
        auto character = rt->assets().createClip(charName_);
        character->setName(charName_);
        charHolder_->addChild(character);
    } else {
        Log::logWarning("ResultBasePop", "no character clip " + charName_ + "; the result shows none");
    }

    backGround_->setVisible(false);
    // Keeps the card from taking taps until buttonDisp enables it again.
    collection_->setMouseEnabled(false);
    newMark_->setVisible(false);
    McUtil::stopAllMovieClips(*newMark_);
    collectionNum_->setVisible(false);
    makeInert(*collectionNumTxt_);
    // Must be computed while the collection stands at its drawn x. With x = 200, entry 1 is 315.05
    // and entry 31 is 200 again, so the slide ends where the layout placed the card.
    for (size_t i = 0; i < collectionAnimPoss.size(); ++i) collectionAnimPoss[i] = collection_->x() + kPosAccels[i];
    main->myClickManager->addEventListener(cell_, [this](rt::MouseEvent&) { buttonFlg = BUTTON_COLLECTION; });

    sealFrame_->setVisible(false);
    main->myClickManager->addEventListener(sealFrame_, [this](rt::MouseEvent&) { buttonFlg = BUTTON_SEAL_STATUS; });
    sealStatus_->init();
    sealStatus_->setCard(stageSelectNo);
    makeInert(*remainingTxt_);

    adFrame_->setVisible(false);
    registerButton(select_, BUTTON_SELECT);
    registerButton(retry_, BUTTON_RETRY);
    if (good_) {
        registerButton(share_, BUTTON_SHARE);
        registerButton(line_, BUTTON_LINE);
    } else {
        registerButton(hint_, BUTTON_HINT);
        lastRetry_->setVisible(false);
        titleLogo2_->setVisible(false);
        McUtil::stopAllMovieClips(*titleLogo2_);
    }

    // Counts only the new cards, which come first in the list; the already acquired ones may
    // follow. One new and two acquired cards give newStickerNum 1 and stickerNum 3.
    newStickerNum = int(pro.resultStickers.size());
    resultStickers = pro.resultStickers;
    if (pro.isResultDispAcquiredSticker())
        resultStickers.insert(resultStickers.end(), pro.resultStickerAcquireds.begin(), pro.resultStickerAcquireds.end());
    stickerNum = int(resultStickers.size());

    unobtainedStickers.clear();
    const int cards = tables.getStickerNum(stageSelectNo);
    // i is the card's index within the stage, starting at 1; the list keeps the number that
    // getStickerSeiriNo returns for it, which is what the sticker dialog is opened with.
    for (int i = 1; i <= ConstantTag::MAX_ONE_STAGE_STICKER && i <= cards; ++i)
        if (pro.getStickerStatLocal(stageSelectNo, i) < ConstantTag::STICKER_STEP_KAIHO)
            unobtainedStickers.push_back(pro.getStickerSeiriNo(i));
    remainingTxt_->setText(std::to_string(unobtainedStickers.size()));
    // Also true for a stage with no cards at all; startAnim then leaves the whole frame hidden.
    if (unobtainedStickers.empty()) {
        McUtil::disableTap(sealFrame_);
        remainingTxt_->setVisible(false);
        sealFrame_->gotoAndStop(SEAL_STATUS_NOT_EXIST);
    } else {
        sealFrame_->gotoAndStop(SEAL_STATUS_EXIST);
    }

    if (!stickerPop_) {
        stickerPop_ = std::make_shared<StickerPop>();
        addChild(stickerPop_);
        stickerPop_->enableResultMode();
        // Its close runs while the screen is hidden and ends parked and invisible.
        stickerPop_->closeCommon();
        stickerPop_->setStickers(&resultStickers);
        // startAd returns while animStat is 0, so a callback from the hidden first close can't
        // bring up the advertisement.
        stickerPop_->setCallBackFunction([this] { startAd(); });
    }

    // The front card is a new one whenever there is one. The counter appears from two cards on and
    // includes the acquired ones.
    if (stickerNum >= 1) {
        cell_->setStickerNo(resultStickers.front());
        cell_->enableResultMode();
        if (stickerNum >= 2) {
            collectionNum_->setVisible(true);
            collectionNumTxt_->setText(std::to_string(stickerNum));
        }
    }
}

// Needs initBase to have run, since it uses stageSelectNo. Setting animStat is what makes isOpen
// true.
void ResultBasePop::startAnim() {
    animStat = STAT_FADE_IN;
    setVisible(true);
    // Stays hidden until startStickerAnim, and for good when there is no card to show.
    collection_->setVisible(false);
    titleLogo_->setVisible(true);
    titleLogo_->gotoAndStop("ANIM_START");
    McUtil::playAllMovieClips(*titleLogo_);
    for (auto* o : {static_cast<rt::DisplayObject*>(backGround_.get()), static_cast<rt::DisplayObject*>(adFrame_.get())}) {
        o->setVisible(true);
        o->setAlpha(0);
    }
    // playLoop repeats this test before fading the frame, so the two have to agree.
    if (main->dataTables->getStickerNum(stageSelectNo) > 0) {
        sealFrame_->setVisible(true);
        sealFrame_->setAlpha(0);
    }
    if (!good_) {
        titleLogo2_->setVisible(true);
        titleLogo2_->gotoAndStop("ANIM_START");
        McUtil::playAllMovieClips(*titleLogo2_);
    }
}

void ResultBasePop::startStickerAnim() {
    animStat = STAT_STICKER_ANIM;
    collectionAnimCnt = 0;
    collection_->setVisible(true);
    // Entry 0 is the resting place, but alpha 0 hides the card there; the next playLoop moves it
    // to entry 1.
    collection_->setX(collectionAnimPoss[0]);
    collection_->setAlpha(0);
    // Cards that were all acquired earlier slide in without the mark.
    if (newStickerNum > 0) {
        newMark_->setVisible(true);
        McUtil::playAllMovieClips(*newMark_);
    }
}

// Runs once, on leaving the delay state. The raise is relative to the current y (300 becomes 230),
// so a second run would move the buttons again.
void ResultBasePop::buttonDisp() {
    select_->setVisible(true);
    retry_->setVisible(true);
    McUtil::enableTap(collection_);
    if (good_) {
        share_->setVisible(true);
        line_->setVisible(true);
    } else if (main->dataTables->getHintNum(stageSelectNo) > 0) {
        hint_->setVisible(true);
    } else {
        retry_->setY(retry_->y() - NO_HINT_BUTTON_RAISE);
        select_->setY(select_->y() - NO_HINT_BUTTON_RAISE);
    }
}

// Called after the scene change has been requested; it ends input on this screen.
void ResultBasePop::leave() {
    main->soundMaster->stopSEAll();
    // Follows stopSEAll, which would silence it if the order were reversed.
    Main::playSE("SE_BUTTON");
    main->myClickManager->removeEventListenerAll(this);
    McUtil::disableTap(this);
}

void ResultBasePop::playLoop() {
    // Taken and cleared in every state, so a tap during the animations is lost instead of firing
    // when the buttons appear.
    const int code = buttonFlg;
    buttonFlg = 0;
    switch (animStat) {
        case STAT_FADE_IN: {
            const double bg = fadeIn(*backGround_);
            const double ad = fadeIn(*adFrame_);
            if (main->dataTables->getStickerNum(stageSelectNo) > 0) fadeIn(*sealFrame_);
            // This state can last beyond the fade while the logo still plays, so the flag limits
            // the call to one.
            if (ad >= 1 && !adDispFlg) {
                adDispFlg = 1;
                startAd();
            }
            // Both fades start at 0 with the same step and finish on the same call; the logo
            // animation has to have stopped too.
            if (bg >= 1 && ad >= 1 && !titleLogo_->isPlaying()) {
                if (stickerNum >= 1) startStickerAnim();
                else animStat = STAT_BUTTON_DISP_DELAY;
            }
            return;
        }
        case STAT_STICKER_ANIM:
            ++collectionAnimCnt;
            // The counter runs from 1 to 31, the last index of both tables, so collectionAnimMax
            // can't grow without longer tables.
            collection_->setX(collectionAnimPoss[size_t(collectionAnimCnt)]);
            collection_->setAlpha(std::min(1.0, collection_->alpha() + kAlphaAccels[size_t(collectionAnimCnt)]));
            if (collectionAnimCnt >= collectionAnimMax) animStat = STAT_BUTTON_DISP_DELAY;
            return;
        case STAT_BUTTON_DISP_DELAY:
            // Counts calls, not time: at 30 frames per second the buttons appear on the 24th call.
            if (++delayCnt >= int(main->fps * 0.8)) {
                buttonDisp();
                animStat = STAT_BUTTON_RECEPTION;
            }
            return;
        // Reached in the reception state and also before startAnim, so that the sticker dialog's
        // first close can proceed while the screen is hidden.
        default:
            break;
    }
    if (stickerPop_) {
        stickerPop_->playLoop();
        if (stickerPop_->openShareFlg > 0) {
            // Card 7 becomes 107, which keeps card requests apart from the plain hint and share
            // codes. The dialog's flag is then cleared so that the request is passed on once.
            popOrderFlg = SHARE_STICKER_BASE + stickerPop_->openShareFlg;
            stickerPop_->openShareFlg = 0;
        }
    }
    if (lineAtPop_) lineAtPop_->playLoop();
    // Before startAnim only the dialogs are stepped; no button code is acted on.
    if (animStat != STAT_BUTTON_RECEPTION) return;
    switch (code) {
        case BUTTON_SELECT:
            main->sceneController->toScene(SceneClass::named(TitleSelectScene::CLASS_NAME));
            leave();
            break;
        case BUTTON_RETRY:
            // Set ahead of toScene so that the retry mark is in place when the scene change is
            // requested.
            main->pro->enableRetry();
            main->sceneController->toScene(SceneClass::named(GameScene::CLASS_NAME));
            leave();
            if (stageTag == "TEST") main->soundMaster->stopFadeBGM(500);
            break;
        case BUTTON_COLLECTION:
            if (!resultStickers.empty()) {
                // One dialog serves both card lists, so each opening must hand over its own list
                // first. The empty check also protects front(), which is undefined on an empty
                // vector.
                stickerPop_->setStickers(&resultStickers);
                stickerPop_->popOpen(resultStickers.front());
            }
            break;
        case BUTTON_SEAL_STATUS:
            if (!unobtainedStickers.empty()) {
                stickerPop_->setStickers(&unobtainedStickers);
                stickerPop_->popOpen(unobtainedStickers.front());
            }
            break;
        case BUTTON_HINT:
            popOrderFlg = POP_OPEN_HINT;
            break;
        case BUTTON_SHARE:
            popOrderFlg = POP_OPEN_SHARE;
            break;
        case BUTTON_LINE:
            // Made on the first tap and reused for later ones, so the callback is set once.
            if (!lineAtPop_) {
                lineAtPop_ = std::make_shared<LineAtPop>();
                addChild(lineAtPop_);
                lineAtPop_->setCallBackFunction([this] { startAd(); });
            }
            lineAtPop_->popOpen();
            break;
        default:
            break;
    }
}

// Puts the rectangle at adDummy_ and closes the footer. It is called at the end of the fade-in and
// given to both dialogs as their callback.
void ResultBasePop::startAd() {
    if (!isOpen()) return;
    main->adManager->showRectan(adDummy_.get());
    main->adManager->closeFooter();
}

void ResultBasePop::remove() {
    // main is cleared below, which makes a second call do nothing.
    if (!main) return;
    for (auto& b : buttons_) main->buttonManager->removeEventListenerSingle(b);
    buttons_.clear();
    main->myClickManager->removeEventListenerAll(cell_);
    main->myClickManager->removeEventListenerAll(sealFrame_);
    charHolder_->removeChildren();
    collectionNumTxt_->setText("");
    sealStatus_->remove();
    cell_->remove();
    // The dialogs go before the lists are cleared, because the sticker dialog was given the
    // addresses of those lists.
    if (stickerPop_) stickerPop_->remove();
    if (lineAtPop_) lineAtPop_->remove();
    stickerPop_ = nullptr;
    lineAtPop_ = nullptr;
    resultStickers.clear();
    unobtainedStickers.clear();
    main = nullptr;
    removeChildren();
}
