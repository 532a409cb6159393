/*
 * Builds host addresses from environment settings, read afresh on each call, with the domain held
 * by Main as the fallback.
 */
#include "system/Ad/MakerUrl.h"

#include <cstdlib>

#include "Main.h"

namespace {
std::string base() {
    const char* b = std::getenv("ZARVIK5_API_BASE");
    // A setting that is present but blank counts as unset.
    if (b && *b) return b;
    return "https://" + Main::getInstance()->domain;
}
}  // namespace

std::string MakerUrl::api(const std::string& path) { return base() + path; }

std::string MakerUrl::web(const std::string& path) {
    const char* w = std::getenv("ZARVIK5_WEB_DOMAIN");
    return "https://" + std::string(w && *w ? w : Main::getInstance()->domain.c_str()) + path;
}

bool MakerUrl::configured() {
    const char* b = std::getenv("ZARVIK5_API_BASE");
    return (b && *b) || !Main::getInstance()->domain.empty();
}
