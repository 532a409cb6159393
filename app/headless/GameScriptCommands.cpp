/*
 * Gives the headless player its game commands: some act on the running game, others compare its
 * state with an expected value. A handler fetches the game's objects when its command runs, checks
 * that those it needs exist, and returns nothing on success or a text saying what differed. Most
 * keep nothing between calls; the scene watch is the exception, as one command stores what another
 * later checks.
 */
#include "headless/GameScriptCommands.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "Main.h"
#include "Tables.h"
#include "headless/AdScriptCommands.h"
#include "headless/PlatformScriptCommands.h"
#include "headless/ProgressScriptCommands.h"
#include "headless/ServerScriptCommands.h"
#include "headless/TransferScriptCommands.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "rt/headless/script.h"
#include "rt/raster/bitmap_data.h"
#include "rt/sys/log.h"
#include "src/scene/GameScene.h"
#include "system/AdManager.h"
#include "system/MainShori.h"
#include "system/SaveData/BaseSaveStore.h"
#include "system/SceneController.h"
#include "system/Simulation/DesktopExtensions.h"
#include "system/Utils/SysUtil.h"

// One call registers the whole set, the five other command groups first. The handlers capture
// nothing, so they hold no pointer to a game that may have been replaced by the time a command is
// played.
void GameScriptCommands::define(rt::ScriptPlayer& player) {
    TransferScriptCommands::define(player);
    AdScriptCommands::define(player);
    ProgressScriptCommands::define(player);
    ServerScriptCommands::define(player);
    PlatformScriptCommands::define(player);
    player.define(
        "dump-save",
        [](const std::vector<std::string>&) -> std::optional<std::string> {
            Main* m = Main::getInstance();
            if (!m || !m->so) return "there is no save store";
            for (auto& [key, value] : m->so->data) rt::logLine("[save] " + key + "=" + value.toText());
            return std::nullopt;
        },
        0, 0);
    player.define(
        "expect-save",
        [](const std::vector<std::string>& args) -> std::optional<std::string> {
            Main* m = Main::getInstance();
            if (!m || !m->so) return "there is no save store";
            const SaveValue& v = m->so->get(args[0]);
            // A null value is turned into "-" before the comparison, so a single text comparison
            // covers both "has this value" and "has no value". Numbers are compared in their
            // toText() form, so the script must write them that way.
            std::string actual = v.isNull() ? "-" : v.toText();
            if (actual == args[1]) return std::nullopt;
            return "save key " + args[0] + " is " + actual + ", expected " + args[1];
        },
        2, 2);
    // expect-bgm NAME: the music track the sound manager holds as current ("-": none, as
    // after a fade-out has ended).
    player.define(
        "expect-bgm",
        [](const std::vector<std::string>& args) -> std::optional<std::string> {
            Main* m = Main::getInstance();
            if (!m || !m->soundMaster || !m->soundMaster->sm) return "there is no sound manager";
            const std::string& name = m->soundMaster->sm->currentBGMName();
            // The name is copied because the reference belongs to the sound manager and "-" has to
            // stand in for an empty name.
            const std::string actual = name.empty() ? "-" : name;
            if (actual == args[0]) return std::nullopt;
            return "the music is " + actual + ", expected " + args[0];
        },
        1, 1);
    // rewarded-video RESULT (finished, canceled, failed, timeout): the rewarded video being
    // waited for ends so, as a played video would. "wait" changes nothing: without loaded
    // videos (no ad units, as offline) every request waits.
    player.define(
        "rewarded-video",
        [](const std::vector<std::string>& args) -> std::optional<std::string> {
            Main* m = Main::getInstance();
            if (!m || !m->adManager) return "the game has not started";
            // Answered before the waiting check, so "wait" succeeds whether or not a video has
            // been requested.
            if (args[0] == "wait") return std::nullopt;
            if (args[0] != "finished" && args[0] != "canceled" && args[0] != "failed" && args[0] != "timeout")
                return "rewarded-video takes wait, finished, canceled, failed or timeout, not " + args[0];
            // The word is checked first, so a misspelled result is reported as such even when
            // nothing is waiting. From here on args[0] is one of the four results
            // endRewardedWait() is given.
            if (!m->adManager->isWaitingRewardedAd()) return "no rewarded video is being waited for";
            m->adManager->endRewardedWait(args[0]);
            return std::nullopt;
        },
        1, 1);
    // sound-trace: from here on every effect and music the game starts is logged
    // ("playSE() @ SE_BUTTON", "playBGM() @ BGM_MAIN"), for expect-log-next.
    player.define(
        "sound-trace",
        [](const std::vector<std::string>&) -> std::optional<std::string> {
            Main* m = Main::getInstance();
            if (!m || !m->soundMaster) return "the game has not started";
            m->soundMaster->sm->traceEnable();
            return std::nullopt;
        },
        0, 0);
    // share TEXT: the game opens the share sheet with TEXT, as a share button does (the
    // desktop sheet writes it and closes on the next frame).
    player.define(
        "share",
        [](const std::vector<std::string>& args) -> std::optional<std::string> {
            if (!MainShori::instance || !MainShori::instance->share) return "the game has not started";
            SysUtil::openShare(args[0]);
            return std::nullopt;
        },
        1, 1);
    // expect-shared N TEXT: the N-th share of the run (the desktop share sheet writes each
    // to share-N.txt) carried exactly TEXT.
    player.define(
        "expect-shared",
        [](const std::vector<std::string>& args) -> std::optional<std::string> {
            // The number is pasted into the file name as text: "1" looks for share-1.txt, while
            // "01" would look for share-01.txt.
            const auto file = SimShare::outputDir() / ("share-" + args[0] + ".txt");
            // Binary mode keeps line ends as they were written; the comparison below is byte for
            // byte, so a trailing newline counts as a difference.
            std::ifstream in(file, std::ios::binary);
            if (!in) return "there is no share " + args[0] + " (" + file.string() + ")";
            const std::string text{std::istreambuf_iterator<char>(in), {}};
            if (text == args[1]) return std::nullopt;
            return "share " + args[0] + " carried \"" + text + "\", expected \"" + args[1] + "\"";
        },
        2, 2);
    // expect-photo-pixel X Y RRGGBB: the pixel of the last in-game photo.
    player.define(
        "expect-photo-pixel",
        [](const std::vector<std::string>& args) -> std::optional<std::string> {
            Main* m = Main::getInstance();
            if (!m || !m->pro) return "the game has not started";
            auto& bmp = m->pro->cameraBmp;
            if (!bmp) return "no photo has been taken";
            int x = 0, y = 0;
            unsigned long want = 0;
            try {
                size_t used = 0;
                x = std::stoi(args[0]);
                y = std::stoi(args[1]);
                want = std::stoul(args[2], &used, 16);
                // stoul stops quietly at the first character that is no hex digit, so the length
                // it used is compared too: "00FF00" gives 65280, "12345G" stops after 5 of 6 and
                // "FF00" is too short. The throw lands in the catch below, which gives bad
                // coordinates and bad colours the same message.
                if (used != args[2].size() || args[2].size() != 6) throw std::invalid_argument(args[2]);
            } catch (const std::exception&) {
                return "expect-photo-pixel takes X Y RRGGBB, not " + args[0] + " " + args[1] + " " + args[2];
            }
            // Coordinates count from zero, so in a photo 640 wide the last valid X is 639. This
            // has to come before getPixel().
            if (x < 0 || y < 0 || x >= bmp->width() || y >= bmp->height())
                return "the photo has no pixel " + args[0] + "," + args[1];
            const uint32_t got = bmp->getPixel(x, y);
            // The expected value has at most 24 bits, so a match also needs the top byte of the
            // pixel value to be zero.
            if (got == uint32_t(want)) return std::nullopt;
            char text[64];
            std::snprintf(text, sizeof text, "photo pixel is %06X, expected %06X", got, unsigned(want));
            return std::string(text);
        },
        3, 3);
    // watch-scene / expect-watched-scene freed|alive: whether the scene shown at the
    // watch is still in memory (a scene left behind is freed at its change).
    static std::weak_ptr<IFScene> watched;
    // Kept beside the weak pointer because the scene may be gone when the check runs. It also
    // tells "never watched" from "freed", since a weak pointer that was never set reports expired
    // as well. Being static, both outlive the handlers and hold until the next watch-scene.
    static std::string watchedName;
    player.define(
        "watch-scene",
        [](const std::vector<std::string>&) -> std::optional<std::string> {
            Main* m = Main::getInstance();
            auto scene = m && m->sceneController ? m->sceneController->getStartScene() : nullptr;
            if (!scene) return "no scene is shown";
            // Only a weak reference is stored; a shared one would itself keep the scene in memory
            // and the check could never find it freed.
            watched = scene;
            watchedName = m->sceneController->getStartClass().name;
            return std::nullopt;
        },
        0, 0);
    player.define(
        "expect-watched-scene",
        [](const std::vector<std::string>& args) -> std::optional<std::string> {
            if (args[0] != "freed" && args[0] != "alive") return "expect-watched-scene takes freed or alive";
            if (watchedName.empty()) return "no scene is watched (watch-scene)";
            const bool freed = watched.expired();
            // Both sides are true for a freed scene expected "freed", and both false for a living
            // one expected "alive"; a mismatch falls through to the text naming the actual state.
            if (freed == (args[0] == "freed")) return std::nullopt;
            return "the watched " + watchedName + (freed ? " is freed" : " is still in memory");
        },
        1, 1);
    player.define(
        "play-stage",
        [](const std::vector<std::string>& args) -> std::optional<std::string> {
            Main* m = Main::getInstance();
            if (!m || !m->pro || !m->dataTables || !m->sceneController) return "the game has not started";
            int stageNo = 0;
            try {
                stageNo = std::stoi(args[0]);
            } catch (const std::exception&) {
                return "play-stage takes a stage number, not " + args[0];
            }
            // Stages count from 1 up to and including maximumStageNum(); nothing in the game has
            // been changed yet when a number is refused.
            if (stageNo < 1 || stageNo > m->dataTables->maximumStageNum()) return "there is no stage " + args[0];
            if (args.size() > 1 && args[1] != "retry") return "play-stage: unknown option " + args[1];
            // The stage number and the retry mark are set before toScene() is called, so they are
            // in place whenever the new scene reads them.
            m->pro->setStageSelectNo(stageNo);
            // A second argument can only be "retry" here, as the check above refused anything
            // else.
            if (args.size() > 1) m->pro->enableRetry();
            m->sceneController->toScene(SceneClass::named(GameScene::CLASS_NAME));
            return std::nullopt;
        },
        1, 2);
}
