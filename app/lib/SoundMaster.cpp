/*
 * Builds the tables of effects and music, registers them with a MySoundManager, and relays
 * playback and volume calls to it. The constructor registers both tables, so their names are known
 * to the engine as soon as the object exists. Effects can be asked for by exact name or by frame
 * label; a label first goes through effectOfLabel(), which filters it and strips its copy number.
 * Playback and volumes live in the engine, while the object itself keeps the Main pointer and the
 * number of the test track.
 */
#include "lib/SoundMaster.h"

#include <cctype>

#include "Main.h"
#include "system/SaveData/BaseSaveStore.h"

namespace {
using V = MySoundManager;
}  // namespace

// The rows are built on the first call and live until the program ends, so callers may keep the
// reference. A nullptr in the second place keeps the default asset class when loops or volume
// follow: SE_RAIN sets 300000 loops and stays at VOLME_100. SE_ELECTRICAL_NOISE2 is a second name
// for the asset class SE_ELECTRICAL_NOISE, registered as a sound of its own.
const std::vector<SoundMaster::CatalogueRow>& SoundMaster::effectCatalogue() {
    static const std::vector<CatalogueRow> rows = {
    {"SE_ITEM_GET", nullptr, 1, V::VOLME_60},
    {"SE_BUTTON"},
    {"SE_CAMERA"},
    {"SE_UI_KIRIKAE"},
    {"SE_CHARA_REACTION"},
    {"SE_STAGE_RELEASE"},
    {"SE_CLEAR_STAMP"},
    {"SE_REFRIGERATOR_CLOSE"},
    {"SE_REFRIGERATOR_OPEN"},
    {"SE_DISAPPOINTED", nullptr, 1, V::VOLME_80},
    {"SE_PUT"},
    {"SE_CRUMBLES_SLIGHTLY"},
    {"SE_EAT"},
    {"SE_REACTION"},
    {"SE_HAVE"},
    {"SE_DRINK"},
    {"SE_MIXER"},
    {"SE_BAG_OPEN"},
    {"SE_BAG_CLOSE"},
    {"SE_DIVE_WATER"},
    {"SE_WATER_DROP"},
    {"SE_MISIMISI"},
    {"SE_WIND_BLOWING", nullptr, 1, V::VOLME_60},
    {"SE_OWL"},
    {"SE_WATER_SINK", nullptr, 1, V::VOLME_60},
    {"SE_LANDING_WATER"},
    {"SE_MUSTER_STRENGTH"},
    {"SE_FISH_GO_WILD"},
    {"SE_SNOW_RUN"},
    {"SE_MONKEY_VOICE"},
    {"SE_SHOWER"},
    {"SE_ON_SOIL_MOVE"},
    {"SE_GORILLA_VOICE", nullptr, 1, V::VOLME_40},
    {"SE_TURN_ON_FAUCET"},
    {"SE_EVAPORATION"},
    {"SE_MONSTER_INTIMIDATION"},
    {"SE_WATER_MOVE"},
    {"SE_IMPACT"},
    {"SE_BLAH"},
    {"SE_PISTOL"},
    {"SE_SQUEAK"},
    {"SE_FALL_MONEY"},
    {"SE_BOYON"},
    {"SE_PUT_MONEY"},
    {"SE_GAME1"},
    {"SE_GAME2"},
    {"SE_CREDIT", nullptr, 1, V::VOLME_60},
    {"SE_CREDIT_MINUS"},
    {"SE_DISSAPPOINTING"},
    {"SE_UFO_SUCTION"},
    {"SE_UFO", nullptr, 1, V::VOLME_70},
    {"SE_GAME_CLEAR", nullptr, 1, V::VOLME_70},
    {"SE_SUPON"},
    {"SE_SHAKUHACHI"},
    {"SE_GHOST_APPEARANCE"},
    {"SE_DRINK_LOT_SLOWLY"},
    {"SE_DRINK_LITTLE_SLOWLY"},
    {"SE_WINDOW_MOVE"},
    {"SE_SLIMY"},
    {"SE_INHALE"},
    {"SE_RAIN", nullptr, 300000},
    {"SE_UMBRELLA"},
    {"SE_STONE_SLIDE"},
    {"SE_LIGHTNING_STRIKE"},
    {"SE_BIRIBIRI"},
    {"SE_CLOTH_BASATTO"},
    {"SE_RAINBOW"},
    {"SE_METAL1", nullptr, 1, V::VOLME_80},
    {"SE_BOIN"},
    {"SE_STRONG_WIND_BLOWING"},
    {"SE_WOOD_MISIMISI"},
    {"SE_WOOD_BECOMES_FLEXIBLE"},
    {"SE_STRINGS_BREAKS"},
    {"SE_GOKU"},
    {"SE_WOOD_BREAKS"},
    {"SE_CLIPPERS"},
    {"SE_SPRINKLE_WATER_ON", nullptr, 1, V::VOLME_80},
    {"SE_HAIR_FALLS"},
    {"SE_HAIR_TOUCH"},
    {"SE_HIT"},
    {"SE_WINDOW_OPEN"},
    {"SE_DOOR_WONT_OPEN"},
    {"SE_FALL_DOWN"},
    {"SE_DROP_SOIL"},
    {"SE_KEY_FALL"},
    {"SE_KEY_OPEN"},
    {"SE_DIG_SCOOP"},
    {"SE_MOTIVATION"},
    {"SE_FIRE_ALARM"},
    {"SE_LOCKER_CLOSE"},
    {"SE_LOCKER_OPEN"},
    {"SE_SLIDE_DOOR_OPEN"},
    {"SE_DOOR_CLOSE"},
    {"SE_PIANO1"},
    {"SE_PIANO2"},
    {"SE_PIANO3"},
    {"SE_PIANO4"},
    {"SE_SWITCH_COMICAL"},
    {"SE_TARAI_FALL"},
    {"SE_SMALL_STONE_SHORT"},
    {"SE_FALL_DOWN2"},
    {"SE_LAUGHTER"},
    {"SE_WITCH_LAUGHTER"},
    {"SE_DOOR_CHIME_PIN"},
    {"SE_DOOR_CHIME_PON"},
    {"SE_DOOR_OPEN"},
    {"SE_SWITCH_UP"},
    {"SE_SWITCH_DOWN"},
    {"SE_CORRECT"},
    {"SE_INCORRECT"},
    {"SE_KOKERU"},
    {"SE_LOTS_PIGEONS"},
    {"SE_GRAB"},
    {"SE_FLARE_UP"},
    {"SE_PUT_WOOD"},
    {"SE_PI", nullptr, 1, V::VOLME_60},
    {"SE_DRINK_BLOW_OUT"},
    {"SE_MACHINE_MOVE"},
    {"SE_HIT_MACHINE"},
    {"SE_BIRIBIRI_SHORT"},
    {"SE_CLOTHED_LIGHT"},
    {"SE_YATTA"},
    {"SE_POKA"},
    {"SE_BREAK_WALL"},
    {"SE_PULL_NAIL"},
    {"SE_HEAVY_MOVE"},
    {"SE_SPRINKLE_SAND"},
    {"SE_GOGOGOGO_FADE"},
    {"SE_IMPACT2"},
    {"SE_WOOD_HIT"},
    {"SE_HANDCUFF"},
    {"SE_ALARM"},
    {"SE_PRINTER_SPLITTING"},
    {"SE_PRINTER_INVOLVEMENT"},
    {"SE_PAPER"},
    {"SE_PAPA"},
    {"SE_PLUG_OUTLET"},
    {"SE_ERASER_CLEAN"},
    {"SE_PUDDLE1"},
    {"SE_PUDDLE2"},
    {"SE_SPLASHING_WATER1"},
    {"SE_SPLASHING_WATER2"},
    {"SE_ERASER_PANPAN"},
    {"SE_SUNLIGHT_SHINES"},
    {"SE_ERASE_BB_ERASER"},
    {"SE_HERO_PROGRAM"},
    {"SE_GASAGOSO"},
    {"SE_SPLAY"},
    {"SE_SLIP_STICKY_BUTT"},
    {"SE_SLIPPER_SWING"},
    {"SE_SLIPPER_IMPACT"},
    {"SE_INSECT_TAKE_OFF"},
    {"SE_WRITE_LETTERS"},
    {"SE_MAGIC_CIRCLE_DEPLOY"},
    {"SE_SOMETHING_COLLAPSES"},
    {"SE_MIMIC_VOICE", nullptr, 1, V::VOLME_60},
    {"SE_EXTINGUISH_FIRE", nullptr, 1, V::VOLME_60},
    {"SE_SET_FIRE", nullptr, 1, V::VOLME_60},
    {"SE_LIGHT_CANDLESTICK", nullptr, 1, V::VOLME_60},
    {"SE_OPEN_TREASURE_BOX", nullptr, 1, V::VOLME_60},
    {"SE_WATER_SPLASH", nullptr, 1, V::VOLME_60},
    {"SE_WATER_COME_LONG", nullptr, 1, V::VOLME_60},
    {"SE_WATER_COME_SHORT", nullptr, 1, V::VOLME_60},
    {"SE_SHOOT_WATER", nullptr, 1, V::VOLME_60},
    {"SE_LOT_OF_MONEY", nullptr, 1, V::VOLME_60},
    {"SE_ICE_IN_GLASS"},
    {"SE_EAT_SHAVED_ICE"},
    {"SE_OVEN_TIN"},
    {"SE_OVEN_CLOSE"},
    {"SE_OVEN_OPEN"},
    {"SE_HOT_DRINK"},
    {"SE_STOMACH_SOUNDS"},
    {"SE_TRANS", nullptr, 1, V::VOLME_80},
    {"SE_TEAR_PAPER"},
    {"SE_DRAG_IN"},
    {"SE_SLAP"},
    {"SE_TILE_HIT"},
    {"SE_TILE_BREAK"},
    {"SE_SWEET_BREAK"},
    {"SE_PLACE_TILE"},
    {"SE_PLACE_SWEET"},
    {"SE_SWING", nullptr, 1, V::VOLME_80},
    {"SE_WAKE_UP"},
    {"SE_CURTAIN_OPEN"},
    {"SE_LOSE_SOUL"},
    {"SE_GRIM_MOVE"},
    {"SE_COLLAPSE_FUTON"},
    {"SE_SIGNAL_PEN"},
    {"SE_MORNING_BIRD"},
    {"SE_DIG_WALL"},
    {"SE_DIG_WALL2"},
    {"SE_STRIKEOUT"},
    {"SE_CLANGING_KEYS"},
    {"SE_IRON_DOOR_OPEN"},
    {"SE_EMERGENCY_ALARM", nullptr, 1, V::VOLME_30},
    {"SE_SHOOT_BALL"},
    {"SE_BALL_CATCH"},
    {"SE_WHISTLE"},
    {"SE_PAPER_FAN"},
    {"SE_CALCULATION"},
    {"SE_BALL_SPIN1"},
    {"SE_BALL_SPIN2"},
    {"SE_GREAT_BALL_SHOOT"},
    {"SE_FLY_STRANGE_DIRECTION"},
    {"SE_HANDCUFF2"},
    {"SE_GOAL_WHISTLE"},
    {"SE_INSPIRATION"},
    {"SE_ELECTRICAL_NOISE"},
    {"SE_ELECTRICAL_NOISE2", "SE_ELECTRICAL_NOISE"},
    {"SE_AUTO_DOOR_OPEN"},
    {"SE_WASHING_MACHINE"},
    {"SE_WASHING_MACHINE_OPEN"},
    {"SE_WIND_BLOWING_SHORT"},
    {"SE_CLOTH_GOSOGOSO"},
    {"SE_KIRAKIRA"},
    {"SE_BIG_FOOTSTEPS"},
    {"SE_CAR_DOOR_OPEN"},
    {"SE_MONITOR_DISP"},
    {"SE_MONSTER_BREATH", nullptr, 1, V::VOLME_80},
    {"SE_MONSTER_BREATH_CHARGE"},
    {"SE_GIANT_LANDING"},
    {"SE_FIRE_BURNING"},
    {"SE_START_MATCH"},
    {"SE_MONSTER_FLAPPING"},
    {"SE_QUIZ_CORRECT"},
    {"SE_QUIZ_QUESTIONS"},
    {"SE_THINKING_TIME", nullptr, 30000, V::VOLME_80},
    {"SE_TO_BE_ANNOUNCED", nullptr, 1, V::VOLME_80},
    {"SE_QUIZ_PUNISHMENT_GAME"},
    {"SE_QUIZ_CHEERS1"},
    {"SE_QUIZ_CHEERS2"},
    {"SE_QUIZ_CHEERS3"},
    {"SE_STRONG_SUN"},
    {"SE_WRITING_BLACKBOARD"},
    {"SE_JUMP", nullptr, 1, V::VOLME_80},
    {"SE_CRACKING_EGG"},
    {"SE_MIX"},
    {"SE_OVEN_NOISE"},
    {"SE_POUR"},
    {"SE_MINOR_POINTS"},
    {"SE_KIRAKIRA2", nullptr, 1, V::VOLME_80},
    {"SE_HYOI"},
    {"SE_HYOI_R"},
    };
    return rows;
}

// Loops of 30000 keep every track playing until it is stopped.
const std::vector<SoundMaster::CatalogueRow>& SoundMaster::musicCatalogue() {
    // No name here holds "SE_", so isEffectLabel() turns them all down and a frame label such as
    // BGM_MAIN is never played as an effect by playSEFromLabel().
    static const std::vector<CatalogueRow> rows = {
    {"BGM_MAIN", nullptr, 30000, V::VOLME_50},
    {"BGM_UFO_CATCHER", nullptr, 30000, V::VOLME_50},
    {"BGM_STUPID", nullptr, 30000, V::VOLME_80},
    {"BGM_EMERGENCY", nullptr, 30000, V::VOLME_30},
    {"BGM_END", nullptr, 30000, V::VOLME_50},
    {"BGM_QUIZ", nullptr, 30000, V::VOLME_40},
    };
    return rows;
}

// Cuts at the last underscore only if a number from 1 to MAX_SOUND_DUPLICATES without a leading
// zero follows; any other label comes back whole. SE_HIT_10 gives SE_HIT, while SE_HIT_11 and
// SE_HIT_03 stay as they are. SE_PIANO1 is kept too, since its last underscore is followed by
// PIANO1. A new effect name must not end in an underscore and such a number, or the ending would
// be taken for a copy number.
std::string SoundMaster::soundNameFromLabel(const std::string& label) {
    size_t cut = label.rfind('_');
    // Besides labels without a suffix, this turns away a trailing underscore, so digits is not
    // empty when its first character is read below.
    if (cut == std::string::npos || cut + 1 >= label.size()) return label;
    std::string digits = label.substr(cut + 1);
    // Two characters are enough for the highest suffix, 10, and keep std::stoi below from
    // overflowing. SE_EAT returns here because its tail EAT is three long.
    if (digits.size() > 2 || digits[0] == '0') return label;
    // Short names need this test: SE_PI passes the length check with the tail PI, on which
    // std::stoi would throw. The cast is needed because std::isdigit is undefined for negative
    // char values.
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c))) return label;
    int n = std::stoi(digits);
    return n >= 1 && n <= MAX_SOUND_DUPLICATES ? label.substr(0, cut) : label;
}

// The result is not checked against the catalogue: SE_FOO_2 gives SE_FOO whether or not such a row
// exists. Text in front of "SE_" stays in the name.
std::string SoundMaster::effectOfLabel(const std::string& label) {
    return isEffectLabel(label) ? soundNameFromLabel(label) : "";
}

// The engine already exists here, made in the initializer list, so the body can configure it at
// once. Traces and the cache limit are set before the first sound is registered.
SoundMaster::SoundMaster(Main*, bool enableLog) : sm(std::make_shared<MySoundManager>()) {
    main = Main::getInstance();
    if (enableLog) sm->traceEnable();
    sm->cacheSEMax(10);
    for (const auto& r : effectCatalogue()) sm->addSE(r.name, r.assetClass, 0, r.loops, r.volume);
    for (const auto& r : musicCatalogue()) sm->addBGM(r.name, r.assetClass, 0, r.loops, r.volume);
}

// Gives up this object's share of the engine; as sm is a public shared_ptr, a copy held elsewhere
// keeps the engine alive.
SoundMaster::~SoundMaster() = default;

// Reads the setting afresh at each call, so a changed setting takes effect here only when the
// method is called again. Both branches act, which lets the same call silence the sound and bring
// it back.
void SoundMaster::muteSet() {
    // Without a Main or its save store the setting can't be read, and the sound counts as on.
    bool off = main && main->so && main->so->get("soundNg").toInt() == 1;
    if (off) {
        volOffBGM();
        volOffSE();
    } else {
        volOnBGM();
        volOnSE();
    }
}

void SoundMaster::initMasterVolume() { sm->changeMasterVol(); }

// Names pass to the engine unchanged: a copy number such as _2 is not stripped by these calls, so
// they need the registered name.
void SoundMaster::playBGM(const std::string& name) { sm->playBGM(name); }
void SoundMaster::playFadeBGM(const std::string& name, int msec) { sm->playFadeBGM(name, msec); }
void SoundMaster::stopBGM() { sm->stopBGM(); }
void SoundMaster::stopFadeBGM(int msec) { sm->stopFadeBGM(msec); }
void SoundMaster::chudanBGM(bool fromSystem) { sm->chudanBGM(fromSystem); }
void SoundMaster::rePlayBGM(bool fromSystem) { sm->rePlayBGM(fromSystem); }
void SoundMaster::volOffBGM() { sm->volOffBGM(); }
void SoundMaster::volOnBGM() { sm->volOnBGM(); }
void SoundMaster::volOffSE() { sm->volOffSE(); }
void SoundMaster::volOnSE() { sm->volOnSE(); }

void SoundMaster::playSE(const std::string& name) { sm->playSE(name); }

// SE_HIT_2 plays SE_HIT. An empty name from effectOfLabel() means there is nothing to play, and it
// is kept from the engine.
void SoundMaster::playSEFromLabel(const std::string& label) {
    const std::string name = effectOfLabel(label);
    if (!name.empty()) sm->playSE(name);
}

void SoundMaster::stopSE(const std::string& name) { sm->stopSE(name); }
void SoundMaster::stopSEAll() { sm->stopSEAll(); }
void SoundMaster::chudanSEAll(bool fromSystem) { sm->chudanSEAll(fromSystem); }
void SoundMaster::rePlaySEAll(bool fromSystem) { sm->rePlaySEAll(fromSystem); }

// Each volume is a pair of overloads: without an argument it reads, with one it sets. Nothing is
// cached here.
double SoundMaster::bgmVol() const { return sm->bgmVol(); }
void SoundMaster::bgmVol(double v) { sm->bgmVol(v); }
double SoundMaster::seVol() const { return sm->seVol(); }
void SoundMaster::seVol(double v) { sm->seVol(v); }
double SoundMaster::masterVol() { return sm->masterVol(); }
void SoundMaster::masterVol(double v) { sm->masterVol(v); }

void SoundMaster::changeDefaultBgmVol(const std::string& name, double vol) { sm->changeDefaultBgmVol(name, vol); }
double SoundMaster::getBgmDefaultVolPer(const std::string& name) const { return sm->getBgmDefaultVolPer(name); }
double SoundMaster::getBgmCurrentVolPer(const std::string& name) const { return sm->getBgmCurrentVolPer(name); }
void SoundMaster::clearBGM(const std::string& name) { sm->clearBGM(name); }
void SoundMaster::clearBGMAll() { sm->clearBGMAll(); }
void SoundMaster::resetBGM(const std::string& name) { sm->resetBGM(name); }
void SoundMaster::changeDefaultSeVol(const std::string& name, double vol) { sm->changeDefaultSeVol(name, vol); }
double SoundMaster::getSeDefaultVolPer(const std::string& name) const { return sm->getSeDefaultVolPer(name); }
double SoundMaster::getSeCurrentVolPer(const std::string& name) const { return sm->getSeCurrentVolPer(name); }
void SoundMaster::clearSE(const std::string& name) { sm->clearSE(name); }
void SoundMaster::clearSEAll() { sm->clearSEAll(); }
void SoundMaster::resetSE(const std::string& name) { sm->resetSE(name); }

// Steps before it plays: testBGMNo starts at 1, so the first call asks for number 2. The calls run
// 2, 3, 4, 5, 1, since 6 exceeds TEST_MAX and wraps.
void SoundMaster::nextTestBGM() {
    ++testBGMNo;
    if (testBGMNo > TEST_MAX) testBGMNo = 1;
    playBGM("BGM_MAIN_" + std::to_string(testBGMNo));
}
