#pragma once
// Frame-counted waits: callbacks that run after a number of steps, one by one or as
// chains. Stepped once per frame, by its owner's playLoop call or (standalone) by a
// per-frame tick of its own.
#include <cstdint>
#include <memory>
#include <vector>

#include "rt/core/display.h"
#include "tessary/core/BaseClass.h"
#include "tessary/core/IFDisposable.h"
#include "tessary/utility/FrameTick.h"
#include "tessary/utility/DelayProcess.h"

class Delay : public BaseClass, public IFDisposable {
public:
    static constexpr const char* VERSION = "1.0.0";

    explicit Delay(bool standalone = true, bool debugLog = false);
    Delay(const Delay&) = delete;
    Delay& operator=(const Delay&) = delete;

    // waitFrame 0 runs the callback before returning and gives 0; otherwise the id.
    // Throws std::logic_error once disposed.
    uint32_t newProcess(uint32_t waitFrame, DelayProcess::Callback callback);
    // Appends the given (last) wait of a chain and every wait before it; returns their
    // ids from the given one back to the first. Throws std::logic_error once disposed.
    std::vector<uint32_t> pushProcess(const DelayProcessPtr& process);
    void removeProcesses(const std::vector<uint32_t>& ids);
    void playLoop();
    void dispose() override;

    bool isDisposed() const { return disposed_; }
    size_t processCount() const { return processes_.size(); }

private:
    void unlink(DelayProcess& p);

    std::unique_ptr<FrameTick> ticker_;
    std::vector<DelayProcessPtr> processes_;
    std::vector<size_t> removeIndexes_;
    bool stepping_ = false;
    bool disposed_ = false;
};
