#pragma once
// What the three scenes share: a display container bound to its drawn symbol, with
// its own per-frame loop, and the common parts of the scene interface.
#include <string>

#include "rt/core/movie_clip.h"
#include "system/IFScene.h"

class SceneBase : public rt::MovieClip, public IFScene {
public:
    explicit SceneBase(const std::string& symbol);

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
