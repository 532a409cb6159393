#pragma once
// One wait of a Delay: a callback that runs after a number of steps, possibly chained
// behind another wait that must fire first.
#include <cstdint>
#include <functional>
#include <memory>

class DelayProcess : public std::enable_shared_from_this<DelayProcess> {
public:
    using Callback = std::function<void()>;

    // A waitingFrame of 0 still waits one step.
    DelayProcess(uint32_t waitingFrame, Callback callback);

    // Builds a new wait released when this one fires and returns it, so that calls
    // can be strung together; the last one returned is the chain's last wait.
    // Chaining again behind the same wait replaces its successor.
    std::shared_ptr<DelayProcess> chain(uint32_t waitingFrame, Callback callback);

    uint32_t id;
    uint32_t wait;
    Callback func;
    // The predecessor is owned, so that a chain is kept alive by its last wait; the
    // successor link is weak, which keeps the chain free of cycles.
    std::shared_ptr<DelayProcess> prev;
    std::weak_ptr<DelayProcess> next;
};

using DelayProcessPtr = std::shared_ptr<DelayProcess>;
