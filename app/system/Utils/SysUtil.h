#pragma once
// The platform-service facade. Only the URL opener so far.
#include <string>

class SysUtil {
public:
    // Asks the platform to open the URL in the system browser; failures are ignored.
    static void openUrl(const std::string& url);
};
