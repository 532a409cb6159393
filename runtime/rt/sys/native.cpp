/*
 * Runs handlers registered by name on an extension and sends its status events, either at once or
 * at the registry's next poll. The registry shares ownership of extensions by id; each holds a
 * plain pointer back, cleared on removal, on replacement and when the registry is destroyed.
 * Queued statuses hold weak references, so they do not keep an extension alive.
 */
#include "rt/sys/native.h"

#include "rt/sys/log.h"

namespace rt {

NativeExtension::~NativeExtension() = default;

void NativeExtension::define(const std::string& name, Handler handler) { handlers_[name] = std::move(handler); }

nlohmann::json NativeExtension::call(const std::string& function, const nlohmann::json& args) {
    auto it = handlers_.find(function);
    // A name defined with an empty handler is treated like an unknown one: a log line and a JSON
    // null.
    if (it == handlers_.end() || !it->second) {
        logLine("[NativeExtension] " + id_ + ": no function " + function);
        return nullptr;
    }
    // A copy, so a handler may redefine or undefine itself while running.
    Handler h = it->second;
    return h(args);
}

void NativeExtension::emitStatus(const std::string& code, const std::string& level) {
    StatusEvent e(code, level);
    dispatchEvent(e);
}

void NativeExtension::emitStatusLater(const std::string& code, const std::string& level) {
    if (!registry_ || disposed_) {
        logLine("[NativeExtension] " + id_ + ": status " + code + " dropped, extension not registered");
        return;
    }
    registry_->deferred_.push_back({weak_from_this(), code, level});
}

void NativeExtension::dispose() {
    if (disposed_) return;
    // Set before remove(), so a repeated dispose() returns at once and poll() drops the statuses
    // still queued.
    disposed_ = true;
    // Keep this object alive until the registry has let go of it.
    auto self = weak_from_this().lock();
    if (registry_) registry_->remove(*this);
}

NativeRegistry::~NativeRegistry() {
    // Extensions may outlive the registry; their emitStatusLater and dispose would otherwise
    // follow a dangling pointer.
    for (auto& [id, ext] : extensions_) ext->registry_ = nullptr;
}

std::shared_ptr<NativeExtension> NativeRegistry::create(const std::string& id) {
    if (auto found = find(id)) return found;
    auto ext = std::make_shared<NativeExtension>(id);
    add(ext);
    return ext;
}

void NativeRegistry::add(std::shared_ptr<NativeExtension> extension) {
    if (!extension) return;
    auto& slot = extensions_[extension->id()];
    // A different extension under the same id is cut off, and its later calls to emitStatusLater
    // are dropped with a log line.
    if (slot && slot != extension) slot->registry_ = nullptr;
    extension->registry_ = this;
    extension->disposed_ = false;
    slot = std::move(extension);
}

std::shared_ptr<NativeExtension> NativeRegistry::find(const std::string& id) const {
    auto it = extensions_.find(id);
    return it == extensions_.end() ? nullptr : it->second;
}

void NativeRegistry::remove(NativeExtension& extension) {
    extension.registry_ = nullptr;
    auto it = extensions_.find(extension.id());
    if (it != extensions_.end() && it->second.get() == &extension) extensions_.erase(it);
}

size_t NativeRegistry::poll() {
    std::vector<Deferred> due;
    // A listener may queue further statuses; they go to the emptied list and wait for the next
    // poll.
    due.swap(deferred_);
    size_t delivered = 0;
    for (auto& d : due) {
        // The strong reference keeps the extension alive while its listeners run, even if one of
        // them disposes it.
        auto target = d.target.lock();
        auto* ext = static_cast<NativeExtension*>(target.get());
        if (!ext || ext->disposed()) continue;
        ext->emitStatus(d.code, d.level);
        ++delivered;
    }
    return delivered;
}

}  // namespace rt
