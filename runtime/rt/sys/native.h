#pragma once
// Stand-ins for native extensions. An extension is a named set of functions that game
// code calls with JSON arguments, plus status events it reports back. Simulated
// services define the functions; like real SDKs they may answer later, which
// emitStatusLater models: the event is delivered by the registry's next poll().
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rt/sys/event.h"

namespace rt {

class NativeRegistry;

class NativeExtension : public EventDispatcher {
public:
    using Handler = std::function<nlohmann::json(const nlohmann::json& args)>;

    explicit NativeExtension(std::string id) : id_(std::move(id)) {}
    ~NativeExtension() override;

    const std::string& id() const { return id_; }

    // Replaces any handler of the same name.
    void define(const std::string& name, Handler handler);
    void undefine(const std::string& name) { handlers_.erase(name); }
    bool defines(const std::string& name) const { return handlers_.count(name) != 0; }

    // Runs the named handler; an undefined function is logged and answers null.
    nlohmann::json call(const std::string& function, const nlohmann::json& args = nlohmann::json::array());

    // Dispatches a StatusEvent now.
    void emitStatus(const std::string& code, const std::string& level);
    // Queues a StatusEvent for the registry's next poll(). Without a registry (or once
    // disposed) the event is dropped and logged.
    void emitStatusLater(const std::string& code, const std::string& level);

    // Leaves the registry: no more deferred events are delivered to this extension.
    void dispose();
    bool disposed() const { return disposed_; }

private:
    friend class NativeRegistry;
    std::string id_;
    std::map<std::string, Handler> handlers_;
    NativeRegistry* registry_ = nullptr;
    bool disposed_ = false;
};

class NativeRegistry {
public:
    NativeRegistry() = default;
    ~NativeRegistry();
    NativeRegistry(const NativeRegistry&) = delete;
    NativeRegistry& operator=(const NativeRegistry&) = delete;

    // The extension registered under `id`, created empty when there is none: a
    // simulated service and the game code that uses it both reach the same object.
    std::shared_ptr<NativeExtension> create(const std::string& id);
    // Registers an extension built elsewhere (a subclass); replaces one of the same id.
    void add(std::shared_ptr<NativeExtension> extension);
    std::shared_ptr<NativeExtension> find(const std::string& id) const;

    // Delivers, in the order they were queued, the deferred status events queued
    // before this call; events queued meanwhile wait for the next poll.
    // Returns how many were delivered.
    size_t poll();
    size_t pendingEvents() const { return deferred_.size(); }

private:
    friend class NativeExtension;
    struct Deferred {
        std::weak_ptr<EventDispatcher> target;
        std::string code;
        std::string level;
    };
    void remove(NativeExtension& extension);
    std::map<std::string, std::shared_ptr<NativeExtension>> extensions_;
    std::vector<Deferred> deferred_;
};

}  // namespace rt
