#pragma once
// The sound engine: plays effects and music by name, keeps one current music track
// and a bounded cache of recently started effects, combines each sound's registered
// volume with the player's music or effect volume, fades music in 100 ms steps of
// the playing position, holds suspension and mute per source (game and system), and
// saves the two player volumes Main::fps frames after the last change.
//
// Operations marked S are refused, silently, while Main::chudanFlg is 1. Every lookup
// by name ignores an unregistered name.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/display.h"
#include "system/MySound.h"

class Main;

class MySoundManager {
public:
    static constexpr double VOLME_0 = 0.0;
    static constexpr double VOLME_10 = 0.1;
    static constexpr double VOLME_20 = 0.2;
    static constexpr double VOLME_30 = 0.3;
    static constexpr double VOLME_40 = 0.4;
    static constexpr double VOLME_50 = 0.5;
    static constexpr double VOLME_60 = 0.6;
    static constexpr double VOLME_70 = 0.7;
    static constexpr double VOLME_80 = 0.8;
    static constexpr double VOLME_90 = 0.9;
    static constexpr double VOLME_100 = 1.0;
    static constexpr double VOLME_110 = 1.1;
    static constexpr double VOLME_120 = 1.2;
    static constexpr double VOLME_130 = 1.3;
    static constexpr double VOLME_140 = 1.4;
    static constexpr double VOLME_150 = 1.5;
    static constexpr double VOLME_160 = 1.6;
    static constexpr double VOLME_170 = 1.7;
    static constexpr double VOLME_180 = 1.8;
    static constexpr double VOLME_190 = 1.9;
    static constexpr double VOLME_200 = 2.0;
    static constexpr double VOLME_210 = 2.1;
    static constexpr double VOLME_220 = 2.2;
    static constexpr double VOLME_230 = 2.3;
    static constexpr double VOLME_240 = 2.4;
    static constexpr double VOLME_250 = 2.5;

    // Starts the private tick, writes the volume keys on the first run and reads the
    // two player volumes from the save store.
    MySoundManager();
    ~MySoundManager();
    MySoundManager(const MySoundManager&) = delete;
    MySoundManager& operator=(const MySoundManager&) = delete;

    // ---- registration ----
    void addSE(const std::string& name, const std::string& soundClass, double startTime, int loops, double vol,
               bool sugu = false);
    void addBGM(const std::string& name, const std::string& soundClass, double startTime, int loops, double vol,
                bool sugu = false);

    // ---- music ----
    void playBGM(const std::string& name);                  // S
    void playFadeBGM(const std::string& name, int msec);    // S
    void stopBGM();                                         // S
    void stopFadeBGM(int msec);                             // S

    // ---- effects ----
    void playSE(const std::string& name);  // S
    void stopSE(const std::string& name);  // S
    void stopSEAll();                      // S
    // S. Full stop of every sound that is not playing; such effects leave the cache.
    void no_play_del_all();

    // ---- suspension, mute, sound off ----
    void chudanBGM(bool fromSystem = false);
    void rePlayBGM(bool fromSystem = false);
    void chudanSEAll(bool fromSystem = false);
    void rePlaySEAll(bool fromSystem = false);
    void mute(bool fromSystem = false);
    void unMute(bool fromSystem = false);
    void volOffBGM();  // S
    void volOnBGM();   // S
    void volOffSE();   // S
    void volOnSE();    // S

    // ---- player volumes ----
    double bgmVol() const { return _bgmVol; }
    void bgmVol(double v);
    double seVol() const { return _seVol; }
    void seVol(double v);
    // Reading first evens out differing category volumes to their mean.
    double masterVol();
    void masterVol(double v);
    void changeMasterVol();
    void changeBgmVol();
    void changeSeVol();

    int cacheSEMax() const { return _cacheSEMax; }
    void cacheSEMax(int n) { _cacheSEMax = n; }

    // ---- envelopes ----
    void setLoopFedeBGM(const std::string& name, int msec = 1000);  // S
    void startVolBGM(const std::string& name, double vol);
    void endVolBGM(const std::string& name, double vol);
    void startVolSE(const std::string& name, double vol);
    void endVolSE(const std::string& name, double vol);
    void insertVolBGM(const std::string& name, double msec, double vol);
    void insertVolSE(const std::string& name, double msec, double vol);
    void resetBGM(const std::string& name);
    void resetSE(const std::string& name);

    // ---- clearing and registered volumes ----
    void clearBGM(const std::string& name);
    void clearSE(const std::string& name);
    void clearBGMAll();
    void clearSEAll();
    void changeDefaultBgmVol(const std::string& name, double vol);
    void changeDefaultSeVol(const std::string& name, double vol);
    double getBgmDefaultVolPer(const std::string& name) const;
    double getSeDefaultVolPer(const std::string& name) const;
    double getBgmCurrentVolPer(const std::string& name) const;
    double getSeCurrentVolPer(const std::string& name) const;

    bool isMuted() const { return _isMuted || _isMutedFromSystem; }
    bool isMutedFromSystem() const { return _isMutedFromSystem; }

    void traceEnable();
    void traceDisable();
    bool isTraceEnabled() const { return _isTrace; }

    // ---- inspection ----
    const std::string& currentBGMName() const { return currentBGM; }
    MySound* findSE(const std::string& name) const;
    MySound* findBGM(const std::string& name) const;
    // Names in the effect cache.
    std::vector<std::string> cachedSE() const;
    // Registration order of each map (the maps themselves have no defined order).
    const std::vector<std::string>& seNames() const { return seOrder_; }
    const std::vector<std::string>& bgmNames() const { return bgmOrder_; }
    bool isDelayedSaveArmed() const { return soDelayFlg != 0; }
    int delayedSaveMax() const { return soDelayMax; }

    Main* main = nullptr;

private:
    using SoundMap = std::map<std::string, std::unique_ptr<MySound>>;

    bool suspended() const;
    void tick();
    void startBGM(const std::string& name, int msec);
    void add(SoundMap& map, std::vector<std::string>& order, const std::string& name, const std::string& soundClass,
             double startTime, int loops, double vol, bool sugu);
    void chudanAll(SoundMap& map, bool effects);
    void volOff(SoundMap& map);
    void volOn(SoundMap& map);
    void clearOne(MySound& s, bool effect);
    double clampedHundredths(double v) const;
    void armDelayedSave(const std::string& key, double v);

    double _bgmVol = 1;
    double _seVol = 1;
    std::string currentBGM;
    int _cacheSEMax = 5;
    bool _isChudanBGM = false;
    bool _isChudanBGMFromSystem = false;
    bool _isChudanSE = false;
    bool _isChudanSEFromSystem = false;
    bool _isMuted = false;
    bool _isMutedFromSystem = false;
    int soDelayFlg = 0;
    int soDelayCnt = 0;
    int soDelayMax = 24;
    bool _isTrace = false;

    std::shared_ptr<rt::Sprite> ticker_;
    rt::ListenerId tickListener_ = 0;

    SoundMap mySoundSEArr;
    SoundMap mySoundBGMArr;
    std::vector<std::string> seOrder_;
    std::vector<std::string> bgmOrder_;
    // The effect cache, in order of entry: among effects started at the same time the
    // earliest entered is evicted first.
    std::vector<MySound*> cacheSEArray;
};
