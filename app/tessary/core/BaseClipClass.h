#pragma once
// The named base object on a drawn clip: its display name is its log name. A class
// bound to a symbol names it and the children it requires (see rt::SymbolClip).
#include <string>
#include <vector>

#include "rt/core/symbol_clip.h"
#include "tessary/core/BaseClass.h"

class BaseClipClass : public rt::SymbolClip, public NamedLogging {
public:
    // A clip the class draws itself, bound to no symbol.
    explicit BaseClipClass(const std::string& name, bool enableDebugLog = false, IFLoggerPtr logger_ = nullptr)
        : NamedLogging(enableDebugLog, std::move(logger_)) {
        setName(name);
    }
    // A clip filled from `symbol`, which must hold `requiredNames`.
    BaseClipClass(const std::string& name, const std::string& symbol, const std::vector<std::string>& requiredNames,
                  bool enableDebugLog = false, IFLoggerPtr logger_ = nullptr)
        : rt::SymbolClip(symbol, requiredNames), NamedLogging(enableDebugLog, std::move(logger_)) {
        setName(name);
    }

protected:
    std::string logName() const override { return rt::MovieClip::name(); }
};
