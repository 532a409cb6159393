#pragma once
// Base addresses of the game's servers. They are settings, not code: the game
// fills this from its settings file or command line, and network code asks for
// resolve("save", "upload") instead of building URLs itself. The game talks
// HTTPS by default; a base address that says http:// stays plain http, since
// schemes are never rewritten.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

class EndpointConfig {
public:
    // Only http:// and https:// base URLs (scheme in any case) with a non-empty
    // name are accepted; false and no change otherwise. Setting a name again replaces it.
    bool set(std::string name, std::string baseUrl);
    // "name=https://host/base", the form used on command lines and settings lines.
    bool assign(std::string_view entry);
    bool has(std::string_view name) const { return bases_.find(name) != bases_.end(); }
    std::optional<std::string> base(std::string_view name) const;
    // The base URL joined to path with exactly one '/' between them; a path that is
    // empty or starts with '?' is appended as is. nullopt for an unknown name.
    std::optional<std::string> resolve(std::string_view name, std::string_view path) const;

private:
    std::map<std::string, std::string, std::less<>> bases_;
};

}  // namespace rt
