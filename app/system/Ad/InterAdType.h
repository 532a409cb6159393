/*
 * String constants for labelling an interstitial's kind; the struct holds no state or logic.
 */
#pragma once
// The kinds of interstitial advertisement.
struct InterAdType {
    static constexpr const char* HOUCHI = "Houchi";
    static constexpr const char* CHUDAN = "Chudan";
    static constexpr const char* SCENE_CHANGE = "SceneChange";
    static constexpr const char* ANY = "Any";
};
