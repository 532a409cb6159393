#pragma once
// A scene class as a value: its name and how to build one, so that the controller can
// register classes, compare them and build them without arguments. The game's scenes
// come from the class catalogue (named); of<T>() serves classes outside it (tests).
#include <functional>
#include <memory>
#include <string>

#include "system/IFScene.h"

struct SceneClass {
    std::string name;
    std::function<std::shared_ptr<IFScene>()> factory;

    template <class T>
    static SceneClass of() {
        return {T::CLASS_NAME, [] { return std::static_pointer_cast<IFScene>(std::make_shared<T>()); }};
    }
    // The Scene row of that name in the class catalogue, or an empty class.
    static SceneClass named(const std::string& name);
    // The class as the log prints it: "[class Name]", or "null" for none.
    std::string printed() const { return name.empty() ? "null" : "[class " + name + "]"; }
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const SceneClass& o) const { return name == o.name; }
};
