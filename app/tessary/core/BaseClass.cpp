#include "tessary/core/BaseClass.h"

#include "tessary/core/Log.h"

// A debug line is written as an info line and goes to the logger's info, never its debug.
void NamedLogging::logDebug(const std::string& text) {
    if (!isEnabledDebugLog) return;
    Log::logInfo(logName(), text);
    if (logger) logger->info(text, logName());
}

void NamedLogging::logInfo(const std::string& text) {
    Log::logInfo(logName(), text);
    if (logger) logger->info(text, logName());
}

void NamedLogging::logWarning(const std::string& text) {
    Log::logWarning(logName(), text);
    if (logger) logger->warning(text, logName());
}

void NamedLogging::logError(const std::string& text) {
    Log::logError(logName(), text);
    if (logger) logger->error(text, logName());
}
