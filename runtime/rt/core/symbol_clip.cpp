/*
 * Resolves a library, from the thread's current runtime unless the caller passes one, then checks
 * the symbol and its paths before populating, so a failed check throws with no children placed.
 */
#include "rt/core/symbol_clip.h"

#include "rt/core/assets.h"
#include "rt/core/runtime.h"

namespace rt {

namespace {

std::string describe(const std::string& symbol, const std::string& child) {
    if (child.empty()) return "no symbol named " + symbol;
    return "symbol " + symbol + " has no child " + child;
}

AssetLibrary& currentAssets(const std::string& symbol) {
    Runtime* rt = Runtime::current();
    // Without a runtime on this thread, the error reads like a missing symbol.
    if (!rt) throw AssetError(symbol, {});
    return rt->assets();
}

}  // namespace

// The base is initialised first, so the message is built before the strings are moved from.
AssetError::AssetError(std::string symbol, std::string child)
    : std::runtime_error(describe(symbol, child)), symbol_(std::move(symbol)), child_(std::move(child)) {}

SymbolClip::SymbolClip(const std::string& symbol, const std::vector<std::string>& requiredNames)
    : SymbolClip(currentAssets(symbol), symbol, requiredNames) {}

SymbolClip::SymbolClip(AssetLibrary& assets, const std::string& symbol, const std::vector<std::string>& requiredNames)
    : symbol_(symbol) {
    setName(symbol);
    if (!assets.hasSymbol(symbol)) throw AssetError(symbol, {});
    // The first path not placed throws, so later ones go unreported.
    for (const auto& path : requiredNames)
        if (!assets.placesPath(symbol, path)) throw AssetError(symbol, path);
    assets.populate(*this, symbol);
}

}  // namespace rt
