/*
 * Plays the arrival of a push: the command's words are turned into a NotificationEvent, which is
 * handed to the active simulated push service. Nothing is delivered unless the kind and its
 * arguments are valid.
 */
#include "headless/PlatformScriptCommands.h"

#include <optional>
#include <string>
#include <vector>

#include "rt/headless/script.h"
#include "system/Simulation/DesktopExtensions.h"

namespace {

using Args = std::vector<std::string>;
using Result = std::optional<std::string>;

}  // namespace

void PlatformScriptCommands::define(rt::ScriptPlayer& player) {
    player.define("push-notification", [](const Args& a) -> Result {
        NotificationEvent e;
        e.payload = "{}";
        const std::string& kind = a[0];
        if (kind == "notification") {
            e.type = NotificationEvent::NOTIFICATION;
        } else if (kind == "selected") {
            e.type = NotificationEvent::NOTIFICATION_SELECTED;
        } else if (kind == "action") {
            e.type = NotificationEvent::ACTION;
            e.identifier = a.size() > 1 ? a[1] : "OPEN";
        } else if (kind == "group") {
            e.type = NotificationEvent::GROUP_SELECTED;
            e.groupKey = a.size() > 1 ? a[1] : "news";
        } else {
            return "push-notification takes notification, selected, action [ID] or group [KEY]";
        }
        // Only action and group have a use for a second word; refusing it elsewhere keeps a
        // script's mistake from passing unnoticed.
        if (a.size() > 1 && (kind == "notification" || kind == "selected"))
            return "push-notification " + kind + " takes no argument";
        SimPush* push = SimPush::active();
        // A missing service and a delivery that returns false end in the same failure text.
        if (!push || !push->deliver(e)) return std::string("no push service is set up");
        return std::nullopt;
    }, 1, 2);
}
