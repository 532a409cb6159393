/*
 * Converts an analytics event between its full name, its shortened stage name and the single
 * string it is stored as. The constructor derives the short name from the full one, createFrom
 * works back from a stored string by its mark, and toString writes that string again.
 */
#include "system/MyAnalyticsEvent.h"

namespace {

std::string replaceFirst(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

MyAnalyticsEvent::MyAnalyticsEvent(std::string name, bool unique, bool stage)
    : eventName(std::move(name)), isUnique(unique), isStageEvent(stage) {
    shortName = isStageEvent ? shortForm(eventName) : eventName;
}

std::string MyAnalyticsEvent::shortForm(const std::string& name) {
    std::string s = replaceFirst(name, "Stage-First-", "F");
    s = replaceFirst(s, "Stage-Total-", "T");
    s = replaceFirst(s, "-Begin", "B");
    return replaceFirst(s, "-Clear", "C");
}

MyAnalyticsEvent MyAnalyticsEvent::createFrom(const std::string& stored) {
    if (stored.find('*') != std::string::npos) return MyAnalyticsEvent(replaceFirst(stored, "*", ""), true);
    if (stored.find('#') != std::string::npos) {
        std::string shortName = replaceFirst(stored, "#", "");
        std::string name = shortName;
        // A stored text that still holds "Stage-" is already a full name and is left alone.
        // Otherwise F007C grows to Stage-First-007C at the F and then to Stage-First-007-Clear at
        // the C.
        if (name.find("Stage-") == std::string::npos) {
            name = replaceFirst(name, "F", "Stage-First-");
            name = replaceFirst(name, "T", "Stage-Total-");
            name = replaceFirst(name, "B", "-Begin");
            name = replaceFirst(name, "C", "-Clear");
        }
        MyAnalyticsEvent e(name, false, true);
        // The constructor has just derived a short name from the full one; the stored text
        // replaces it, so toString gives back the same string.
        e.shortName = shortName;
        return e;
    }
    return MyAnalyticsEvent(stored, false);
}

std::string MyAnalyticsEvent::toString() const {
    if (isUnique) return "*" + eventName;
    if (isStageEvent) return "#" + shortName;
    return eventName;
}

std::string MyAnalyticsEvent::toLogString() const {
    if (isUnique) return eventName + "(Unique)";
    if (isStageEvent) return eventName + "(Stage)";
    return eventName;
}
