/*
 * Looks up the skin's three named children, gives the background and the cancel button to the base
 * overlay and picks the message frame by language.
 */
#include "tessary/pop/DefaultVideoLoading.h"


DefaultVideoLoading::DefaultVideoLoading(const std::string& lang)
    : BaseVideoLoading(SYMBOL, requiredNames(), 320, 560, lang) {
    // The waiting animation runs only while shown.
    stop();
    bg = requiredChild<rt::DisplayObject>("bg");
    popBase = requiredChild<rt::MovieClip>("popBase");
    cancelButton = requiredChild<rt::DisplayObject>("cancelButton");
    setBackground(bg);
    setCancelButton(cancelButton);
    popBase->gotoAndStop(lang == "ja" ? "ja" : "en");
}
