#include "tessary/pop/DefaultVideoLoading.h"

#include <stdexcept>

#include "rt/core/runtime.h"

namespace {
template <class T>
std::shared_ptr<T> required(const rt::DisplayObjectContainer& parent, const std::string& name) {
    auto c = parent.child<T>(name);
    if (!c) throw std::logic_error("DefaultVideoLoading: the drawn clip has no \"" + name + "\"");
    return c;
}
}  // namespace

DefaultVideoLoading::DefaultVideoLoading(const std::string& lang) : BaseVideoLoading(320, 560, lang) {
    if (auto* rt = rt::Runtime::current()) rt->assets().populate(*this, "DefaultVideoLoading");
    // The waiting animation runs only while shown.
    stop();
    bg = required<rt::DisplayObject>(*this, "bg");
    popBase = required<rt::MovieClip>(*this, "popBase");
    cancelButton = required<rt::DisplayObject>(*this, "cancelButton");
    setBackground(bg);
    setCancelButton(cancelButton);
    popBase->gotoAndStop(lang == "ja" ? "ja" : "en");
}
