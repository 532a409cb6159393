#include "system/Utils/SysUtil.h"

#include <exception>

#include "rt/core/runtime.h"

void SysUtil::openUrl(const std::string& url) {
    auto* runtime = rt::Runtime::current();
    if (!runtime) return;
    try {
        runtime->platform().openUrl(url);
    } catch (const std::exception&) {
        // Opening a page is best effort: the game goes on whether or not it opened.
    }
}
