/*
 * Gives a scene its per-frame play_loop and the shared steps for shutting it down. The id in loop_
 * ties registering and unregistering together, with 0 meaning no loop. _remove silences input, ads
 * and animation, while _delete empties the display tree.
 */
#include "src/scene/SceneBase.h"

#include "Main.h"
#include "lib/ButtonManager.h"
#include "lib/McInBmpDisposer.h"
#include "lib/SoundMaster.h"
#include "system/AdManager.h"
#include "system/MyClickManager.h"
#include "tessary/utility/McUtil.h"

SceneBase::SceneBase(const std::string& symbol, const std::vector<std::string>& requiredNames)
    : rt::SymbolClip(symbol, requiredNames) {}

void SceneBase::registerLoop() {
    // A set id is not enough, since the listener may already be gone; checking both keeps
    // play_loop from running twice a frame.
    if (loop_ && isListening(loop_)) return;
    loop_ = addEventListener(rt::ev::ENTER_FRAME, [this](rt::Event&) { play_loop(); });
}

void SceneBase::unregisterLoop() {
    removeEventListener(loop_);
    loop_ = 0;
}

void SceneBase::_remove() {
    unregisterLoop();
    Main* m = Main::getInstance();
    // Also reached by the restart after a long absence, which holds for a root that
    // lacks a manager.
    if (m->buttonManager) m->buttonManager->removeEventListenerAll();
    if (m->myClickManager) m->myClickManager->removeEventListenerAll(this);
    if (m->adManager) m->adManager->closeAllAdsAndJisha();
    McUtil::stopAllMovieClips(*this);
}

void SceneBase::_delete() {
    Main* m = Main::getInstance();
    // Runs before removeChildren(), while the children are still attached to the scene handed
    // over.
    m->mcInBmpDisposer->deleteDisplayObject(this, false);
    removeChildren();
}

void SceneBase::_taiki() {
    unregisterLoop();
    Main* m = Main::getInstance();
    m->adManager->closeAllAdsAndJisha();
    m->soundMaster->stopBGM();
}
