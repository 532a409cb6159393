/*
 * Looks up the header's drawn children once, fills them from the stage tables and passes button
 * presses on to the scene's callbacks. A child that was not found is skipped. init has to follow
 * the choice of the stage, because it reads stageSelectNo only when called.
 */
#include "src/game/GameHeader.h"

#include "Main.h"
#include "Tables.h"
#include "lib/ButtonManager.h"
#include "lib/Pro.h"
#include "rt/core/runtime.h"
#include "rt/core/text_field.h"

GameHeader::GameHeader() : rt::SymbolClip(CLASS_NAME, requiredNames()) {
    stageNoTxt_ = child<rt::TextField>("txt_stageNo");
    titleTxt_ = child<rt::TextField>("txt_title");
    buttonSetting_ = child<rt::DisplayObjectContainer>("button_setting");
    buttonMenu_ = child<rt::DisplayObjectContainer>("button_menu");
    cardRow_ = child<rt::DisplayObjectContainer>("mc_cardAcquisitionInfo");
}

void GameHeader::init() {
    Main* m = Main::getInstance();
    const int stageNo = m->pro->stageSelectNo;
    // The lift is relative to the present position, so a second call to init would raise the
    // header again.
    setY(y() - m->pro->deviceLengthCorrectionY());
    for (auto* field : {stageNoTxt_.get(), titleTxt_.get()}) {
        if (!field) continue;
        field->setEmbedFonts(true);
        field->setMouseEnabled(false);
    }
    if (stageNoTxt_) stageNoTxt_->setText(std::to_string(stageNo));
    if (titleTxt_) {
        // With left auto-sizing the box grows to the right to fit the title, so the drawn width
        // does not matter.
        titleTxt_->setFieldWidth(1);
        titleTxt_->setAutoSize(rt::TextField::AutoSize::Left);
        titleTxt_->setText(m->dataTables->getStageName(stageNo));
    }
    // A stage without cards shows no card row.
    if (cardRow_ && m->dataTables->getStickerNum(stageNo) <= 0) cardRow_->setVisible(false);
}

void GameHeader::wire(const std::shared_ptr<rt::DisplayObjectContainer>& button, std::function<void()> callback) {
    if (!button) return;
    auto& buttons = *Main::getInstance()->buttonManager;
    buttons.addEventListenerDownUp(button, [cb = std::move(callback)](rt::MouseEvent&) { cb(); }, 0.9);
    buttons.changeSoundEfect(button, "");
}

void GameHeader::setSettingEvent(std::function<void()> callback) { wire(buttonSetting_, std::move(callback)); }
void GameHeader::setMenuEvent(std::function<void()> callback) { wire(buttonMenu_, std::move(callback)); }

// Only the references are dropped here; the getters return null afterwards.
void GameHeader::remove() {
    stageNoTxt_.reset();
    titleTxt_.reset();
    buttonSetting_.reset();
    buttonMenu_.reset();
    cardRow_.reset();
}
