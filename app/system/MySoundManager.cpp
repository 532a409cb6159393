/*
 * Keeps the registered music and effects in two maps by name and decides which may play, how loud,
 * and when they pause. One music track is current, named by currentBGM; effects can overlap, and
 * cacheSEArray limits how many started ones keep their instance. A frame listener drives tick(),
 * which steps fades and envelopes and writes changed player volumes to the save store after a
 * delay. The play and stop calls return without effect while Main is suspended, so sounds marked
 * by chudanBGM and chudanSEAll stay ready for rePlayBGM and rePlaySEAll.
 */
#include "system/MySoundManager.h"

#include <algorithm>
#include <cmath>

#include "Main.h"
#include "tessary/core/Log.h"
#include "system/SaveData/BaseSaveStore.h"

MySoundManager::MySoundManager() : main(Main::getInstance()) {
    ticker_ = std::make_shared<rt::Sprite>();
    tickListener_ = ticker_->addEventListener(rt::ev::ENTER_FRAME, [this](rt::Event&) { tick(); });

    auto& data = main->so->data;
    // masterVolIni marks that the volumes have been set once; while it reads 0, both are set to 1
    // and saved at once.
    if (main->so->get("masterVolIni").toInt() == 0) {
        data["masterVolIni"] = SaveValue(1);
        data["bgmVol"] = SaveValue(1);
        data["seVol"] = SaveValue(1);
        main->so->flush();
    }
    _bgmVol = main->so->get("bgmVol").toNumber();
    _seVol = main->so->get("seVol").toNumber();
    // The delay is counted in ticks, so fps of them make about one second at the nominal frame
    // rate.
    soDelayMax = main->fps;
}

MySoundManager::~MySoundManager() {
    if (ticker_ && tickListener_) ticker_->removeEventListener(tickListener_);
}

bool MySoundManager::suspended() const { return main->chudanFlg == 1; }

MySound* MySoundManager::findSE(const std::string& name) const {
    auto it = mySoundSEArr.find(name);
    return it == mySoundSEArr.end() ? nullptr : it->second.get();
}

MySound* MySoundManager::findBGM(const std::string& name) const {
    auto it = mySoundBGMArr.find(name);
    return it == mySoundBGMArr.end() ? nullptr : it->second.get();
}

std::vector<std::string> MySoundManager::cachedSE() const {
    std::vector<std::string> names;
    for (auto* s : cacheSEArray) names.push_back(s->soundName());
    return names;
}

// ---- registration ----

void MySoundManager::add(SoundMap& map, std::vector<std::string>& order, const std::string& name,
                         const std::string& soundClass, double startTime, int loops, double vol, bool sugu) {
    // The first registration of a name wins; an empty or repeated name is ignored. A new sound
    // starts at its registered volume, and the category volume reaches it only with a later push
    // such as changeBgmVol.
    if (name.empty() || map.count(name)) return;
    if (vol > VOLME_250) vol = VOLME_250;
    auto s = std::make_unique<MySound>(this, soundClass, startTime, loops, vol, sugu, name);
    if (_isTrace) s->traceEnable();
    map.emplace(name, std::move(s));
    order.push_back(name);
}

void MySoundManager::addSE(const std::string& name, const std::string& soundClass, double startTime, int loops,
                           double vol, bool sugu) {
    add(mySoundSEArr, seOrder_, name, soundClass, startTime, loops, vol, sugu);
}

void MySoundManager::addBGM(const std::string& name, const std::string& soundClass, double startTime, int loops,
                            double vol, bool sugu) {
    add(mySoundBGMArr, bgmOrder_, name, soundClass, startTime, loops, vol, sugu);
}

// ---- music ----

void MySoundManager::startBGM(const std::string& name, int msec) {
    if (suspended() || name == currentBGM) return;
    // Looked up before the old track is stopped, so an unknown name leaves the current music
    // running.
    MySound* next = findBGM(name);
    if (!next) return;
    if (!currentBGM.empty()) {
        // Runs a pending fade-out's completion, which clears currentBGM itself.
        if (MySound* cur = findBGM(currentBGM)) cur->_stop();
    }
    next->_play(msec > 0 ? msec : 0);
    // Has to follow the _stop above, whose completion would otherwise wipe out the new name.
    currentBGM = name;
    if (_isTrace) Log::logInfo("MySoundManager", "playBGM() @ " + name);
}

void MySoundManager::playBGM(const std::string& name) { startBGM(name, 0); }

void MySoundManager::playFadeBGM(const std::string& name, int msec) { startBGM(name, msec); }

void MySoundManager::stopBGM() {
    if (suspended() || currentBGM.empty()) return;
    if (MySound* cur = findBGM(currentBGM)) cur->_stop();
    currentBGM.clear();
}

void MySoundManager::stopFadeBGM(int msec) {
    if (suspended() || currentBGM.empty()) return;
    // currentBGM keeps its name until the fade ends; when the track has no channel, the callback
    // runs inside this call.
    if (MySound* cur = findBGM(currentBGM)) cur->_stop_fade(msec, [this] { currentBGM.clear(); });
}

// ---- effects ----

void MySoundManager::playSE(const std::string& name) {
    if (suspended()) return;
    MySound* s = findSE(name);
    if (!s) return;
    s->_play(0);
    if (_isTrace) Log::logInfo("MySoundManager", "playSE() @ " + name);
    if (std::find(cacheSEArray.begin(), cacheSEArray.end(), s) != cacheSEArray.end()) return;
    // Makes room by the oldest play time: with _cacheSEMax 3 and times 100, 250 and 180, the sound
    // from 100 is stopped and releases its instance. The new sound is not in the list yet, so it
    // cannot be picked itself.
    while (!cacheSEArray.empty() && static_cast<int>(cacheSEArray.size()) >= _cacheSEMax) {
        auto oldest = cacheSEArray.begin();
        for (auto it = cacheSEArray.begin(); it != cacheSEArray.end(); ++it)
            if ((*it)->lastPlayTime() < (*oldest)->lastPlayTime()) oldest = it;
        MySound* victim = *oldest;
        cacheSEArray.erase(oldest);
        victim->_stop();
    }
    cacheSEArray.push_back(s);
}

void MySoundManager::stopSE(const std::string& name) {
    if (suspended()) return;
    MySound* s = findSE(name);
    if (!s) return;
    if (_isTrace && s->isPlay()) Log::logInfo("MySoundManager", "stopSE() @ " + name);
    s->_stop();
    std::erase(cacheSEArray, s);
}

void MySoundManager::stopSEAll() {
    if (suspended()) return;
    for (auto& [name, s] : mySoundSEArr) s->_stop();
    cacheSEArray.clear();
}

void MySoundManager::no_play_del_all() {
    // A suspended sound is not playing either, and _stop would clear its chudanFlg, so without
    // this return it could no longer be resumed.
    if (suspended()) return;
    for (auto& [name, s] : mySoundBGMArr)
        if (!s->isPlay()) s->_stop();
    for (auto& [name, s] : mySoundSEArr) {
        if (s->isPlay()) continue;
        s->_stop();
        std::erase(cacheSEArray, s.get());
    }
}

// ---- suspension ----

void MySoundManager::chudanAll(SoundMap& map, bool effects) {
    for (auto& [name, s] : map) {
        // When the game and the system both suspend, the second pass finds a sound marked but no
        // longer playing; the _stop below would erase the mark.
        if (s->isChudan()) continue;
        if (s->isPlay())
            s->_chudan();
        else
            s->_stop();
        if (effects) std::erase(cacheSEArray, s.get());
    }
}

void MySoundManager::chudanBGM(bool fromSystem) {
    (fromSystem ? _isChudanBGMFromSystem : _isChudanBGM) = true;
    chudanAll(mySoundBGMArr, false);
}

void MySoundManager::chudanSEAll(bool fromSystem) {
    (fromSystem ? _isChudanSEFromSystem : _isChudanSE) = true;
    chudanAll(mySoundSEArr, true);
}

void MySoundManager::rePlayBGM(bool fromSystem) {
    (fromSystem ? _isChudanBGMFromSystem : _isChudanBGM) = false;
    // Two independent holds: after chudanBGM(false) and chudanBGM(true), rePlayBGM(true) releases
    // only its own, and the track resumes at rePlayBGM(false).
    if (_isChudanBGM || _isChudanBGMFromSystem) return;
    if (currentBGM.empty()) return;
    if (MySound* cur = findBGM(currentBGM)) cur->_rePlay();
}

void MySoundManager::rePlaySEAll(bool fromSystem) {
    (fromSystem ? _isChudanSEFromSystem : _isChudanSE) = false;
    // Main's chudanFlg has to be reset before this call; otherwise the hold is released but the
    // effects stay suspended.
    if (_isChudanSE || _isChudanSEFromSystem || suspended()) return;
    for (auto& [name, s] : mySoundSEArr) s->_rePlay();
}

// ---- mute and sound off ----

void MySoundManager::mute(bool fromSystem) {
    (fromSystem ? _isMutedFromSystem : _isMuted) = true;
    // Sounds without a channel are marked too, so one started later begins silent.
    for (auto& [name, s] : mySoundBGMArr) s->mute(true);
    for (auto& [name, s] : mySoundSEArr) s->mute(true);
}

void MySoundManager::unMute(bool fromSystem) {
    (fromSystem ? _isMutedFromSystem : _isMuted) = false;
    for (auto& [name, s] : mySoundBGMArr) s->mute(false);
    for (auto& [name, s] : mySoundSEArr) s->mute(false);
}

void MySoundManager::volOff(SoundMap& map) {
    for (auto& [name, s] : map) {
        // The flag covers later calls of _play; a sound already playing is silenced below, because
        // the tick steps only envelopes and fades.
        s->volumeDisable();
        if (s->isPlay() && s->soundChannel()) {
            s->changeSoundTranVol(0);
            s->soundChannel()->setVolume(s->soundTran());
        }
    }
}

void MySoundManager::volOn(SoundMap& map) {
    for (auto& [name, s] : map) {
        s->volumeEnable();
        if (s->isPlay() && s->soundChannel()) {
            // A sound with an envelope takes the value at its current step, the others their
            // current volume. soundTran() still gives 0 while muted, so turning the sound on does
            // not lift a mute.
            s->changeSoundTranVol(s->isName() ? s->getCurrentVolumeArr() * s->masterVol : s->currentVol());
            s->soundChannel()->setVolume(s->soundTran());
        }
    }
}

void MySoundManager::volOffBGM() {
    if (!suspended()) volOff(mySoundBGMArr);
}
void MySoundManager::volOnBGM() {
    if (!suspended()) volOn(mySoundBGMArr);
}
void MySoundManager::volOffSE() {
    if (!suspended()) volOff(mySoundSEArr);
}
void MySoundManager::volOnSE() {
    if (!suspended()) volOn(mySoundSEArr);
}

// ---- player volumes ----

// Whole hundredths, cut toward zero in 64-bit arithmetic (0.29 gives 0.28), then 0 to 1.
double MySoundManager::clampedHundredths(double v) const {
    v = std::trunc(v * 100) / 100;
    return std::clamp(v, 0.0, 1.0);
}

void MySoundManager::armDelayedSave(const std::string& key, double v) {
    main->so->data[key] = SaveValue(v);
    // Each change restarts the count, so dragging a volume control leads to one write after the
    // last change instead of one per movement.
    soDelayFlg = 1;
    soDelayCnt = 0;
}

void MySoundManager::bgmVol(double v) {
    _bgmVol = clampedHundredths(v);
    armDelayedSave("bgmVol", _bgmVol);
    changeBgmVol();
}

void MySoundManager::seVol(double v) {
    _seVol = clampedHundredths(v);
    armDelayedSave("seVol", _seVol);
    changeSeVol();
}

double MySoundManager::masterVol() {
    if (_bgmVol != _seVol) {
        // Reading can change state: 0.25 and 0.5 have the mean 0.375, cut to 0.37, which both
        // categories take and save. The mean is held in a local because bgmVol() overwrites
        // _bgmVol before seVol() needs it.
        double mean = (_bgmVol + _seVol) / 2;
        bgmVol(mean);
        seVol(mean);
    }
    return _bgmVol;
}

void MySoundManager::masterVol(double v) {
    bgmVol(v);
    seVol(v);
}

void MySoundManager::changeBgmVol() {
    for (auto& [name, s] : mySoundBGMArr) s->changeMasterVol(_bgmVol);
}

void MySoundManager::changeSeVol() {
    for (auto& [name, s] : mySoundSEArr) s->changeMasterVol(_seVol);
}

void MySoundManager::changeMasterVol() {
    changeBgmVol();
    changeSeVol();
}

// ---- the tick ----

void MySoundManager::tick() {
    // Runs before the suspension check, so a changed volume is still saved while the game is
    // suspended.
    if (soDelayFlg) {
        ++soDelayCnt;
        if (soDelayCnt >= soDelayMax) {
            main->so->flush();
            soDelayFlg = 0;
        }
    }
    if (suspended()) return;
    // A fade-out that ends here runs a completion that empties currentBGM; the map itself is not
    // altered, so the iteration stays valid.
    for (auto& [name, s] : mySoundBGMArr)
        if (s->isPlay() && ((s->isLoop() && s->isName()) || s->isFade())) s->sound_loop();
    // Effects need no fade test: playSE passes 0 to _play, and only the music calls start fades.
    for (auto& [name, s] : mySoundSEArr)
        if (s->isPlay() && s->isLoop() && s->isName()) s->sound_loop();
}

// ---- envelopes ----

void MySoundManager::setLoopFedeBGM(const std::string& name, int msec) {
    if (suspended()) return;
    MySound* s = findBGM(name);
    if (!s) return;
    s->_start_vol(0);  // creates the instance, so the length is known below
    double vol = s->currentVol();
    // With 600 steps and msec 2000 the envelope is 0 at step 0, vol at steps 20 and 580, and 0
    // again at step 600.
    s->_insert_vol(msec, vol);
    s->_insert_vol(static_cast<double>(s->soundLen()) * 100 - msec, vol);
    s->_end_vol(0);
}

void MySoundManager::startVolBGM(const std::string& name, double vol) {
    if (MySound* s = findBGM(name)) s->_start_vol(vol);
}
void MySoundManager::endVolBGM(const std::string& name, double vol) {
    if (MySound* s = findBGM(name)) s->_end_vol(vol);
}
void MySoundManager::startVolSE(const std::string& name, double vol) {
    if (MySound* s = findSE(name)) s->_start_vol(vol);
}
void MySoundManager::endVolSE(const std::string& name, double vol) {
    if (MySound* s = findSE(name)) s->_end_vol(vol);
}
void MySoundManager::insertVolBGM(const std::string& name, double msec, double vol) {
    if (MySound* s = findBGM(name)) s->_insert_vol(msec, vol);
}
void MySoundManager::insertVolSE(const std::string& name, double msec, double vol) {
    if (MySound* s = findSE(name)) s->_insert_vol(msec, vol);
}
void MySoundManager::resetBGM(const std::string& name) {
    if (MySound* s = findBGM(name)) s->_reset_vol();
}
void MySoundManager::resetSE(const std::string& name) {
    if (MySound* s = findSE(name)) s->_reset_vol();
}

// ---- clearing and registered volumes ----

void MySoundManager::clearOne(MySound& s, bool effect) {
    // The sound stays registered and can be played again, since the next _play creates a new
    // instance; its envelope is gone and has to be set anew.
    s.soundDelete();
    if (effect) std::erase(cacheSEArray, &s);
}

void MySoundManager::clearBGM(const std::string& name) {
    MySound* s = findBGM(name);
    if (!s) return;
    // Outside a suspension this also empties currentBGM; if the name stayed, startBGM would take
    // the track for the current one and not start it again.
    if (name == currentBGM) stopBGM();
    clearOne(*s, false);
}

void MySoundManager::clearSE(const std::string& name) {
    if (MySound* s = findSE(name)) clearOne(*s, true);
}

void MySoundManager::clearBGMAll() {
    for (auto& [name, s] : mySoundBGMArr) {
        if (name == currentBGM) stopBGM();
        clearOne(*s, false);
    }
}

void MySoundManager::clearSEAll() {
    for (auto& [name, s] : mySoundSEArr) clearOne(*s, true);
}

void MySoundManager::changeDefaultBgmVol(const std::string& name, double vol) {
    if (MySound* s = findBGM(name)) {
        s->changeDefaultVol(vol);
        // changeDefaultVol only stores the value; this call recomputes the volume in use from it.
        s->changeMasterVol(_bgmVol);
    }
}

void MySoundManager::changeDefaultSeVol(const std::string& name, double vol) {
    if (MySound* s = findSE(name)) {
        s->changeDefaultVol(vol);
        s->changeMasterVol(_seVol);
    }
}

double MySoundManager::getBgmDefaultVolPer(const std::string& name) const {
    MySound* s = findBGM(name);
    // An unknown name reads as 0, the same as a sound registered at volume 0.
    return s ? s->defVol() : 0;
}
double MySoundManager::getSeDefaultVolPer(const std::string& name) const {
    MySound* s = findSE(name);
    return s ? s->defVol() : 0;
}
double MySoundManager::getBgmCurrentVolPer(const std::string& name) const {
    MySound* s = findBGM(name);
    return s ? s->currentVol() : 0;
}
double MySoundManager::getSeCurrentVolPer(const std::string& name) const {
    MySound* s = findSE(name);
    return s ? s->currentVol() : 0;
}

void MySoundManager::traceEnable() {
    // Kept here as well, so that sounds registered later take the setting over in add().
    _isTrace = true;
    for (auto& [name, s] : mySoundBGMArr) s->traceEnable();
    for (auto& [name, s] : mySoundSEArr) s->traceEnable();
}

void MySoundManager::traceDisable() {
    _isTrace = false;
    for (auto& [name, s] : mySoundBGMArr) s->traceDisable();
    for (auto& [name, s] : mySoundSEArr) s->traceDisable();
}
