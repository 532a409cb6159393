#pragma once
// The one catalogue of the classes the game builds by name: scenes, dialogs, stages
// and clips that symbols place. Each class declares
//   static constexpr const char* CLASS_NAME;       the name it is found by
//   static constexpr const char* SYMBOL;           its symbol (optional: CLASS_NAME)
//   static std::vector<std::string> requiredNames(); children its code looks up (optional)
//   static StageScene::Rules sceneRules();          a stage's taps, drops, pans, cues and
//                                                   sounds, for the scene checks (optional)
// and has one row in ClassCatalogue.cpp, e.g. `row<GameScene>(ClassKind::Scene)`.
// The rows are read once, on first use; the catalogue test builds every row and checks
// its required names against its symbol, so a new class needs no test code for that.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/movie_clip.h"
#include "src/stage/base/StageSceneRules.h"

namespace rt {
class AssetLibrary;
}

enum class ClassKind { Scene, Pop, Stage, Clip };

struct CatalogueEntry {
    std::string name;
    std::string symbol;
    ClassKind kind;
    std::vector<std::string> requiredNames;
    StageScene::Rules sceneRules;
    std::function<rt::MovieClipPtr()> make;
};

template <class T>
CatalogueEntry row(ClassKind kind) {
    CatalogueEntry e;
    e.name = T::CLASS_NAME;
    if constexpr (requires { T::SYMBOL; }) e.symbol = T::SYMBOL;
    else e.symbol = T::CLASS_NAME;
    if constexpr (requires { T::requiredNames(); })
        for (const auto& n : T::requiredNames()) e.requiredNames.push_back(n);
    if constexpr (requires { T::sceneRules(); }) e.sceneRules = T::sceneRules();
    e.kind = kind;
    e.make = [] { return std::static_pointer_cast<rt::MovieClip>(std::make_shared<T>()); };
    return e;
}

class ClassCatalogue {
public:
    static ClassCatalogue& get();

    // The row of that name, or nullptr. Rows stay where they are until the next add().
    const CatalogueEntry* find(const std::string& name) const;
    // The rows of one kind, in catalogue order.
    std::vector<const CatalogueEntry*> ofKind(ClassKind kind) const;
    const std::vector<CatalogueEntry>& entries() const { return entries_; }

    // A new instance of the named class as T, or nullptr when the name is unknown or
    // names a class that is not a T. A missing symbol or child throws rt::AssetError.
    template <class T>
    std::shared_ptr<T> create(const std::string& name) const {
        const CatalogueEntry* e = find(name);
        if (!e) return nullptr;
        return std::dynamic_pointer_cast<T>(e->make());
    }

    // Makes the asset library build the Clip rows wherever a symbol places them.
    void registerClips(rt::AssetLibrary& assets) const;

    // Adds a row after the game's own (tests and tools with classes of their own).
    // A name already present is replaced.
    void add(CatalogueEntry entry);

private:
    ClassCatalogue();
    std::vector<CatalogueEntry> entries_;
};
