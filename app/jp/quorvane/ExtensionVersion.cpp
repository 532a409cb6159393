/*
 * Logs the failed version lookup with a stack trace and returns the fixed text "ERROR", without
 * searching for anything first.
 */
#include "jp/quorvane/ExtensionVersion.h"

#include "rt/sys/log.h"

namespace quorvane {

std::string extensionVersion(const std::string& prefix, const std::string& extensionId) {
    rt::consoleLine(prefix + "<ERROR> getExtensionVersion() @ Error: the extension directory of " + extensionId +
                    " is not found");
    rt::consoleStackTrace();
    return "ERROR";
}

}  // namespace quorvane
