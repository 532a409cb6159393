#include "Main.h"

#include "rt/core/runtime.h"
#include "rt/headless/script.h"

Main* Main::instance_ = nullptr;

Main::Main() { setName("Main"); }

Main::~Main() {
    if (instance_ == this) instance_ = nullptr;
}

std::shared_ptr<Main> Main::create(uint64_t seed) {
    if (instance_) return instance_->selfAs<Main>();
    std::shared_ptr<Main> m(new Main());
    instance_ = m.get();
    m->start(seed);
    return m;
}

Main* Main::getInstance() { return instance_; }

void Main::start(uint64_t) {
    if (auto* rt = rt::Runtime::current()) fps = int(rt->stage().frameRate());
}

void Main::defineScriptCommands(rt::ScriptPlayer&) {}
