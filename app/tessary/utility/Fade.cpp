#include "tessary/utility/Fade.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

// Shortest decimal text of a real, as the debug lines print numbers.
std::string num(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

const char* word(bool fadeOut) { return fadeOut ? "フェードアウト" : "フェードイン"; }

}  // namespace

Fade::Fade(bool standalone, bool debugLog) : BaseClass("Fade", debugLog) {
    if (standalone) {
        // The tick belongs to this object, so the raw capture cannot outlive it.
        ticker_ = std::make_unique<FrameTick>([this] { playLoop(); });
    }
}

uint32_t Fade::fadeIn(const rt::DisplayObjectPtr& object, uint32_t duration, double startAlpha, double endAlpha,
                      FadeProcess::Callback callback) {
    return start(false, object, duration, startAlpha, endAlpha, std::move(callback));
}

uint32_t Fade::fadeOut(const rt::DisplayObjectPtr& object, uint32_t duration, double startAlpha, double endAlpha,
                       FadeProcess::Callback callback) {
    return start(true, object, duration, startAlpha, endAlpha, std::move(callback));
}

uint32_t Fade::start(bool isOut, const rt::DisplayObjectPtr& object, uint32_t duration, double startAlpha,
                     double endAlpha, FadeProcess::Callback callback) {
    if (disposed_ || !object) return 0;
    const std::string name = object->name();
    // A new fade of the same object ends the old one, whose pending callback runs first.
    auto it = std::find_if(fades_.begin(), fades_.end(), [&](const auto& f) { return f->obj == object; });
    if (it != fades_.end()) {
        FadeProcess* old = it->get();
        if (old->callback) {
            logDebug("[" + std::to_string(old->id) + "] " + name + " => フェード後の処理を強制実行");
            auto fn = std::move(old->callback);
            old->callback = nullptr;
            old->obj.reset();
            fn();
            if (disposed_) return 0;
        }
        old->obj.reset();
        // During a step the walk owns the list: the emptied fade is erased after it.
        if (!stepping_) {
            auto again = std::find_if(fades_.begin(), fades_.end(), [&](const auto& f) { return f.get() == old; });
            if (again != fades_.end()) fades_.erase(again);
        }
    }
    if (duration == 0) {
        logDebug("[0] " + name + " => duration が 0 なので即時完了を実行。");
        object->setAlpha(endAlpha);
        if (callback) callback();
        return 0;
    }
    auto f = std::make_unique<FadeProcess>(isOut, object, duration, startAlpha, endAlpha, std::move(callback));
    uint32_t id = f->id;
    object->setAlpha(startAlpha);
    logDebug("[" + std::to_string(id) + "] 生成 @ " + name + " => " + word(isOut));
    fades_.push_back(std::move(f));
    return id;
}

void Fade::playLoop() {
    if (disposed_ || fades_.empty() || stepping_) return;
    stepping_ = true;
    // Fades added by a callback during this step take their first step in the next one.
    const size_t end = fades_.size();
    for (loopIndex_ = 0; loopIndex_ < end; ++loopIndex_) {
        currentFade_ = fades_[loopIndex_].get();
        if (!currentFade_->obj) continue;  // ended by a new fade of its object during this step
        if (currentFade_->current >= currentFade_->duration) {
            const std::string name = isEnabledDebugLog ? currentFade_->obj->name() : std::string();
            currentFade_->obj.reset();
            if (currentFade_->callback) {
                if (isEnabledDebugLog)
                    logDebug("[" + std::to_string(currentFade_->id) + "] " + name + " => フェード後の処理を実行");
                auto fn = std::move(currentFade_->callback);
                currentFade_->callback = nullptr;
                fn();
                if (disposed_) return;
            }
            continue;
        }
        ++currentFade_->current;
        scratchU_ = double(currentFade_->current) / double(currentFade_->duration);
        double a = currentFade_->startAlpha +
                   (currentFade_->endAlpha - currentFade_->startAlpha) * scratchU_ * (2 - scratchU_);
        currentFade_->obj->setAlpha(a);
        if (isEnabledDebugLog)
            logDebug("[" + std::to_string(currentFade_->id) + "] " + currentFade_->obj->name() + " => " +
                     word(currentFade_->isFadeOut) + "(" + std::to_string(currentFade_->current) + "/" +
                     std::to_string(currentFade_->duration) + "), alpha: " + num(a) + " (" +
                     num(currentFade_->startAlpha) + " > " + num(currentFade_->endAlpha) + ")");
    }
    currentFade_ = nullptr;
    stepping_ = false;
    // Ended fades and fades whose object was taken by a new fade leave the list.
    removeIndexes_.clear();
    for (size_t i = 0; i < fades_.size(); ++i)
        if (!fades_[i]->obj) removeIndexes_.push_back(i);
    for (auto it = removeIndexes_.rbegin(); it != removeIndexes_.rend(); ++it)
        fades_.erase(fades_.begin() + std::ptrdiff_t(*it));
}

void Fade::dispose() {
    if (disposed_) return;
    logDebug("dispose()");
    disposed_ = true;
    ticker_.reset();
    fades_.clear();
    removeIndexes_.clear();
}
