#include "headless/GameScriptCommands.h"

#include "Main.h"
#include "headless/ProgressScriptCommands.h"
#include "headless/TransferScriptCommands.h"
#include "rt/headless/script.h"
#include "rt/sys/log.h"
#include "system/SaveData/BaseSaveStore.h"

void GameScriptCommands::define(rt::ScriptPlayer& player) {
    TransferScriptCommands::define(player);
    ProgressScriptCommands::define(player);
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
            std::string actual = v.isNull() ? "-" : v.toText();
            if (actual == args[1]) return std::nullopt;
            return "save key " + args[0] + " is " + actual + ", expected " + args[1];
        },
        2, 2);
}
