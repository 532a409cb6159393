/*
 * Supplies the desktop simulations with two kinds of data: settings that current() loads on first
 * use, and remembered values that change as the app runs. Settings come from a JSON file named by
 * an environment variable, with defaults for whatever is absent or wrong. Remembered values live
 * in one JSON object in the runtime's storage folder, which is read again for each access and
 * rewritten whole for each change. Without a runtime nothing is remembered, and lookups give the
 * fallback or null.
 */
#include "system/Simulation/SimulationSettings.h"

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "rt/core/runtime.h"
#include "tessary/core/Log.h"

namespace {

// An empty slot means not loaded yet, which current() tests for. Being local to the function, it
// is built on first use and does not depend on the order of static initialisation.
std::optional<SimulationSettings>& slot() {
    static std::optional<SimulationSettings> s;
    return s;
}

// out is written only for an allowed text, so any other input leaves the default. A "push" of
// "maybe" adds one error and leaves push as it was.
void readChoice(const nlohmann::json& j, const char* key, std::initializer_list<const char*> allowed, std::string& out,
                std::vector<std::string>& errors) {
    if (!j.contains(key)) return;
    if (!j[key].is_string()) {
        errors.push_back(std::string(key) + " is not a text");
        return;
    }
    std::string v = j[key].get<std::string>();
    for (const char* a : allowed) {
        if (v == a) {
            out = v;
            return;
        }
    }
    errors.push_back(std::string(key) + ": \"" + v + "\" is not allowed");
}

void readBool(const nlohmann::json& j, const char* key, bool& out, std::vector<std::string>& errors) {
    if (!j.contains(key)) return;
    if (!j[key].is_boolean()) errors.push_back(std::string(key) + " is not true or false");
    else out = j[key].get<bool>();
}

void readText(const nlohmann::json& j, const char* key, std::string& out, std::vector<std::string>& errors) {
    if (!j.contains(key)) return;
    if (!j[key].is_string()) errors.push_back(std::string(key) + " is not a text");
    else out = j[key].get<std::string>();
}

}  // namespace

// Problems are collected in errors and not thrown: an unreadable file gives all defaults, while
// one bad entry costs only itself.
SimulationSettings SimulationSettings::load(const std::filesystem::path& file, std::vector<std::string>& errors) {
    SimulationSettings s;
    std::ifstream in(file);
    if (!in) {
        errors.push_back("cannot read " + file.string());
        return s;
    }
    // The false turns exceptions off; broken JSON comes back as a discarded value, tested next.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        errors.push_back(file.string() + " is not a JSON object");
        return s;
    }
    const std::initializer_list<const char*> tracking = {"authorized", "not_determined", "denied", "restricted"};
    const std::initializer_list<const char*> consent = {"not_required", "required", "obtained", "unknown"};
    readChoice(j, "tracking", tracking, s.tracking, errors);
    readChoice(j, "trackingAnswer", tracking, s.trackingAnswer, errors);
    readChoice(j, "consent", consent, s.consent, errors);
    readChoice(j, "consentAfterForm", consent, s.consentAfterForm, errors);
    readBool(j, "canRequestAds", s.canRequestAds, errors);
    readChoice(j, "push", {"unsupported", "not_determined", "authorized", "denied"}, s.push, errors);
    readChoice(j, "pushAnswer", {"authorized", "denied"}, s.pushAnswer, errors);
    readText(j, "pushToken", s.pushToken, errors);
    readBool(j, "share", s.share, errors);
    readText(j, "shareOutput", s.shareOutput, errors);
    readBool(j, "instagram", s.instagram, errors);
    readChoice(j, "notifications", {"authorized", "denied", "unsupported"}, s.notifications, errors);
    for (const auto& [key, value] : j.items()) {
        // A new setting must be listed here as well as read above, or its key is reported as
        // unknown. The check catches misspellings such as "pushtoken", which would otherwise pass
        // unnoticed.
        static const char* known[] = {"tracking", "trackingAnswer", "consent",   "consentAfterForm", "canRequestAds",
                                      "push",     "pushAnswer",     "pushToken", "share",            "shareOutput",
                                      "instagram", "notifications"};
        bool found = false;
        for (const char* k : known) found = found || key == k;
        if (!found) errors.push_back("unknown setting " + key);
    }
    return s;
}

// The environment is looked at only while the slot is empty, so later changes to the variable or
// the file have no effect until setCurrent() empties it.
const SimulationSettings& SimulationSettings::current() {
    auto& s = slot();
    if (!s) {
        s = SimulationSettings{};
        // A variable that is set but empty counts as unset, leaving the defaults.
        if (const char* file = std::getenv("ZARVIK5_SIMULATION"); file && *file) {
            std::vector<std::string> errors;
            s = load(file, errors);
            for (const auto& e : errors) Log::logWarning("SimulationSettings", e);
            Log::logInfo("SimulationSettings", std::string("シミュレーション設定: ") + file);
        }
    }
    return *s;
}

namespace {

// An empty path stands for having no runtime; readState() and rememberValue() both test for it.
std::filesystem::path statePath() {
    rt::Runtime* runtime = rt::Runtime::current();
    return runtime ? runtime->files().storageDir() / "simulation-state.json" : std::filesystem::path();
}

nlohmann::json readState() {
    std::filesystem::path p = statePath();
    if (p.empty()) return nlohmann::json::object();
    std::ifstream in(p);
    nlohmann::json j = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json::object();
    // Damaged content, or JSON that is not an object, reads as an empty object, so callers can
    // look up keys without checking. The next rememberValue() then replaces such a file.
    return j.is_object() ? j : nlohmann::json::object();
}

}  // namespace

// A value of another type gives the fallback, just as a missing one does.
std::string SimulationSettings::remembered(const std::string& key, const std::string& fallback) {
    nlohmann::json v = rememberedValue(key);
    return v.is_string() ? v.get<std::string>() : fallback;
}

void SimulationSettings::remember(const std::string& key, const std::string& value) {
    rememberValue(key, value);
}

// A missing key gives JSON null, which the callers' type tests turn into their own defaults.
nlohmann::json SimulationSettings::rememberedValue(const std::string& key) {
    nlohmann::json j = readState();
    return j.contains(key) ? j[key] : nlohmann::json();
}

void SimulationSettings::rememberValue(const std::string& key, const nlohmann::json& value) {
    std::filesystem::path p = statePath();
    if (p.empty()) return;
    // The whole object is read first so that the other keys survive the rewrite.
    nlohmann::json j = readState();
    j[key] = value;
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream(p) << j.dump(2) << "\n";
}

// Passing nullopt makes the next current() load again; it also destroys the old settings, so
// references taken from current() must not be kept across it.
void SimulationSettings::setCurrent(std::optional<SimulationSettings> settings) { slot() = std::move(settings); }
