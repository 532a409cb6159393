/*
 * Runs the title overlay through playLoop: tap handlers only store a button code, and the next
 * playLoop call takes it, scrolls the background and then acts on it. init registers those
 * handlers, places the edge items and picks the trophies. The start button leads to
 * startTitleEndAnim, after which playLoop still has to be called to keep the background moving.
 */
#include "src/title/TitleMC.h"

#include "Main.h"
#include "Tables.h"
#include "lib/ButtonManager.h"
#include "lib/ConstantTag.h"
#include "lib/Pro.h"
#include "src/pop/LineAtPop.h"
#include "system/MainShori.h"
#include "system/MyClickManager.h"
#include "system/MyOptIn.h"
#include "system/Utils/SysUtil.h"
#include "tessary/utility/McUtil.h"

TitleMC::TitleMC() : rt::SymbolClip(CLASS_NAME, requiredNames()) {
    haikei_ = requiredChild<rt::DisplayObject>("mc_haikei");
    titleAnim_ = requiredChild<rt::MovieClip>("anim_title");
    titleLogoMC_ = requiredChild<rt::MovieClip>("anim_title.mc_titleLogo");
    start_ = requiredChild<rt::MovieClip>("anim_start");
    compTrophy_ = requiredChild<rt::DisplayObjectContainer>("mc_compCardTrophy");
    clearTrophy_ = requiredChild<rt::DisplayObjectContainer>("mc_stageClearTrophy");
    line_ = requiredChild<rt::DisplayObjectContainer>("button_line");
    privacy_ = requiredChild<rt::DisplayObjectContainer>("button_privacyPolicy");
    // The drawn y is the point the strip returns to each time it wraps.
    haikeiBaseY = haikei_->y();
}

void TitleMC::init() {
    Main* m = Main::getInstance();
    m->myClickManager->addEventListener(start_, [this](rt::MouseEvent&) { buttonFlg_ = BUTTON_START; });
    m->buttonManager->addEventListenerDownUp(line_, [this](rt::MouseEvent&) { buttonFlg_ = BUTTON_LINE; }, 0.9);
    m->buttonManager->addEventListenerDownUp(privacy_, [this](rt::MouseEvent&) { buttonFlg_ = BUTTON_PRIVACY; }, 0.9);
    // Kept to the top and bottom edges of a taller screen.
    const double saHeight = m->pro->deviceLengthCorrectionY();
    // The shift is added to the current y, so a second init would move these items again.
    for (auto* o : {line_.get(), compTrophy_.get(), clearTrophy_.get()}) o->setY(o->y() - saHeight);
    privacy_->setY(privacy_->y() + saHeight);
    McUtil::disableTapAll({compTrophy_.get(), clearTrophy_.get(), static_cast<rt::DisplayObjectContainer*>(titleLogoMC_.get())});
    Pro& pro = *m->pro;
    const bool comp = pro.isStickerComplete();
    // The trophy needs a stage table that reaches the last stage; either of the two clear states
    // then counts.
    const bool cleared = m->dataTables->stageNum() >= ConstantTag::LAST_STAGE &&
                         (pro.isStageClearTaiki(ConstantTag::LAST_STAGE) || pro.isStageCleared(ConstantTag::LAST_STAGE));
    compTrophy_->setVisible(comp);
    clearTrophy_->setVisible(cleared);
    // The special logo frame needs both trophies; one alone leaves the logo on frame 1.
    if (comp && cleared) titleLogoMC_->gotoAndStop(TOROPHY_COMP);
    else titleLogoMC_->gotoAndStop(1);
}

void TitleMC::playLoop() {
    // Taken and cleared in one go, so a tap acts once; of several taps between two calls, the last
    // one wins.
    int code = buttonFlg_;
    buttonFlg_ = 0;
    double y = haikei_->y() - moveSpeed;
    // The overshoot is carried over to keep the scroll even: from -4095 at speed 10 the strip
    // reaches -4105, 3 past the limit of -4102, and goes on from 3 above its base instead of
    // exactly at it.
    if (y <= moveLimitY) y = haikeiBaseY + (y - moveLimitY);
    haikei_->setY(y);
    if (linePop) linePop->playLoop();
    Main* m = Main::getInstance();
    switch (code) {
        case BUTTON_START:
            Main::playSE("SE_UI_KIRIKAE");
            m->pro->enableTitleEnd();
            startTitleEndAnim();
            // Opt-in is started only when both objects exist; the title ends either way.
            if (m->mainShori && m->mainShori->optIn) m->mainShori->optIn->call();
            break;
        case BUTTON_LINE:
            // The pop-up is made at the first tap and reused later. Its own playLoop ran above, so
            // a new one gets its first step on the next call.
            if (!linePop) {
                linePop = std::make_shared<LineAtPop>();
                addChild(linePop);
            }
            linePop->popOpen();
            break;
        case BUTTON_PRIVACY:
            SysUtil::openPrivacyPolicy();
            break;
        default:
            break;
    }
}

void TitleMC::startTitleEndAnim() {
    McUtil::stopAllMovieClips(*start_);
    start_->setVisible(false);
    titleAnim_->gotoAndPlay("ANIM_START");
    for (auto* o : {line_.get(), privacy_.get(), compTrophy_.get(), clearTrophy_.get()}) o->setVisible(false);
    McUtil::disableTap(this);
    changeMoveSpeedLow();
    startFlg = 1;
}

void TitleMC::remove() {
    // The pop-up is shut down through its own remove before the children are dropped.
    if (linePop) linePop->remove();
    linePop = nullptr;
    removeChildren();
}
