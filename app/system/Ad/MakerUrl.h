#pragma once
// Addresses on the maker's app-API host: "https://" + Main.domain + path, or, when the
// setting ZARVIK5_API_BASE names a base address (tests point it at the loopback
// server, "http://127.0.0.1:PORT"), that base + path.
#include <string>

namespace MakerUrl {
std::string api(const std::string& path);
// Addresses on the maker's web host: the setting ZARVIK5_WEB_DOMAIN, else Main.domain.
std::string web(const std::string& path);
// Whether an app-API host is configured at all (without one the game runs offline).
bool configured();
}  // namespace MakerUrl
