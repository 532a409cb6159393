/*
 * Chooses one of two drawn notices from the number of missing cards, then runs a dialog with a
 * single button. The choice and the number are made in the constructor, so reopening the same
 * object does not update them.
 */
#include "src/pop/ClearPop.h"

#include "Main.h"
#include "lib/Pro.h"
#include "rt/core/text_field.h"
#include "system/AdManager.h"

ClearPop::ClearPop() : BasePop(SYMBOL, requiredNames()) {
    const int nokori = main->pro->getStickerNokori();
    auto form1 = part("clearPop1"), form2 = part("clearPop2");
    // With 3 cards missing, form 1 shows "3"; with 0 or a negative count, form 2 appears and no
    // number is written.
    const bool owned100 = nokori <= 0;
    if (form1) form1->setVisible(!owned100);
    if (form2) form2->setVisible(owned100);
    if (!owned100)
        if (auto t = part<rt::TextField>("clearPop1.nokoriText")) t->setText(std::to_string(nokori));
    auto shown = owned100 ? form2 : form1;
    // Only the visible form's button is wired up as the close button.
    addCloseButton(shown ? shown->child<rt::DisplayObjectContainer>("okBtn") : nullptr,
                   [this] { buttonFlg = BUTTON_CLOSE; });
}

void ClearPop::popOpen() {
    openCommon();
    Main::playSE("SE_BUTTON");
    main->adManager->closeRectan();
}

bool ClearPop::playLoop() {
    int code = takeButton();
    if (!isOpen()) return false;
    if (isAnimating()) return true;
    if (code == BUTTON_CLOSE) closeCommon();
    return true;
}
