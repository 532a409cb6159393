// The catalogue, the placeholder assets behind it, and the facade's start-up.
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <set>

#include "fixture.h"

using namespace gsound;

namespace {

using V = MySoundManager;

// Registration must keep the catalogue's order, so the engine's lists are compared whole. The
// pinned sizes and end names catch a row dropped from the catalogue itself, which the comparison
// alone would miss because both sides would change together.
TEST_F(GameSoundTest, CatalogueRegistersEveryRowInOrderWithItsClassLoopsAndVolume) {
    startSound();
    std::vector<std::string> se, bgm;
    for (const auto& r : SoundMaster::effectCatalogue()) se.push_back(r.name);
    for (const auto& r : SoundMaster::musicCatalogue()) bgm.push_back(r.name);
    EXPECT_EQ(engine().seNames(), se);
    EXPECT_EQ(engine().bgmNames(), bgm);
    ASSERT_EQ(se.size(), 243u);
    ASSERT_EQ(bgm.size(), 6u);
    EXPECT_EQ(se.front(), "SE_ITEM_GET");
    EXPECT_EQ(se.back(), "SE_HYOI_R");
    EXPECT_EQ(bgm, (std::vector<std::string>{"BGM_MAIN", "BGM_UFO_CATCHER", "BGM_STUPID", "BGM_EMERGENCY", "BGM_END",
                                              "BGM_QUIZ"}));

    struct Row {
        const char* name;
        const char* asset;
        int loops;
        double vol;
    };
    const Row rows[] = {
        {"SE_ITEM_GET", "SE_ITEM_GET", 1, 0.6},       {"SE_BUTTON", "SE_BUTTON", 1, 1.0},
        {"SE_DISAPPOINTED", "SE_DISAPPOINTED", 1, 0.8}, {"SE_GORILLA_VOICE", "SE_GORILLA_VOICE", 1, 0.4},
        {"SE_UFO", "SE_UFO", 1, 0.7},                   {"SE_RAIN", "SE_RAIN", 300000, 1.0},
        {"SE_EMERGENCY_ALARM", "SE_EMERGENCY_ALARM", 1, 0.3},
        {"SE_ELECTRICAL_NOISE2", "SE_ELECTRICAL_NOISE", 1, 1.0},
        {"SE_THINKING_TIME", "SE_THINKING_TIME", 30000, 0.8},
        {"BGM_MAIN", "BGM_MAIN", 30000, 0.5},           {"BGM_STUPID", "BGM_STUPID", 30000, 0.8},
        {"BGM_EMERGENCY", "BGM_EMERGENCY", 30000, 0.3}, {"BGM_QUIZ", "BGM_QUIZ", 30000, 0.4},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        MySound* s = engine().findSE(r.name) ? engine().findSE(r.name) : engine().findBGM(r.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->soundClass(), r.asset);
        EXPECT_EQ(s->loops, r.loops);
        EXPECT_DOUBLE_EQ(s->defVol(), r.vol);
        EXPECT_EQ(s->startTime, 0);
    }

    // The rows above are a sample; these totals cover the rest. 214 of the 243 effects are at
    // VOLME_100, which leaves 29 at another level. The 243 + 6 = 249 rows name 248 distinct
    // classes, because SE_ELECTRICAL_NOISE2 borrows the class of SE_ELECTRICAL_NOISE.
    int full = 0, distinctClasses = 0;
    std::set<std::string> classes;
    for (const auto& r : SoundMaster::effectCatalogue()) {
        if (r.volume == V::VOLME_100) ++full;
        classes.insert(r.assetClass);
    }
    for (const auto& r : SoundMaster::musicCatalogue()) classes.insert(r.assetClass);
    distinctClasses = static_cast<int>(classes.size());
    EXPECT_EQ(full, 214);
    EXPECT_EQ(distinctClasses, 248);
}

// Frame labels lose a numeric suffix before lookup, so no name may end like one.
TEST(GameSoundCatalogue, NoNameHoldsAnUnderscoreFollowedByADigit) {
    // Searched anywhere in the name, which is stricter than the end alone. A digit straight after
    // a letter, as in SE_METAL1, is allowed because the suffix cut needs the underscore.
    std::regex bad("_[0-9]");
    for (const auto* cat : {&SoundMaster::effectCatalogue(), &SoundMaster::musicCatalogue()})
        for (const auto& r : *cat) EXPECT_FALSE(std::regex_search(r.name, bad)) << r.name;
}

TEST(GameSoundCatalogue, EveryAssetClassHasAPlaceholderOfItsKindAndLength) {
    std::ifstream in(std::filesystem::path(ZV_SOURCE_DIR) / "assets" / "sounds.json");
    ASSERT_TRUE(in);
    nlohmann::json sounds = nlohmann::json::parse(in);
    std::set<std::string> classes;
    for (const auto& r : SoundMaster::effectCatalogue()) {
        classes.insert(r.assetClass);
        // Must come before the lookups: on a non-const json object, operator[] with a missing key
        // inserts a null entry instead of failing, and reading that as an int would throw.
        ASSERT_TRUE(sounds.contains(r.assetClass)) << r.assetClass;
        EXPECT_EQ(sounds[r.assetClass]["kind"], "effect") << r.assetClass;
        int ms = sounds[r.assetClass]["ms"];
        EXPECT_TRUE(ms >= 150 && ms <= 1500) << r.assetClass << " " << ms;
    }
    for (const auto& r : SoundMaster::musicCatalogue()) {
        classes.insert(r.assetClass);
        ASSERT_TRUE(sounds.contains(r.assetClass)) << r.assetClass;
        EXPECT_EQ(sounds[r.assetClass]["kind"], "music") << r.assetClass;
        int ms = sounds[r.assetClass]["ms"];
        // The engine tests count replays against concrete lengths within these ranges, the 1500 ms
        // of SE_RAIN and the 24 s of BGM_EMERGENCY, so changing a placeholder's length can change
        // their results.
        EXPECT_TRUE(ms >= 20000 && ms <= 60000) << r.assetClass << " " << ms;
    }
    // Nothing in the file that the catalogue does not use.
    for (const auto& [name, spec] : sounds.items()) EXPECT_TRUE(classes.count(name)) << name;
    rt::AssetLibrary lib(std::filesystem::path(ZV_SOURCE_DIR) / "assets");
    // rfind with position 0 can match only at the start, so it gives 0 just for problems that
    // begin with "sound"; problems about other assets are let through.
    for (const auto& problem : lib.lint()) EXPECT_NE(problem.rfind("sound", 0), 0u) << problem;
}

// With no volume keys in the store, start-up writes both volumes as 1, sets masterVolIni and
// flushes once. None of this may reach the sound log, since nothing has been played yet.
TEST_F(GameSoundTest, FirstRunWritesTheVolumeKeysAndFlushesBeforeAnySoundPlays) {
    startSound();
    EXPECT_EQ(store->flushes, 1);
    EXPECT_EQ(store->get("masterVolIni").toInt(), 1);
    EXPECT_EQ(store->get("bgmVol").toNumber(), 1);
    EXPECT_EQ(store->get("seVol").toNumber(), 1);
    EXPECT_TRUE(log.empty());
    // The first run's volumes: the registered level itself.
    EXPECT_DOUBLE_EQ(engine().getBgmCurrentVolPer("BGM_MAIN"), 0.5);
    EXPECT_DOUBLE_EQ(engine().getSeCurrentVolPer("SE_ITEM_GET"), 0.6);
}

TEST_F(GameSoundTest, LaterRunsReadTheStoredVolumesAsTheyAreAndPushThemWithTruncation) {
    // After a restart numbers come back as text.
    store->data["masterVolIni"] = SaveValue("1");
    store->data["bgmVol"] = SaveValue("0.7");
    store->data["seVol"] = SaveValue("0.7");
    startSound();
    // masterVolIni is present, so start-up keeps the stored volumes and has nothing to flush.
    EXPECT_EQ(store->flushes, 0);
    EXPECT_DOUBLE_EQ(master().bgmVol(), 0.7);
    // 0.8 x 0.7 is 0.5599999...: cut to thousandths, 0.559.
    EXPECT_DOUBLE_EQ(engine().getSeCurrentVolPer("SE_METAL1"), 0.559);
    EXPECT_DOUBLE_EQ(engine().getBgmCurrentVolPer("BGM_STUPID"), 0.559);
    EXPECT_DOUBLE_EQ(engine().getBgmCurrentVolPer("BGM_MAIN"), 0.35);
    master().playSE("SE_METAL1");
    auto plays = entries("SE_METAL1", "play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_DOUBLE_EQ(plays[0].num("vol"), 0.559);
}

// The number 1, true and the text 1 all switch sound off, while 2 does not: the value is compared
// with one, not tested for being non-zero.
TEST_F(GameSoundTest, SoundNgOfOneSwitchesEverySoundOffAndAnythingElseLeavesItOn) {
    struct Case {
        const char* label;
        SaveValue value;
        bool off;
    };
    const Case cases[] = {
        {"absent", SaveValue(), false}, {"0", SaveValue(0), false},     {"2", SaveValue(2), false},
        {"true", SaveValue(true), true}, {"1", SaveValue(1), true},    {"text 1", SaveValue("1"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case needs a fresh store and log, so the fixture is cycled by hand. The framework's
        // own SetUp and TearDown still wrap the whole test, which keeps the calls paired.
        TearDown();
        SetUp();
        if (!c.value.isUndefined()) store->data["soundNg"] = c.value;
        startSound();
        master().playSE("SE_BUTTON");
        master().playFadeBGM("BGM_MAIN");
        frames(30);
        auto plays = entries("SE_BUTTON", "play");
        ASSERT_EQ(plays.size(), 1u);
        // Switched off does not mean unplayed: the effect still starts, at volume 0.
        EXPECT_EQ(plays[0].num("vol"), c.off ? 0.0 : 1.0);
        // Switched off, a fade stands still: no step ever raises the track.
        EXPECT_EQ(entries("BGM_MAIN", "volume").empty(), c.off);
        EXPECT_FALSE(engine().findBGM("BGM_MAIN")->isFade());
        if (!c.off) {
            EXPECT_DOUBLE_EQ(entries("BGM_MAIN", "volume").back().num("vol"), 0.5);
        }
    }
}

TEST_F(GameSoundTest, FrameLabelsLoseASuffixFromOneToTenAsAWhole) {
    struct Case {
        const char* label;
        const char* name;
    };
    const Case cases[] = {
        {"SE_X_3", "SE_X"},           {"SE_X_10", "SE_X"},           {"SE_X_1", "SE_X"},
        {"SE_X_11", "SE_X_11"},       {"SE_X_0", "SE_X_0"},          {"SE_X_01", "SE_X_01"},
        {"SE_PIANO1", "SE_PIANO1"},   {"SE_DOOR_OPEN", "SE_DOOR_OPEN"}, {"SE_X_", "SE_X_"},
        {"SE_DIG_WALL2_7", "SE_DIG_WALL2"},
    };
    // One suffix is cut, from the end, and only _1 to _10 without a leading zero. SE_X_10 becomes
    // SE_X and not SE_X0, and SE_DIG_WALL2_7 keeps the 2 that belongs to its name.
    for (const auto& c : cases) EXPECT_EQ(SoundMaster::soundNameFromLabel(c.label), c.name) << c.label;

    startSound();
    master().playSEFromLabel("SE_BUTTON_3");
    master().playSEFromLabel("SE_CAMERA_10");
    // A tween's bounce sound: a tag, "_" and a number, in no catalogue.
    master().playSEFromLabel("TAG_3");
    // playSE makes no cut, so this asks for TAG_3 itself where the line before asked for TAG;
    // neither is registered and both are silently ignored.
    master().playSE("TAG_3");
    std::vector<std::string> played;
    for (const auto& e : entries("", "play")) played.push_back(e.name);
    EXPECT_EQ(played, (std::vector<std::string>{"SE_BUTTON", "SE_CAMERA"}));
}

TEST_F(GameSoundTest, TheTwoElectricalNoisesShareTheirAudioButNothingElse) {
    startSound();
    engine().changeDefaultSeVol("SE_ELECTRICAL_NOISE2", 0.5);
    master().playSE("SE_ELECTRICAL_NOISE");
    master().playSE("SE_ELECTRICAL_NOISE2");
    // The log names the asset and not the registered sound, so both plays are found under
    // SE_ELECTRICAL_NOISE and are told apart by order and channel.
    auto plays = entries("SE_ELECTRICAL_NOISE", "play");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_NE(plays[0].channel, plays[1].channel);
    EXPECT_EQ(plays[0].num("vol"), 1.0);
    EXPECT_EQ(plays[1].num("vol"), 0.5);
    EXPECT_EQ(engine().cachedSE(), (std::vector<std::string>{"SE_ELECTRICAL_NOISE", "SE_ELECTRICAL_NOISE2"}));
    master().stopSE("SE_ELECTRICAL_NOISE2");
    EXPECT_TRUE(engine().findSE("SE_ELECTRICAL_NOISE")->isPlay());
}

TEST_F(GameSoundTest, NextTestBgmAsksForNamesOutsideTheCatalogueAndPlaysNothing) {
    startSound();
    for (int i = 0; i < 6; ++i) master().nextTestBGM();
    EXPECT_EQ(master().testBGMNo, 2);
    EXPECT_TRUE(log.empty());
    // An unregistered name does not become the current track, unlike a registered one that merely
    // finds no free channel.
    EXPECT_EQ(engine().currentBGMName(), "");
}

TEST_F(GameSoundTest, SoundDgRegistersAndForwardsThroughTheFacade) {
    startSound();
    EXPECT_EQ(SoundDG::main, main.get());
    // The static calls below work while _instance is still null; they need main to be set.
    EXPECT_EQ(SoundDG::_instance, nullptr);
    SoundDG::addSE("SE_EXTRA", "SE_BUTTON", 0, 1);
    SoundDG::playSE("SE_EXTRA");
    auto plays = entries("SE_BUTTON", "play");
    ASSERT_EQ(plays.size(), 1u);
    // No volume was passed to addSE, so the facade's default of 0.8 applies; the fade length of 10
    // checked below is likewise a default.
    EXPECT_DOUBLE_EQ(plays[0].num("vol"), 0.8);
    SoundDG::playFadeBGM("BGM_END");
    EXPECT_EQ(engine().currentBGMName(), "BGM_END");
    EXPECT_EQ(engine().findBGM("BGM_END")->fadeLen, 10);
}

}  // namespace
