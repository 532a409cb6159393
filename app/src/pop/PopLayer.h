#pragma once
// How an owner steps the dialogs it holds as its children: as the player sees them. A
// dialog is raised above the owner's other children whenever it opens, and each frame
// the dialogs are stepped from the topmost down until one of them is open: that one
// holds the frame and the ones beneath it wait. So the dialog on top, the one that takes
// the taps, is always the one stepped, whichever opened over which (the back key's
// question over a notice or over the share dialog), and when it closes the dialog
// beneath goes on as before.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "src/pop/BasePop.h"

namespace PopLayer {

// Puts an opening dialog above the other children of its owner.
inline void raise(BasePop& pop) {
    if (auto* owner = pop.parent()) owner->setChildIndex(&pop, owner->numChildren() - 1);
}

// One frame of the owner's dialogs (null ones not made yet): each one from the top
// down gets its playLoop until one is open. Returns the dialog that holds, or null.
// A dialog not in the owner's tree comes last.
template <class... Pops>
BasePop* stepTopmost(const std::shared_ptr<Pops>&... pops) {
    struct Entry {
        BasePop* pop;
        std::function<void()> step;
        int depth;
    };
    std::vector<Entry> entries;
    auto add = [&entries](auto* pop) {
        if (!pop) return;
        const int depth = pop->parent() ? pop->parent()->getChildIndex(pop) : -1;
        entries.push_back({pop, [pop] { pop->playLoop(); }, depth});
    };
    (add(pops.get()), ...);
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.depth > b.depth; });
    for (auto& e : entries) {
        e.step();
        if (e.pop->isOpen()) return e.pop;
    }
    return nullptr;
}

}  // namespace PopLayer
