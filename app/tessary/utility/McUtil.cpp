/*
 * Walks display trees to start or stop playback, and sets the pointer switches of single
 * containers. The whole-tree play and stop share one walk; the stop-with-children recursion is
 * separate and follows clips only.
 */
#include "tessary/utility/McUtil.h"

#include <vector>

namespace {

// Children are copied before the walk: a goto can run frame scripts that change them.
template <class Fn>
void walkContainers(rt::DisplayObjectContainer& container, Fn& onClip) {
    if (auto* clip = dynamic_cast<rt::MovieClip*>(&container)) onClip(*clip);
    std::vector<rt::DisplayObjectPtr> children = container.children();
    for (const auto& child : children) {
        // Plain containers are entered too, so a clip nested below one is still reached.
        if (auto* c = dynamic_cast<rt::DisplayObjectContainer*>(child.get())) walkContainers(*c, onClip);
    }
}

}  // namespace

void McUtil::enableTap(rt::DisplayObjectContainer* container, bool withChildren) {
    if (!container) return;
    container->setMouseEnabled(true);
    if (withChildren) container->setMouseChildren(true);
}

void McUtil::disableTap(rt::DisplayObjectContainer* container, bool withChildren) {
    if (!container) return;
    container->setMouseEnabled(false);
    if (withChildren) container->setMouseChildren(false);
}

void McUtil::playAllMovieClips(rt::DisplayObjectContainer& container) {
    auto play = [](rt::MovieClip& mc) { mc.play(); };
    walkContainers(container, play);
}

void McUtil::stopAllMovieClips(rt::DisplayObjectContainer& container) {
    auto stop = [](rt::MovieClip& mc) { mc.stop(); };
    walkContainers(container, stop);
}

void McUtil::stopAllMovieClipsWithChildren(rt::MovieClip* clip, bool gotoFirstFrame) {
    if (!clip) return;
    clip->stop();
    std::vector<rt::DisplayObjectPtr> children = clip->children();
    for (const auto& child : children) {
        auto* mc = dynamic_cast<rt::MovieClip*>(child.get());
        // A child that is no clip ends its branch, whatever lies below it.
        if (!mc) continue;
        if (gotoFirstFrame)
            mc->gotoAndStop(1);
        else
            mc->stop();
        // Passing false keeps the rewind to direct children. The child's own list is read after
        // its goto, so the walk sees what frame 1 holds.
        stopAllMovieClipsWithChildren(mc, false);
    }
}

void McUtil::removeChildDontRevive(rt::MovieClip& clip) {
    // Must come before removeChildren, because the walk finds the descendants through the clip's
    // child list.
    stopAllMovieClipsWithChildren(&clip);
    clip.setVisible(false);
    clip.removeChildren();
}

rt::Point McUtil::globalPoint(const rt::DisplayObject& object) { return object.localToGlobal({0, 0}); }
