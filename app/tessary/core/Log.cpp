/*
 * Formats each line with its writer's name and a severity mark, then passes it to the runtime's
 * log; information lines carry no mark.
 */
#include "tessary/core/Log.h"

#include "rt/sys/log.h"

void Log::logInfo(const std::string& className, const std::string& text) {
    rt::logLine("[" + className + "] " + text);
}

void Log::logWarning(const std::string& className, const std::string& text) {
    rt::logLine("[" + className + "] <WARNING> " + text);
}

void Log::logError(const std::string& className, const std::string& text) {
    rt::logLine("[" + className + "] <ERROR> " + text);
}
