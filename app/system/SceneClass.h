#pragma once
// A scene class as a value: its name and how to build one, so that the controller can
// register classes, compare them and build them without arguments.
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
    // The class as the log prints it: "[class Name]", or "null" for none.
    std::string printed() const { return name.empty() ? "null" : "[class " + name + "]"; }
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const SceneClass& o) const { return name == o.name; }
};
