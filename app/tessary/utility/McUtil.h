#pragma once
// Taps and playback over trees of drawn clips.
//
// The tap switches and the stop-with-children walk take pointers because a null
// object is a normal "nothing to do" for them; the whole-tree play and stop and the
// other operations need an object and take references.
#include <concepts>
#include <initializer_list>
#include <memory>

#include "rt/core/display.h"
#include "rt/core/movie_clip.h"

class McUtil {
public:
    static constexpr const char* VERSION = "1.1.0";

    // The container takes pointer events itself; withChildren also lets them reach its
    // children, otherwise the children's switch is left as it is. Null: nothing.
    static void enableTap(rt::DisplayObjectContainer* container, bool withChildren = true);
    // The container takes no pointer events itself; withChildren also keeps them from
    // its children, otherwise the children's switch is left as it is. Null: nothing.
    static void disableTap(rt::DisplayObjectContainer* container, bool withChildren = true);

    template <class T>
        requires std::derived_from<T, rt::DisplayObjectContainer>
    static void enableTap(const std::shared_ptr<T>& container, bool withChildren = true) {
        enableTap(static_cast<rt::DisplayObjectContainer*>(container.get()), withChildren);
    }
    template <class T>
        requires std::derived_from<T, rt::DisplayObjectContainer>
    static void disableTap(const std::shared_ptr<T>& container, bool withChildren = true) {
        disableTap(static_cast<rt::DisplayObjectContainer*>(container.get()), withChildren);
    }

    // enableTap / disableTap on every element; null elements are skipped.
    static void enableTapAll(std::initializer_list<rt::DisplayObjectContainer*> list, bool withChildren = true) {
        for (auto* c : list) enableTap(c, withChildren);
    }
    static void disableTapAll(std::initializer_list<rt::DisplayObjectContainer*> list, bool withChildren = true) {
        for (auto* c : list) disableTap(c, withChildren);
    }
    template <class Range>
    static void enableTapAll(const Range& list, bool withChildren = true) {
        for (const auto& c : list) enableTap(c, withChildren);
    }
    template <class Range>
    static void disableTapAll(const Range& list, bool withChildren = true) {
        for (const auto& c : list) disableTap(c, withChildren);
    }

    // Plays (stops) the container when it is a clip, then every container among its
    // children, depth first, a parent before its children, in child order.
    static void playAllMovieClips(rt::DisplayObjectContainer& container);
    static void stopAllMovieClips(rt::DisplayObjectContainer& container);

    // Stops the clip and every clip below it, descending only through clips. With
    // gotoFirstFrame the clip's direct clip children are first sent to frame 1.
    // Null: nothing.
    static void stopAllMovieClipsWithChildren(rt::MovieClip* clip, bool gotoFirstFrame = false);
    template <class T>
        requires std::derived_from<T, rt::MovieClip>
    static void stopAllMovieClipsWithChildren(const std::shared_ptr<T>& clip, bool gotoFirstFrame = false) {
        stopAllMovieClipsWithChildren(static_cast<rt::MovieClip*>(clip.get()), gotoFirstFrame);
    }

    // Stops the clip's tree, hides the clip and removes all its children.
    static void removeChildDontRevive(rt::MovieClip& clip);

    // The object's local origin in stage coordinates.
    static rt::Point globalPoint(const rt::DisplayObject& object);
};
