#pragma once
// The scene interface. Every scene is a display container built without arguments;
// the scene controller puts it on Main and calls these operations.
class IFScene {
public:
    virtual ~IFScene() = default;
    // Once, on the tick on which the cover starts to open over the new scene.
    virtual void _start() = 0;
    // When a change away from it is requested, while still visible under the cover.
    virtual void _remove() = 0;
    // On the covered tick, just before it leaves Main's children.
    virtual void _delete() = 0;
    // Pushed to waiting, and back.
    virtual void _taiki() = 0;
    virtual void _fukki() = 0;
    // The application is suspended while this scene is started, and resumed.
    virtual void _chudan() = 0;
    virtual void _active() = 0;
};
