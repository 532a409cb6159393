#pragma once
// Event analytics to the maker's event API: a queue sent one event per frame of Main's
// tick, one request at a time, retried every 30 s while the server cannot be reached.
// Unique events and first-time stage events go out once per installation.
//
// The waiting queue is stored ("System.SendWaitingEvents", the event in flight first)
// whenever it changes, so an event survives a kill between being queued and being sent,
// and one that was sent is no longer stored and is not sent again after a restart.
// On the desktop build no request is made: each event counts as sent when taken.
// The queue and the sent lists hold at most SaveKeyRules::kMaxEvents entries.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "system/MyAnalyticsEvent.h"
#include "system/SystemBaseClass.h"

class ApiHelper;
class FrameTick;

class MyAnalytics : public SystemBaseClass {
public:
    explicit MyAnalytics(bool enableDebugLog = false);
    ~MyAnalytics() override;

    void sendEvent(const std::string& eventName);
    void sendEventUnique(const std::string& eventName);
    void sendStageEvent(int stageNo, bool isClearEvent, bool sendTotalEvent);

    void onActivate() override;
    void onDeactivate() override;
    void exit() override;
    // Writes the queue with a flush (the app is about to end).
    void saveQueue();

    // One sending step; Main's tick runs it once per frame.
    void sendingStep();

    // Logs whether each of six sample names passes the event-name test.
    void DEBUG_validateTest();
    std::string DEBUG_getSendingEventName() const;
    size_t DEBUG_getWaitingQueueCount() const { return waitingQueue.size(); }
    const std::vector<std::string>& DEBUG_getSentUniqueEventList() const { return sentUniqueEventList; }
    const std::vector<std::string>& DEBUG_getSentUniqueStageEventList() const { return sentUniqueStageEventList; }
    // Empty a sent list in memory only; the stored one is rewritten at the next addition.
    void DEBUG_delSentUniqueEventList() { sentUniqueEventList.clear(); }
    void DEBUG_delSentUniqueStageEventList() { sentUniqueStageEventList.clear(); }

    bool isProduction = false;

private:
    // One or more ASCII letters, digits or hyphens.
    static bool isValidEventName(const std::string& eventName);
    bool queueNamed(const std::string& caller, std::string eventName, bool unique);
    std::string eventUrl(const MyAnalyticsEvent& e);
    void onSent();
    void storeQueue();
    // A stored list, at most SaveKeyRules::kMaxEvents entries (the rest is dropped).
    std::vector<std::string> loadList(const char* key);
    // Whether the queue takes `events` more; a full queue drops them with a warning.
    bool roomFor(size_t events, const std::string& eventName);
    static std::string joinList(const std::vector<std::string>& list);

    std::shared_ptr<ApiHelper> apiHelper;
    std::optional<MyAnalyticsEvent> currentSendingEvent;
    std::deque<MyAnalyticsEvent> waitingQueue;
    std::vector<std::string> sentUniqueEventList;
    std::vector<std::string> sentUniqueStageEventList;
    std::unique_ptr<FrameTick> tick_;
};
