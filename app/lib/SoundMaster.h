#pragma once
// The game's single entry to sound: creates the engine (`sm`), raises its effect cache
// to 10, registers the catalogue of effects and music tracks, and forwards every
// sound request of the game to the engine.
#include <memory>
#include <string>
#include <vector>

#include "system/MySoundManager.h"

class Main;

class SoundMaster {
public:
    // One row of the catalogue: the asset class is the name unless given.
    struct CatalogueRow {
        const char* name;
        const char* assetClass;
        int loops;
        double volume;
        constexpr CatalogueRow(const char* n, const char* a = nullptr, int l = 1,
                               double v = MySoundManager::VOLME_100)
            : name(n), assetClass(a ? a : n), loops(l), volume(v) {}
    };
    // Every row in registration order.
    static const std::vector<CatalogueRow>& effectCatalogue();
    static const std::vector<CatalogueRow>& musicCatalogue();

    // Frame labels name effects with a suffix "_1" to "_10" so that several labels in
    // one clip can sound the same effect.
    static constexpr int MAX_SOUND_DUPLICATES = 10;
    // The label without such a suffix ("SE_DOOR_OPEN_3" -> "SE_DOOR_OPEN").
    static std::string soundNameFromLabel(const std::string& label);
    // A frame label that names a sound effect: one holding "SE_".
    static bool isEffectLabel(const std::string& label) { return label.find("SE_") != std::string::npos; }
    // The effect a frame label names: the label without that suffix, or "" for a label
    // that names none.
    static std::string effectOfLabel(const std::string& label);

    // `owner` has no effect; `enableLog` switches the engine's traces on.
    explicit SoundMaster(Main* owner = nullptr, bool enableLog = false);
    virtual ~SoundMaster();
    SoundMaster(const SoundMaster&) = delete;
    SoundMaster& operator=(const SoundMaster&) = delete;

    // Sound switched off when "soundNg" reads as the integer 1, on otherwise.
    void muteSet();
    // Pushes the stored player volumes into every sound.
    void initMasterVolume();

    void playBGM(const std::string& name);
    void playFadeBGM(const std::string& name, int msec = 1000);
    void stopBGM();
    void stopFadeBGM(int msec = 1000);
    void chudanBGM(bool fromSystem = false);
    void rePlayBGM(bool fromSystem = false);
    void volOffBGM();
    void volOnBGM();
    void volOffSE();
    void volOnSE();

    void playSE(const std::string& name);
    // Plays the effect a frame label names; labels without "SE_" name no effect.
    void playSEFromLabel(const std::string& label);
    void stopSE(const std::string& name);
    void stopSEAll();
    void chudanSEAll(bool fromSystem = false);
    void rePlaySEAll(bool fromSystem = false);

    double bgmVol() const;
    void bgmVol(double v);
    double seVol() const;
    void seVol(double v);
    double masterVol();
    void masterVol(double v);

    void changeDefaultBgmVol(const std::string& name, double vol);
    double getBgmDefaultVolPer(const std::string& name) const;
    double getBgmCurrentVolPer(const std::string& name) const;
    void clearBGM(const std::string& name);
    void clearBGMAll();
    void resetBGM(const std::string& name);
    void changeDefaultSeVol(const std::string& name, double vol);
    double getSeDefaultVolPer(const std::string& name) const;
    double getSeCurrentVolPer(const std::string& name) const;
    void clearSE(const std::string& name);
    void clearSEAll();
    void resetSE(const std::string& name);

    // Asks for "BGM_MAIN_<n>", a name the catalogue does not hold.
    void nextTestBGM();

    // The engine; created before the constructor's body runs.
    std::shared_ptr<MySoundManager> sm;
    Main* main = nullptr;
    int testBGMNo = 1;
    const int TEST_MAX = 5;
};
