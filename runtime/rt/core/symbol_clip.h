#pragma once
// A clip bound to a symbol: the class names its symbol and the children its code
// looks up; constructing it fills it from the symbol and checks those names first,
// so a missing symbol or child fails at once with an error naming both, never as a
// null dereference later.
#include <stdexcept>
#include <string>
#include <vector>

#include "rt/core/movie_clip.h"

namespace rt {

class AssetLibrary;

// A symbol, or a child a class requires of it, is missing from the assets.
class AssetError : public std::runtime_error {
public:
    // `child` is empty when the symbol itself is missing.
    AssetError(std::string symbol, std::string child);
    const std::string& symbol() const { return symbol_; }
    const std::string& child() const { return child_; }

private:
    std::string symbol_, child_;
};

class SymbolClip : public MovieClip {
public:
    // Fills the clip from `symbol` in the current runtime's asset library. Each
    // required name is a dotted path ("mc_dialog.button_yes") that the symbol must
    // place on at least one frame.
    explicit SymbolClip(const std::string& symbol, const std::vector<std::string>& requiredNames = {});
    SymbolClip(AssetLibrary& assets, const std::string& symbol, const std::vector<std::string>& requiredNames = {});

    // Empty for a clip left unbound.
    const std::string& symbol() const { return symbol_; }

protected:
    // An unbound clip, for bases shared by bound classes and classes that draw
    // themselves in code.
    SymbolClip() = default;

    // The child at the dotted path (present on the current frame) as a T; throws
    // AssetError when it is missing or of another kind.
    template <class T>
    std::shared_ptr<T> requiredChild(const std::string& path) const {
        auto c = std::dynamic_pointer_cast<T>(findByPath(path));
        if (!c) throw AssetError(symbol_.empty() ? name() : symbol_, path);
        return c;
    }

private:
    std::string symbol_;
};

}  // namespace rt
