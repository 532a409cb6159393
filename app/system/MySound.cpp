/*
 * Plays one sound on a single platform channel and moves its volume in 100 ms steps along a fade
 * or an envelope. _play opens the channel and onComplete starts it again until the plays are used
 * up, while sound_loop compares the channel position with currentPos and applies the next volume.
 * _soundTran remembers the volume meant for the channel, so muting can send silence without losing
 * it. _stop releases channel and instance and runs a waiting fade completion; the next _play
 * creates the instance again.
 */
#include "system/MySound.h"

#include <algorithm>
#include <cmath>

#include "common/MyUtil.h"
#include "rt/core/runtime.h"
#include "rt/sound/engine.h"
#include "rt/sound/sound.h"

namespace {

// The 100 ms step a channel position falls in, rounded up.
int stepOf(double positionMs) { return static_cast<int>(std::ceil(positionMs / 100.0)); }

}  // namespace

MySound::MySound(MySoundManager*, std::string soundClass, double startTime_, int loops_, double defVol, bool,
                 std::string name)
    : startTime(startTime_),
      SoundClass(std::move(soundClass)),
      _soundName(std::move(name)),
      _defVol(defVol),
      _currentVol(defVol) {
    loops = loops_ < 1 ? 1 : loops_;
}

// The completion listener captures this, so it has to be removed before the object goes.
MySound::~MySound() { dropChannel(true); }

void MySound::createInstance() {
    auto* rt = rt::Runtime::current();
    sound = rt ? rt->assets().createSound(SoundClass) : nullptr;
    int64_t len = sound ? sound->lengthMs() : 0;
    // Whole 100 ms steps left after the start offset: 2550 ms with a startTime of 50 gives 25, and
    // the table gets 26 entries, step 0 included. Without an instance the result can fall below
    // zero, which the clamp catches before it is used as a size.
    _soundLen = static_cast<int>((static_cast<double>(len) - startTime) / 100.0);
    if (_soundLen < 0) _soundLen = 0;
    // An envelope set earlier is kept, because _stop releases the instance and the next start
    // comes through here again.
    if (!namiFlg) volumeArr.assign(static_cast<size_t>(_soundLen) + 1, -1.0);
}

void MySound::dropChannel(bool stopIt) {
    if (!_soundChannel) return;
    if (completeListener_) _soundChannel->removeEventListener(completeListener_);
    completeListener_ = 0;
    if (stopIt) _soundChannel->stop();
    _soundChannel.reset();
}

void MySound::_play(int msec) {
    if (!sound) createInstance();
    // The platform's stop only: plays counted, the fade and the suspended mark stay.
    dropChannel(true);

    double v;
    if (volumeOffFlg) {
        v = 0;
    } else {
        if (!rePlayFlg) currentPos = 0;
        // An envelope takes precedence over a fade-in; msec is then ignored.
        if (namiFlg) {
            v = getCurrentVolumeArr() * masterVol;
        } else if (msec > 0) {
            fadeFlg = FADE_IN;
            fadeCnt = 0;
            fadeVol = _currentVol;
            fadeLen = msec / 100;
            buildFadeTable();
            v = 0;
        } else if (fadeFlg != FADE_NONE) {
            // A fade-in still under way after a suspend or a repeat continues at its old fadeCnt;
            // _stop leaves the count and the table alone.
            v = fadeEntry(fadeCnt);
        } else {
            v = _currentVol;
        }
    }
    _soundTran = v;

    auto* rt = rt::Runtime::current();
    if (!rt) return;
    double from = rePlayFlg ? static_cast<double>(chudan_position) : startTime;
    auto channel = rt->sound().play(sound, from, 0, _isMuted ? mutedSoundTran : _soundTran);
    if (!channel) return;  // no channel: no completion will come (the caller's flags stay)
    _soundChannel = channel;
    completeListener_ = channel->addEventListener(rt::ev::SOUND_COMPLETE, [this](rt::Event&) { onComplete(); });
    playFlg = 1;
    rePlayFlg = 0;
    _lastPlayTime = static_cast<double>(MyUtil::nowEpochMs());
}

void MySound::onComplete() {
    ++loop_cnt;
    // With loops 3 and loop_cnt starting at 0, the first two completions start the sound again and
    // the third ends it.
    if (loop_cnt >= loops) {
        dropChannel(false);
        playFlg = 0;
        return;
    }
    _play(0);
}

void MySound::_stop() {
    playFlg = 0;
    chudanFlg = 0;
    loop_cnt = 0;
    fadeFlg = FADE_NONE;
    if (_soundChannel) {
        // Read before the channel is dropped, since _rePlay starts from this position.
        chudan_position = static_cast<int>(std::trunc(_soundChannel->position()));
        dropChannel(true);
    }
    sound.reset();
    if (fadeCompletionCallback) {
        // Moved out first, so the callback finds the member empty and the sound already stopped.
        auto cb = std::move(fadeCompletionCallback);
        fadeCompletionCallback = nullptr;
        cb();
    }
}

void MySound::_stop_fade(int msec, std::function<void()> completion) {
    fadeCompletionCallback = std::move(completion);
    if (!_soundChannel) {
        _stop();
        return;
    }
    fadeFlg = FADE_OUT;
    fadeCnt = 0;
    fadeVol = _soundChannel->volume();
    fadeLen = msec / 100;
    buildFadeTable();
}

void MySound::_chudan() {
    if (!playFlg) return;
    int kind = fadeFlg;
    _stop();
    // A fade-out met by a suspend ends here: its completion has run and the track is
    // no longer current, so keeping the kind would only revive the old fade-out on
    // the track's next start.
    if (kind == FADE_OUT) return;
    chudanFlg = 1;
    fadeFlg = kind;
}

void MySound::_rePlay() {
    if (!chudanFlg) return;
    chudanFlg = 0;
    if (chudan_position >= 0) rePlayFlg = 1;
    _play(0);
}

void MySound::setPlaybackVolume(double v) {
    _soundTran = v;
    if (_soundChannel) _soundChannel->setVolume(_isMuted ? mutedSoundTran : v);
}

// Entry 0 is the level the fade starts from, so a fade shorter than one step (no
// further entries) holds that level until its first step.
double MySound::fadeEntry(int i) const {
    if (fadeArray.empty()) return 0;
    i = std::clamp(i, 0, static_cast<int>(fadeArray.size()) - 1);
    return fadeArray[static_cast<size_t>(i)];
}

void MySound::buildFadeTable() {
    fadeArray.assign(static_cast<size_t>(std::max(fadeLen, 0)) + 1, 0.0);
    // With fadeVol 0.8 and fadeLen 4 a fade-in holds 0, 0.2, 0.4, 0.6, 0.8 and a fade-out the
    // reverse. Entry 0 is set directly, so a fadeLen of 0 does not divide by zero.
    for (int i = 0; i <= fadeLen; ++i) {
        double v;
        if (fadeFlg == FADE_IN)
            v = i == 0 ? 0.0 : std::min(fadeVol / fadeLen * i, fadeVol);
        else
            v = i == 0 ? fadeVol : std::max(fadeVol - fadeVol / fadeLen * i, 0.0);
        fadeArray[static_cast<size_t>(i)] = v;
    }
}

void MySound::fadeStep() {
    // Counts calls, not elapsed time: when the position jumps from step 3 to step 5 between two
    // calls, the fade still advances by one entry.
    ++fadeCnt;
    if (fadeFlg == FADE_IN) {
        if (fadeCnt >= fadeLen) {
            fadeFlg = FADE_NONE;
            setPlaybackVolume(fadeVol);
        } else {
            setPlaybackVolume(fadeEntry(fadeCnt));
        }
    } else if (fadeFlg == FADE_OUT) {
        if (fadeCnt >= fadeLen)
            _stop();
        else
            setPlaybackVolume(fadeEntry(fadeCnt));
    }
}

void MySound::sound_loop() {
    if (!_soundChannel) return;
    int step = stepOf(_soundChannel->position());
    if (step == currentPos) return;
    if (volumeOffFlg) {
        if (_soundChannel->volume() == 0) return;
        _soundTran = 0;
        _soundChannel->setVolume(_soundTran);
        return;
    }
    currentPos = step;
    if (fadeFlg != FADE_NONE) {
        fadeStep();
        return;
    }
    double v = getCurrentVolumeArr() * masterVol;
    if (_soundChannel->volume() == v) return;
    setPlaybackVolume(v);
}

void MySound::mute(bool on) {
    _isMuted = on;
    if (_soundChannel) _soundChannel->setVolume(on ? mutedSoundTran : _soundTran);
}

void MySound::changeMasterVol(double categoryVol) {
    masterVol = categoryVol;
    // Cut to thousandths: 0.555 at a category volume of 0.5 gives 0.2775, stored as 0.277.
    _currentVol = std::trunc(_defVol * masterVol * VOL_SIGNIFICANT_DIGIT) / VOL_SIGNIFICANT_DIGIT;
    if (fadeFlg != FADE_NONE) {
        // fadeCnt stays, so a running fade goes on from the same step in a table built for the new
        // level.
        fadeVol = _currentVol;
        buildFadeTable();
        if (!_isMuted && !volumeOffFlg) setPlaybackVolume(fadeEntry(fadeCnt));
    } else if (namiFlg) {
        // The next envelope step uses the new value.
    } else if (playFlg && !_isMuted && !volumeOffFlg) {
        setPlaybackVolume(_currentVol);
    }
}

double MySound::getCurrentVolumeArr() const {
    if (volumeArr.empty()) return -1;
    int i = std::clamp(currentPos, 0, static_cast<int>(volumeArr.size()) - 1);
    return volumeArr[static_cast<size_t>(i)];
}

void MySound::soundDelete() {
    if (sound) _stop();
    _soundLen = 0;
    volumeArr.clear();
    posArr.clear();
    namiFlg = 0;
    loopFlg = 0;
}

void MySound::_start_vol(double vol) {
    if (!sound) createInstance();
    setPoint(0, vol);
}

void MySound::_end_vol(double vol) {
    if (!sound) createInstance();
    setPoint(_soundLen, vol);
}

void MySound::_insert_vol(double msec, double vol) {
    if (!sound) createInstance();
    // Step 0 belongs to _start_vol, so an inserted point lands on step 1 or later unless the sound
    // has no length.
    if (msec < 100) msec = 100;
    int step = static_cast<int>(msec / 100);
    setPoint(step > _soundLen ? _soundLen : step, vol);
}

void MySound::setPoint(int step, double vol) {
    namiFlg = 1;
    if (volumeArr.size() != static_cast<size_t>(_soundLen) + 1) volumeArr.resize(static_cast<size_t>(_soundLen) + 1, -1.0);
    volumeArr[static_cast<size_t>(step)] = vol < 0 ? 0 : vol;
    // Keeps posArr sorted and free of duplicates; rebuildEnvelope divides by the distance between
    // neighbours, which a repeated step would make zero.
    auto it = std::lower_bound(posArr.begin(), posArr.end(), step);
    if (it == posArr.end() || *it != step) posArr.insert(it, step);
    rebuildEnvelope();
}

void MySound::rebuildEnvelope() {
    for (size_t k = 0; k + 1 < posArr.size(); ++k) {
        int a = posArr[k], b = posArr[k + 1];
        double va = volumeArr[static_cast<size_t>(a)], vb = volumeArr[static_cast<size_t>(b)];
        // A straight line between two neighbouring points: 0 at step 0 and 0.8 at step 10 give 0.4
        // at step 5. Steps before the first and after the last point are not filled.
        for (int s = a; s <= b; ++s)
            volumeArr[static_cast<size_t>(s)] = std::max(va + (vb - va) * (s - a) / (b - a), 0.0);
    }
    // A level envelope of two equal end points leaves loopFlg at 0, and the manager then does not
    // step it unless a fade runs.
    loopFlg = (posArr.size() > 2 || volumeArr.front() != volumeArr.back()) ? 1 : 0;
}

// Clears the flags and drops the channel directly rather than through _stop, so a waiting fade
// completion is not run here.
void MySound::_reset_vol() {
    posArr.clear();
    volumeArr.clear();
    namiFlg = 0;
    loopFlg = 0;
    playFlg = 0;
    chudanFlg = 0;
    dropChannel(true);
    sound.reset();
}
