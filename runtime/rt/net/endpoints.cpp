/*
 * Keeps a table of named base URLs and builds request addresses from it. Entries get in through
 * set, which assign also uses after splitting its text, so the scheme check covers both routes.
 * Lookups return copies, leaving the table unchanged.
 */
#include "rt/net/endpoints.h"

#include <cctype>

namespace rt {

namespace {

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        // Only `s` is lowercased, so `prefix` must be passed in lower case.
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool EndpointConfig::set(std::string name, std::string baseUrl) {
    if (name.empty()) return false;
    // Anything but http(s) would reach curl's other protocols (file:, ftp:, ...).
    bool web = (startsWithNoCase(baseUrl, "https://") && baseUrl.size() > 8) ||
               (startsWithNoCase(baseUrl, "http://") && baseUrl.size() > 7);
    if (!web) return false;
    bases_[std::move(name)] = std::move(baseUrl);
    return true;
}

bool EndpointConfig::assign(std::string_view entry) {
    // Splits at the first '=', so the URL may contain more of them.
    size_t eq = entry.find('=');
    if (eq == std::string_view::npos) return false;
    return set(std::string(entry.substr(0, eq)), std::string(entry.substr(eq + 1)));
}

std::optional<std::string> EndpointConfig::base(std::string_view name) const {
    auto it = bases_.find(name);
    if (it == bases_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> EndpointConfig::resolve(std::string_view name, std::string_view path) const {
    auto it = bases_.find(name);
    if (it == bases_.end()) return std::nullopt;
    std::string url = it->second;
    if (path.empty() || path.front() == '?') return url + std::string(path);
    // Exactly one '/' at the join, however the setting and the caller spelled it.
    while (!url.empty() && url.back() == '/') url.pop_back();
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    url += '/';
    url += path;
    return url;
}

}  // namespace rt
