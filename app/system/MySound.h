#pragma once
// One registered sound: its asset class, start offset, plays in a row, registered
// volume, its playback channel, its fade and its optional volume envelope. Created and
// driven only by MySoundManager.
//
// Repetitions are the engine's own: the platform is always asked for a single play,
// and the sound is started again when that play completes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rt/sound/engine.h"
#include "rt/sys/event.h"

class MySoundManager;

class MySound {
public:
    static constexpr int FADE_NONE = 0;
    static constexpr int FADE_OUT = 1;
    static constexpr int FADE_IN = 2;
    static constexpr int VOL_SIGNIFICANT_DIGIT = 1000;

    // `owner` and `sugu` have no effect; loops below 1 become 1.
    MySound(MySoundManager* owner, std::string soundClass, double startTime, int loops, double defVol, bool sugu,
            std::string name);
    ~MySound();
    MySound(const MySound&) = delete;
    MySound& operator=(const MySound&) = delete;

    // ---- playback ----
    void _play(int msec = 0);
    void _stop();
    void _stop_fade(int msec, std::function<void()> completion);
    void _chudan();
    void _rePlay();
    // One step of the fade or the envelope, when the channel entered a new 100 ms step.
    void sound_loop();

    // ---- volume ----
    void mute(bool on);
    void volumeEnable() { volumeOffFlg = 0; }
    void volumeDisable() { volumeOffFlg = 1; }
    // The push of the category volume.
    void changeMasterVol(double categoryVol);
    void changeDefaultVol(double vol) { _defVol = vol; }
    void changeSoundTranVol(double vol) { _soundTran = vol; }
    // The envelope value at the current step (-1 where the step has none).
    double getCurrentVolumeArr() const;
    // Full stop when there is an instance, then no length and no envelope.
    void soundDelete();

    // ---- envelope ----
    void _start_vol(double vol);
    void _end_vol(double vol);
    void _insert_vol(double msec, double vol);
    void _reset_vol();

    void traceEnable() { _isTrace = true; }
    void traceDisable() { _isTrace = false; }

    // ---- read-only state ----
    const std::string& soundName() const { return _soundName; }
    const std::string& soundClass() const { return SoundClass; }
    int soundLen() const { return _soundLen; }
    const std::shared_ptr<rt::SoundChannel>& soundChannel() const { return _soundChannel; }
    double currentVol() const { return _currentVol; }
    double defVol() const { return _defVol; }
    double lastPlayTime() const { return _lastPlayTime; }
    bool isTraceEnabled() const { return _isTrace; }
    bool isPlay() const { return playFlg > 0; }
    bool isVolumeOff() const { return volumeOffFlg > 0; }
    bool isChudan() const { return chudanFlg > 0; }
    bool isName() const { return namiFlg > 0; }
    bool isLoop() const { return loopFlg > 0; }
    bool isFade() const { return fadeFlg > 0; }
    bool isMuted() const { return _isMuted; }
    // The silent setting while muted, the remembered one otherwise.
    double soundTran() const { return _isMuted ? mutedSoundTran : _soundTran; }
    void soundTran(double v) { _soundTran = v; }

    // Exposed for inspection by the manager and tests; only this class writes them.
    int currentPos = 0;
    int chudan_position = -1;
    int loops = 1;
    int loop_cnt = 0;
    int fadeFlg = FADE_NONE;
    double fadeVol = 0;
    int fadeLen = 0;
    int fadeCnt = 0;
    double masterVol = 1;
    double startTime = 0;
    std::vector<double> fadeArray;
    std::vector<double> volumeArr;
    std::vector<int> posArr;

private:
    void createInstance();
    void dropChannel(bool stopIt);
    void onComplete();
    // The remembered setting becomes v; the channel gets it, or silence while muted.
    void setPlaybackVolume(double v);
    void buildFadeTable();
    double fadeEntry(int i) const;
    void fadeStep();
    void setPoint(int step, double vol);
    void rebuildEnvelope();

    std::string SoundClass;
    std::shared_ptr<rt::Sound> sound;
    std::shared_ptr<rt::SoundChannel> _soundChannel;
    rt::ListenerId completeListener_ = 0;
    double _soundTran = 0;
    std::string _soundName;
    int _soundLen = 0;
    double _defVol = 0;
    double _currentVol = 0;
    bool _isMuted = false;
    int playFlg = 0;
    int volumeOffFlg = 0;
    int rePlayFlg = 0;
    int namiFlg = 0;
    double _lastPlayTime = 0;
    int chudanFlg = 0;
    int loopFlg = 0;
    std::function<void()> fadeCompletionCallback;
    bool _isTrace = false;
    static constexpr double mutedSoundTran = 0;
};
