#pragma once
// The settings of the desktop simulations of the platform's services: tracking, consent
// and push states and whether sharing works. Read once from the JSON file that the
// ZARVIK5_SIMULATION setting names (docs/simulation.md); without it the defaults below
// stand, under which nothing needs asking and the opt-in chain completes by itself.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

struct SimulationSettings {
    // Tracking permission: "authorized", "not_determined", "denied" or "restricted",
    // and what the player answers when asked.
    std::string tracking = "authorized";
    std::string trackingAnswer = "authorized";
    // Consent status: "not_required", "required", "obtained" or "unknown", the status once
    // the form was dismissed, and whether advertisements may be requested.
    std::string consent = "not_required";
    std::string consentAfterForm = "obtained";
    bool canRequestAds = true;
    // Push notifications: "unsupported", "not_determined", "authorized" or "denied", the
    // player's answer, and the token a registration hands out.
    std::string push = "unsupported";
    std::string pushAnswer = "authorized";
    std::string pushToken = "sim-push-token-1";
    // Sharing writes the text and the picture to shareOutput (empty: "shares" in the
    // storage folder); off, the share sheet is unsupported.
    bool share = true;
    std::string shareOutput;
    // Whether the photo-sharing app Instagram is installed (asked on iOS only).
    bool instagram = false;
    // Local notifications: "authorized", "denied" (supported, without the permission) or
    // "unsupported".
    std::string notifications = "authorized";

    static const SimulationSettings& current();
    // Replaces the current settings (tests); nullopt reads the setting's file again.
    static void setCurrent(std::optional<SimulationSettings> settings);
    // Reads a file; unknown members and values that are not allowed are reported in errors
    // and leave the default.
    static SimulationSettings load(const std::filesystem::path& file, std::vector<std::string>& errors);

    // What the platform remembers across launches, as a phone does: the answers given
    // to the tracking and push questions and the consent status after the form, kept in
    // "simulation-state.json" in the storage folder. `fallback` when nothing was kept.
    static std::string remembered(const std::string& key, const std::string& fallback);
    static void remember(const std::string& key, const std::string& value);
    // The same for structured state (the reserved local notifications); null when none.
    static nlohmann::json rememberedValue(const std::string& key);
    static void rememberValue(const std::string& key, const nlohmann::json& value);
};
