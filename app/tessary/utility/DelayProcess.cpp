/*
 * Creates single waits and links them into chains in which each later wait owns the one before it.
 */
#include "tessary/utility/DelayProcess.h"

#include "tessary/utility/Random.h"

// Ids start at 1, which leaves 0 free for newProcess to mean that nothing is waiting.
DelayProcess::DelayProcess(uint32_t waitingFrame, Callback callback)
    : id(Random::rangeUint(1, 4294967295u)), wait(waitingFrame == 0 ? 1 : waitingFrame), func(std::move(callback)) {}

std::shared_ptr<DelayProcess> DelayProcess::chain(uint32_t waitingFrame, Callback callback) {
    auto p = std::make_shared<DelayProcess>(waitingFrame, std::move(callback));
    next = p;
    // shared_from_this needs this wait to be held by a shared_ptr already.
    p->prev = shared_from_this();
    return p;
}
