#pragma once
// A named object with a log name, an active flag, an optional logger and a debug switch.
#include <string>

#include "tessary/core/IFLogger.h"

// The log operations shared by BaseClass and BaseClipClass; `logName()` is the
// writer's name at the time of each line.
class NamedLogging {
public:
    virtual ~NamedLogging() = default;

    bool isActive = true;
    bool isEnabledDebugLog = false;
    IFLoggerPtr logger;

    virtual void exit() { logDebug("exit()"); }
    virtual void onActivate() {
        logDebug("onActivate()");
        isActive = true;
    }
    virtual void onDeactivate() {
        logDebug("onDeactivate()");
        isActive = false;
    }
    virtual void setLogger(IFLoggerPtr l) { logger = std::move(l); }
    virtual void setDebugLogEnabled() { isEnabledDebugLog = true; }
    virtual void setDebugLogDisabled() { isEnabledDebugLog = false; }

protected:
    NamedLogging(bool enableDebugLog, IFLoggerPtr l) : isEnabledDebugLog(enableDebugLog), logger(std::move(l)) {}
    virtual std::string logName() const = 0;

    virtual void logDebug(const std::string& text);
    virtual void logInfo(const std::string& text);
    virtual void logWarning(const std::string& text);
    virtual void logError(const std::string& text);
};

class BaseClass : public NamedLogging {
public:
    explicit BaseClass(std::string name_, bool enableDebugLog = false, IFLoggerPtr logger_ = nullptr)
        : NamedLogging(enableDebugLog, std::move(logger_)), name(std::move(name_)) {}

    std::string name;

protected:
    std::string logName() const override { return name; }
};
