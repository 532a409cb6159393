#include "headless/GameRelaunch.h"

#include "Main.h"
#include "lib/Pro.h"
#include "rt/core/runtime.h"
#include "system/DataIkouPop.h"
#include "system/MainShori.h"
#include "system/MyAnalytics.h"
#include "system/SaveData/BaseSaveStore.h"
#include "system/SaveData/MySqlLite.h"

namespace GameRelaunch {

std::optional<std::string> end(rt::Runtime& runtime) {
    Main* old = Main::getInstance();
    if (!old) return std::string("no game is running");
    // What an exit writes, without ending the process.
    if (old->pro) old->pro->play_loop();
    if (old->mainShori && old->mainShori->analytics) old->mainShori->analytics->saveQueue();
    if (old->so) old->so->flush();
    // Nothing pending runs again: queued calls hold objects of the old game and
    // handlers that reach into it.
    runtime.endPendingWork();
    std::shared_ptr<Main> keep = old->selfAs<Main>();
    if (keep->parent()) keep->parent()->removeChild(keep.get());
    DataIkouPop::releaseInstance();
    keep.reset();
    MySqlLite::releaseAll();
    // Whatever the old game's destruction armed or started goes too.
    runtime.endPendingWork();
    if (Main::getInstance()) return std::string("the old game is still referenced");
    return std::nullopt;
}

void start(rt::Runtime& runtime) { runtime.stage().addChild(Main::create()); }

}  // namespace GameRelaunch
