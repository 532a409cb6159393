/*
 * Registers script commands that drive the transfer dialog, the clipboard, the save map and scene
 * changes. The save and scene commands look up Main when they run, not when they are defined, so
 * they can be registered before the game exists and then fail with a text. The save commands share
 * store() and work on the map in memory, which transfer-flush writes out through flush().
 */
#include "headless/TransferScriptCommands.h"

#include <charconv>
#include <chrono>
#include <thread>

#include "Main.h"
#include "Tables.h"
#include "rt/core/runtime.h"
#include "rt/core/text_field.h"
#include "rt/headless/script.h"
#include "system/DataIkouPop.h"
#include "system/SaveData/BaseSaveStore.h"
#include "system/SceneController.h"

namespace {

using Args = std::vector<std::string>;
using Result = std::optional<std::string>;

// Null while there is no Main or no store; the save commands test for it. Main keeps the
// ownership, so the pointer is fetched again for each command and not kept.
BaseSaveStore* store() {
    Main* m = Main::getInstance();
    return m ? m->so.get() : nullptr;
}

}  // namespace

void TransferScriptCommands::define(rt::ScriptPlayer& player) {
    player.define("transfer-show", [](const Args&) -> Result {
        DataIkouPop::show();
        // Success is judged by the state that show() leaves behind.
        if (!DataIkouPop::isShown()) return "the transfer dialog cannot be shown";
        return std::nullopt;
    }, 0, 0);
    player.define("transfer-close", [](const Args&) -> Result {
        DataIkouPop::close();
        return std::nullopt;
    }, 0, 0);
    player.define("transfer-type", [&player](const Args& a) -> Result {
        std::string why;
        // A null result with an empty `why` means that the path led to an object of another type,
        // so the message is made here.
        auto* tf = dynamic_cast<rt::TextField*>(player.find(a[0], &why));
        if (!tf) return why.empty() ? a[0] + " is no text field" : why;
        if (tf->type() != rt::TextField::Type::Input) return a[0] + " is no input field";
        tf->insertText(a[1]);
        return std::nullopt;
    }, 2, 2);
    player.define("transfer-clipboard", [&player](const Args& a) -> Result {
        player.runtime().platform().setClipboardText(a[0]);
        return std::nullopt;
    }, 1, 1);
    player.define("transfer-expect-clipboard", [&player](const Args& a) -> Result {
        std::string text = player.runtime().platform().clipboardText();
        if (text != a[0]) return "the clipboard holds \"" + text + "\", expected \"" + a[0] + "\"";
        return std::nullopt;
    }, 1, 1);
    player.define("transfer-save-set", [](const Args& a) -> Result {
        BaseSaveStore* so = store();
        if (!so) return std::string("no save store");
        // Adds the key or replaces its value. A number is kept as text too: "5" is stored as "5".
        so->data[a[0]] = SaveValue(a[1]);
        return std::nullopt;
    }, 2, 2);
    player.define("transfer-flush", [](const Args& a) -> Result {
        BaseSaveStore* so = store();
        if (!so) return std::string("no save store");
        if (a[0] != "true" && a[0] != "false") return "transfer-flush takes true or false, not " + a[0];
        bool ok = so->flush();
        // The expected result is an argument, so a script can also test a failing flush: with
        // "false", a flush that succeeds fails the command.
        if (ok != (a[0] == "true")) return std::string("flush() returned ") + (ok ? "true" : "false");
        return std::nullopt;
    }, 1, 1);
    player.define("transfer-expect-save", [](const Args& a) -> Result {
        BaseSaveStore* so = store();
        if (!so) return std::string("no save store");
        // A null value reads as "", so an expected "" passes for a missing key as well as for an
        // empty text.
        std::string v = so->get(a[0]).isNull() ? std::string() : so->get(a[0]).toText();
        if (v != a[1]) return "save " + a[0] + " is \"" + v + "\", expected \"" + a[1] + "\"";
        return std::nullopt;
    }, 2, 2);
    player.define("transfer-to-scene", [](const Args& a) -> Result {
        Main* m = Main::getInstance();
        if (!m || !m->sceneController) return std::string("no scene controller");
        // Scenes read the data tables, which stay empty when a data file could not be used.
        if (!m->dataTables || m->dataTables->maximumStageNum() == 0) return std::string("the data files are not loaded");
        // The name must match exactly, and the first match is taken.
        for (const auto& cls : m->sceneController->sceneArr) {
            if (cls.name != a[0]) continue;
            m->sceneController->toScene(cls);
            return std::nullopt;
        }
        return "no scene class " + a[0] + " is registered";
    }, 1, 1);
    player.define("transfer-settle", [&player](const Args& a) -> Result {
        uint64_t max = 600;
        if (a.size() == 2) {
            // Both words are needed: "max 30" sets 30, while "30" alone ends in the error below.
            auto [end, ec] = std::from_chars(a[1].data(), a[1].data() + a[1].size(), max);
            if (a[0] != "max" || ec != std::errc() || end != a[1].data() + a[1].size())
                return "transfer-settle takes [max N]";
        } else if (!a.empty()) {
            return "transfer-settle takes [max N]";
        }
        rt::HttpClient& http = player.runtime().http();
        for (uint64_t i = 0; i < max; ++i) {
            DataIkouPop* pop = DataIkouPop::instance();
            // A missing dialog counts as settled. The test comes before the wait, so an idle
            // dialog costs no frame.
            if (!pop || !pop->isBusy()) return std::nullopt;
            // After 10 s without an answer the frame runs anyway, so a stuck request slows the
            // script down but cannot hang it.
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (http.pendingCount() && std::chrono::steady_clock::now() < until) {
                http.poll();
                if (http.pendingCount()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // The frame lets the game act on the answers; a request that it starts is waited for
            // in the next pass.
            if (auto failed = player.runFrames(1)) return failed;
        }
        return "the transfer still runs after " + std::to_string(max) + " frames";
    }, 0, 2);
}
