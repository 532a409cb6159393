#pragma once
// The named base object on a drawn clip: its display name is its log name.
#include "rt/core/movie_clip.h"
#include "tessary/core/BaseClass.h"

class BaseClipClass : public rt::MovieClip, public NamedLogging {
public:
    explicit BaseClipClass(const std::string& name, bool enableDebugLog = false, IFLoggerPtr logger_ = nullptr)
        : NamedLogging(enableDebugLog, std::move(logger_)) {
        setName(name);
    }

protected:
    std::string logName() const override { return rt::MovieClip::name(); }
};
