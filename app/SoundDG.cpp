/*
 * Forwards static sound calls to the sound manager held by the root. regist() stores the root and
 * applies the saved on/off switch; facade() then finds the manager anew on each call. Until
 * regist() has run, and after the root clears main in its destructor, the calls do nothing.
 */
#include "SoundDG.h"

#include "Main.h"
#include "lib/SoundMaster.h"
#include "system/SaveData/BaseSaveStore.h"

SoundDG* SoundDG::_instance = nullptr;
Main* SoundDG::main = nullptr;

namespace {

// Gives null when there is no root or it has no sound manager yet; each forwarding method tests
// for this.
SoundMaster* facade() { return SoundDG::main ? SoundDG::main->soundMaster.get() : nullptr; }

}  // namespace

void SoundDG::regist() {
    main = Main::getInstance();
    SoundMaster* sm = facade();
    if (!sm) return;
    // Only a stored 1 turns sound off. Any other value, or a root without a save store, turns both
    // music and effects on.
    if (main->so && main->so->get("soundNg").toInt() == 1) {
        sm->volOffBGM();
        sm->volOffSE();
    } else {
        sm->volOnBGM();
        sm->volOnSE();
    }
}

void SoundDG::setLoopFade(const std::string& name, int msec) {
    if (SoundMaster* sm = facade()) sm->sm->setLoopFedeBGM(name, msec);
}

void SoundDG::addBGM(const std::string& name, const std::string& soundClass, double startTime, int loops, double vol,
                     bool sugu) {
    if (SoundMaster* sm = facade()) sm->sm->addBGM(name, soundClass, startTime, loops, vol, sugu);
}

void SoundDG::addSE(const std::string& name, const std::string& soundClass, double startTime, int loops, double vol,
                    bool sugu) {
    if (SoundMaster* sm = facade()) sm->sm->addSE(name, soundClass, startTime, loops, vol, sugu);
}

void SoundDG::playSE(const std::string& name) {
    if (SoundMaster* sm = facade()) sm->playSE(name);
}

void SoundDG::playBGM(const std::string& name) {
    if (SoundMaster* sm = facade()) sm->playBGM(name);
}

void SoundDG::stopSE(const std::string& name) {
    if (SoundMaster* sm = facade()) sm->stopSE(name);
}

void SoundDG::stopBGM() {
    if (SoundMaster* sm = facade()) sm->stopBGM();
}

void SoundDG::playFadeBGM(const std::string& name) {
    if (SoundMaster* sm = facade()) sm->playFadeBGM(name, 1000);
}

void SoundDG::stopFadeBGM() {
    if (SoundMaster* sm = facade()) sm->stopFadeBGM(1000);
}
