#pragma once
// A static entry to sound. The game uses only regist(), once at start-up, to switch
// sound on or off from the stored "soundNg"; the rest needs regist() to have run.
#include <string>

class Main;

class SoundDG {
public:
    static SoundDG* _instance;  // never set
    static Main* main;

    static void regist();
    static void setLoopFade(const std::string& name, int msec = 1000);
    static void addBGM(const std::string& name, const std::string& soundClass, double startTime, int loops,
                       double vol = 0.3, bool sugu = false);
    static void addSE(const std::string& name, const std::string& soundClass, double startTime, int loops,
                      double vol = 0.8, bool sugu = false);
    static void playSE(const std::string& name);
    static void playBGM(const std::string& name);
    static void stopSE(const std::string& name);
    static void stopBGM();
    static void playFadeBGM(const std::string& name);
    static void stopFadeBGM();
};
