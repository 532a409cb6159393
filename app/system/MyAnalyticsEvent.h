#pragma once
// One queued analytics event and its stored form: "*name" for a unique event, "#short"
// for a stage event (Stage-First-007-Clear is stored as F007C), the name otherwise.
#include <string>

class MyAnalyticsEvent {
public:
    MyAnalyticsEvent(std::string eventName, bool isUnique, bool isStageEvent = false);
    static MyAnalyticsEvent createFrom(const std::string& stored);
    // "Stage-First-" -> "F", "Stage-Total-" -> "T", "-Begin" -> "B", "-Clear" -> "C".
    static std::string shortForm(const std::string& stageEventName);

    std::string toString() const;
    std::string toLogString() const;

    std::string eventName;
    std::string shortName;
    bool isUnique;
    bool isStageEvent;
};
