/*
 * Lists the hints of the current stage and runs the path that unlocks the next one. checkHintBox()
 * lays out the buttons from the saved release states; a tap on the locked one opens the
 * confirmation, whose order flag makes playLoop() request a rewarded video. The result arrives in
 * adCallBack(), which releases the hint remembered in selectHintNo and lays the buttons out again.
 * The two inner dialogs are made on first use, kept for later openings and stepped from
 * playLoop().
 */
#include "src/pop/HintPop.h"

#include "Main.h"
#include "Tables.h"
#include "lib/Pro.h"
#include "rt/core/text_field.h"
#include "src/pop/KaihoPop.h"
#include "src/pop/NoAdPop.h"
#include "system/Ad/VideoAdResult.h"
#include "system/AdManager.h"
#include "system/MyClickManager.h"
#include "tessary/utility/McUtil.h"

std::vector<std::string> HintPop::requiredNames() {
    std::vector<std::string> names = {"mc_dialog.button_close"};
    for (int i = 1; i <= MAX_STAGE_HINT; ++i) {
        const std::string b = "mc_dialog.button_hint" + std::to_string(i);
        // Adds three names per hint, for example button_hint1, button_hint1.txt_no and
        // button_hint1.txt_hint, each under mc_dialog. With the close button that makes ten.
        names.insert(names.end(), {b, b + ".txt_no", b + ".txt_hint"});
    }
    return names;
}

HintPop::HintPop() : BasePop(CLASS_NAME, requiredNames()) {
    for (int i = 1; i <= MAX_STAGE_HINT; ++i) {
        // The arrays are indexed by hint number from 1; slot 0 stays empty, which is why they hold
        // one element more than MAX_STAGE_HINT.
        const size_t k = size_t(i);
        hintButtons[k] = part<rt::MovieClip>("button_hint" + std::to_string(i));
        hintNoTxts[k] = part<rt::TextField>("button_hint" + std::to_string(i) + ".txt_no");
        hintHintTxts[k] = part<rt::TextField>("button_hint" + std::to_string(i) + ".txt_hint");
        if (!hintButtons[k] || !hintNoTxts[k] || !hintHintTxts[k])
            throw rt::AssetError(CLASS_NAME, "mc_dialog.button_hint" + std::to_string(i));
        // The hint number doubles as the button code, so playLoop() can store the code directly as
        // the selected hint.
        addButton(hintButtons[k], i);
        main->myClickManager->setKey(hintButtons[k], i);
        // Lets a tap on the number or text count as a tap on the button itself.
        hintButtons[k]->setMouseChildren(false);
        for (auto& t : {hintNoTxts[k], hintHintTxts[k]}) {
            t->setMouseEnabled(false);
            t->setEmbedFonts(true);
        }
    }
    addCloseButton(part("button_close"), [this] { buttonFlg = BUTTON_CLOSE; });
}

void HintPop::popOpen() {
    openCommon();
    // These values stay fixed for the whole opening; adCallBack() still uses this stage number
    // when the video ends.
    stageNo = main->pro->stageSelectNo;
    hintNum = main->dataTables->getHintNum(stageNo);
    saveKanriNo = main->dataTables->getSaveKanriNo(stageNo);
    checkHintBox();
    main->adManager->closeRectan();
}

void HintPop::checkHintBox() {
    // Hides every button first, because the returns below leave the later ones untouched.
    for (int i = 1; i <= MAX_STAGE_HINT; ++i) hintButtons[size_t(i)]->setVisible(false);
    if (hintNum == 0) return;
    for (int i = 1; i <= MAX_STAGE_HINT; ++i) {
        const size_t k = size_t(i);
        auto& b = hintButtons[k];
        // Released hints stay untappable; only the locked branch enables its button again. With
        // three hints and the first released, button 1 shows its text, button 2 can be tapped and
        // button 3 is hidden.
        McUtil::disableTap(b);
        b->setVisible(false);
        hintStats[k] = main->pro->getStageHintRelease(saveKanriNo, i);
        if (i > hintNum) return;
        b->setVisible(true);
        if (hintStats[k] > 0) {
            b->gotoAndStop(HINT_RELEASED);
            hintNoTxts[k]->setText("ヒント その" + std::to_string(i));
            hintHintTxts[k]->setHtmlText(main->dataTables->getHintContent(stageNo, i));
            hintNoTxts[k]->setVisible(true);
            hintHintTxts[k]->setVisible(true);
        } else {
            // Only the first locked hint can be unlocked; the ones after it stay hidden.
            b->gotoAndStop(HINT_UNWATCHED);
            McUtil::enableTap(b, false);
            hintNoTxts[k]->setVisible(false);
            hintHintTxts[k]->setVisible(false);
            return;
        }
    }
}

bool HintPop::playLoop() {
    const int code = takeButton();
    if (!isOpen()) return false;
    if (isAnimating()) return true;
    if (kaihoPop) {
        kaihoPop->playLoop();
        if (kaihoPop->adOrderFlg > 0) {
            // The watch button stays deaf until the video's outcome, so one request at a time.
            kaihoPop->changeAdBtnEnabled(false);
            main->adManager->playRewardedAd(AD_EVENT, [this](const std::string& r) { adCallBack(r); }, presence());
        }
        // Clears the order so that it starts one video and not another in the next frame. The
        // pointer is tested again because other code has run since the first test.
        if (kaihoPop) kaihoPop->adOrderFlg = 0;
    }
    if (noAdPop) noAdPop->playLoop();
    if (code >= BUTTON_HINT1 && code <= BUTTON_HINT3) {
        if (!kaihoPop) {
            kaihoPop = std::make_shared<KaihoPop>();
            addChild(kaihoPop);
        }
        kaihoPop->popOpen();
        // Remembered until the video ends, when adCallBack() needs to know which hint to release.
        selectHintNo = code;
    } else if (code == BUTTON_CLOSE) {
        closeCommon();
    }
    return true;
}

void HintPop::adCallBack(const std::string& result) {
    // Undoes the block set when the video was requested, whatever the outcome.
    if (kaihoPop) kaihoPop->changeAdBtnEnabled(true);
    if (result == VideoAdResult::FINISHED) {
        // The release must come before checkHintBox(), which reads the saved states, and before
        // selectHintNo is reset. After hint 2 of 3 is released, its text appears and hint 3
        // becomes the tappable one.
        main->pro->releaseStageHint(stageNo, selectHintNo);
        checkHintBox();
        selectHintNo = 0;
        if (kaihoPop) kaihoPop->rewardCloseCommon();
        main->adManager->resetInterAdCondition();
    } else if (result == VideoAdResult::FAILED || result == VideoAdResult::TIMEOUT) {
        // The confirmation is closed before the notice opens. selectHintNo is not reset here; the
        // next tap on a hint overwrites it.
        if (kaihoPop) kaihoPop->closeCommon();
        if (!noAdPop) {
            noAdPop = std::make_shared<NoAdPop>();
            addChild(noAdPop);
        }
        noAdPop->popOpen();
    }
    // "canceled": the confirmation stays open, ready for another try.
}

void HintPop::remove() {
    // The inner dialogs are taken down first, and the buttons are unregistered before the arrays
    // holding them are emptied.
    if (kaihoPop) kaihoPop->remove();
    if (noAdPop) noAdPop->remove();
    kaihoPop = nullptr;
    noAdPop = nullptr;
    for (int i = 1; i <= MAX_STAGE_HINT; ++i) removeButton(hintButtons[size_t(i)]);
    hintButtons = {};
    hintNoTxts = {};
    hintHintTxts = {};
    BasePop::remove();
}
