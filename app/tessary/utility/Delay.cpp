#include "tessary/utility/Delay.h"

#include <algorithm>
#include <stdexcept>
#include <string>

Delay::Delay(bool standalone, bool debugLog) : BaseClass("Delay", debugLog) {
    if (standalone) {
        // The tick belongs to this object, so the raw capture cannot outlive it.
        ticker_ = std::make_unique<FrameTick>([this] { playLoop(); });
    }
}

uint32_t Delay::newProcess(uint32_t waitFrame, DelayProcess::Callback callback) {
    if (disposed_) throw std::logic_error("newProcess() @ おそらく DelayProvider はすでに dispose されている。");
    if (waitFrame == 0) {
        if (callback) callback();
        return 0;
    }
    auto p = std::make_shared<DelayProcess>(waitFrame, std::move(callback));
    processes_.push_back(p);
    logDebug("[" + std::to_string(p->id) + "] 生成 @ newProcess()");
    return p->id;
}

std::vector<uint32_t> Delay::pushProcess(const DelayProcessPtr& process) {
    if (disposed_) throw std::logic_error("pushProcess() @ おそらく DelayProvider はすでに dispose されている。");
    std::vector<uint32_t> ids;
    for (DelayProcessPtr p = process; p; p = p->prev) {
        processes_.push_back(p);
        ids.push_back(p->id);
        logDebug("[" + std::to_string(p->id) + "] 生成 pushProcess()");
    }
    return ids;
}

// A removed wait releases its successor, and its predecessor no longer releases it.
void Delay::unlink(DelayProcess& p) {
    if (auto n = p.next.lock()) n->prev.reset();
    p.next.reset();
    if (p.prev) {
        if (p.prev->next.lock().get() == &p) p.prev->next.reset();
        p.prev.reset();
    }
}

void Delay::removeProcesses(const std::vector<uint32_t>& ids) {
    if (disposed_) return;
    for (uint32_t id : ids) {
        // A wait of 0 has fired or was removed during this step and only awaits erasing.
        auto it = std::find_if(processes_.begin(), processes_.end(),
                               [&](const DelayProcessPtr& p) { return p->id == id && p->wait > 0; });
        if (it == processes_.end()) continue;
        logDebug("[" + std::to_string(id) + "] 削除 @ removeProcesses()");
        unlink(**it);
        if (stepping_) {
            // The walk is running over the list: mark it, erase it after the walk.
            (*it)->wait = 0;
            (*it)->func = nullptr;
        } else {
            processes_.erase(it);
        }
    }
}

void Delay::playLoop() {
    if (disposed_ || processes_.empty() || stepping_) return;
    stepping_ = true;
    // Waits added by a callback during this step are first counted in the next one.
    const size_t end = processes_.size();
    for (size_t i = 0; i < end; ++i) {
        DelayProcess* p = processes_[i].get();
        if (p->wait == 0 || p->prev) continue;
        // The debug texts are built only when asked for: a step allocates nothing.
        if (--p->wait > 0) {
            if (isEnabledDebugLog) logDebug("[" + std::to_string(p->id) + "] 待機中: @" + std::to_string(p->wait));
            continue;
        }
        if (isEnabledDebugLog) logDebug("[" + std::to_string(p->id) + "] 処理実行");
        DelayProcessPtr keep = processes_[i];
        auto fn = std::move(p->func);
        p->func = nullptr;
        if (fn) fn();
        if (disposed_) return;
        if (auto n = p->next.lock()) {
            if (isEnabledDebugLog) logDebug("[" + std::to_string(p->id) + "] 次の処理 => " + std::to_string(n->id));
            n->prev.reset();
        }
        p->next.reset();
    }
    stepping_ = false;
    // Fired and removed waits (wait 0) leave the list; the index list is reused.
    removeIndexes_.clear();
    for (size_t i = 0; i < processes_.size(); ++i)
        if (processes_[i]->wait == 0) removeIndexes_.push_back(i);
    for (auto it = removeIndexes_.rbegin(); it != removeIndexes_.rend(); ++it)
        processes_.erase(processes_.begin() + std::ptrdiff_t(*it));
}

void Delay::dispose() {
    if (disposed_) return;
    logDebug("dispose()");
    disposed_ = true;
    ticker_.reset();
    processes_.clear();
    removeIndexes_.clear();
}
