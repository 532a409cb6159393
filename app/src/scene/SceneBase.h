#pragma once
// What the scenes share: a display container bound to its drawn symbol, with its
// own per-frame loop, and the common parts of the scene interface.
#include <string>
#include <vector>

#include "rt/core/symbol_clip.h"
#include "system/IFScene.h"

class SceneBase : public rt::SymbolClip, public IFScene {
public:
    explicit SceneBase(const std::string& symbol, const std::vector<std::string>& requiredNames = {});

    void _remove() override;
    void _delete() override;
    void _taiki() override;
    void _fukki() override { registerLoop(); }
    void _chudan() override { unregisterLoop(); }
    void _active() override { registerLoop(); }

protected:
    virtual void play_loop() = 0;
    void registerLoop();
    void unregisterLoop();
    bool loopRegistered() const { return loop_ != 0; }

private:
    rt::ListenerId loop_ = 0;
};
