/*
 * Queues event names, persists them and takes them one at a time from the front to send over HTTP.
 * The send methods append to waitingQueue; the frame tick runs sendingStep(), which moves the
 * front event into currentSendingEvent and starts the request, and onSent() records it in the sent
 * lists and frees the slot for the next. While currentSendingEvent is set no other event is taken.
 * Changes to the queue are followed by storeQueue(), so the stored text mirrors memory, and
 * onDeactivate() returns an unanswered event to the front.
 */
#include "system/MyAnalytics.h"

#include <algorithm>
#include <regex>

#include "Main.h"
#include "system/MainShori.h"
#include "system/SaveData/SaveKeyRules.h"
#include "system/ServerAccess/ApiHelper.h"
#include "tessary/utility/Device.h"
#include "tessary/utility/FrameTick.h"
#include "tessary/utility/Str.h"

namespace {

const char* const kWaiting = "System.SendWaitingEvents";
const char* const kSentUnique = "System.SentUniqueEvents";
const char* const kSentStage = "System.SentUniqueStageEvents";

bool contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

// The tick is created last, so that no sending step can run before the stored queue and the sent
// lists are loaded.
MyAnalytics::MyAnalytics(bool enableDebugLog) : SystemBaseClass("MyAnalytics", enableDebugLog) {
    isProduction = Device::isIos() || Device::isAndroid();
    apiHelper = std::make_shared<ApiHelper>("MyAnalytics_API");
    apiHelper->successHandler = [this](const std::string&) { onSent(); };
    sentUniqueEventList = loadList(kSentUnique);
    sentUniqueStageEventList = loadList(kSentStage);
    for (const auto& stored : loadList(kWaiting)) waitingQueue.push_back(MyAnalyticsEvent::createFrom(stored));
    tick_ = std::make_unique<FrameTick>([this] { sendingStep(); });
}

// Defined here because the header only forward-declares FrameTick, and unique_ptr needs the
// complete type to delete it.
MyAnalytics::~MyAnalytics() = default;

std::vector<std::string> MyAnalytics::loadList(const char* key) {
    bool cut = false;
    std::vector<std::string> list =
        SaveKeyRules::splitEntries(getFromDB(key, SaveValue("")).toText(), SaveKeyRules::kMaxEvents, &cut);
    if (cut)
        logWarning(std::string("MyAnalytics() @ ") + key + " holds more than " + std::to_string(SaveKeyRules::kMaxEvents) +
                   " entries; the rest is dropped");
    return list;
}

// The event in flight counts too, since it is stored with the queue and onDeactivate() may put it
// back. With one in flight, the queue takes new events only up to kMaxEvents - 1 waiting.
bool MyAnalytics::roomFor(size_t events, const std::string& eventName) {
    size_t queued = waitingQueue.size() + (currentSendingEvent ? 1 : 0);
    if (queued + events <= SaveKeyRules::kMaxEvents) return true;
    logWarning("キューが満杯のため破棄します。 Event: " + eventName);
    return false;
}

// Entries are not escaped: one containing a comma would come back from loadList() as two.
std::string MyAnalytics::joinList(const std::vector<std::string>& list) {
    std::string out;
    for (const auto& s : list) out += (out.empty() ? "" : ",") + s;
    return out;
}

// ---- queueing ------------------------------------------------------------------------

bool MyAnalytics::isValidEventName(const std::string& eventName) {
    static const std::regex allowed("^[a-zA-Z0-9-]+$");
    return std::regex_match(eventName, allowed);
}

// Underscores become hyphens before the check, which refuses them: "level_up" is queued as
// "level-up", the form the sent list also holds. A unique event already sent is still queued here;
// sendingStep() drops it.
bool MyAnalytics::queueNamed(const std::string& caller, std::string eventName, bool unique) {
    eventName = Str::replaceAll(eventName, "_", "-");
    logInfo(caller + "() @ Event: " + eventName);
    if (!isValidEventName(eventName)) {
        logWarning(caller + "() @ 使用不可の文字が含まれているためイベントのため送信しません。 Event: " + eventName);
        return false;
    }
    if (!roomFor(1, eventName)) return false;
    waitingQueue.emplace_back(eventName, unique);
    storeQueue();
    return true;
}

void MyAnalytics::sendEvent(const std::string& eventName) { queueNamed("sendEvent", eventName, false); }

void MyAnalytics::sendEventUnique(const std::string& eventName) { queueNamed("sendEventUnique", eventName, true); }

// Stage 7 cleared gives "Stage-First-007-Clear" and, on request, "Stage-Total-007-Clear". The
// Total event goes out on each call, the First one once.
void MyAnalytics::sendStageEvent(int stageNo, bool isClearEvent, bool sendTotalEvent) {
    std::string nnn = Str::zeroPadding(stageNo, 3);
    std::string ending = isClearEvent ? "Clear" : "Begin";
    // Room for both events is asked at once, so a nearly full queue never takes one of the pair
    // without the other.
    if (!roomFor(sendTotalEvent ? 2 : 1, "Stage-First-" + nnn + "-" + ending)) return;
    waitingQueue.emplace_back("Stage-First-" + nnn + "-" + ending, false, true);
    if (sendTotalEvent) waitingQueue.emplace_back("Stage-Total-" + nnn + "-" + ending, false, true);
    storeQueue();
}

// ---- sending -------------------------------------------------------------------------

void MyAnalytics::sendingStep() {
    if (isDisposed) return;
    if (!isActive) {
        logDebug("sendingStep() @ 非アクティブ");
        return;
    }
    if (currentSendingEvent || waitingQueue.empty()) return;
    MyAnalyticsEvent e = waitingQueue.front();
    waitingQueue.pop_front();
    // Checked when the event is taken, not when it is queued: of two equal unique events waiting
    // together, the second is dropped here once the first is sent.
    bool sentBefore = (e.isUnique && contains(sentUniqueEventList, e.eventName)) ||
                      (e.isStageEvent && e.eventName.find("First") != std::string::npos &&
                       contains(sentUniqueStageEventList, e.shortName));
    if (sentBefore) {
        logDebug("sendingStep() @ 送信済みのため破棄: " + e.toLogString());
        storeQueue();
        return;
    }
    // Must be set before onSent() below, which does nothing without an event in flight.
    currentSendingEvent = e;
    std::string url = eventUrl(e);
    if (!isProduction) {
        logInfo("iOS または Android 環境ではないので実際には送信しません。");
        onSent();
        return;
    }
    // Back at the front, the event keeps its place. The stored text needs no rewrite, since it
    // already lists this event first.
    if (url.empty()) {
        // No host configured: the event waits in the queue for a later run.
        waitingQueue.push_front(*currentSendingEvent);
        currentSendingEvent.reset();
        return;
    }
    apiHelper->setUrl(url, true, 30, 30);
    apiHelper->sendRequest();
}

// Built at sending time, so an event restored from an earlier run carries the current version and
// user values, not those from when it was queued.
std::string MyAnalytics::eventUrl(const MyAnalyticsEvent& e) {
    ApiHelper::Query q{{"app_id", std::to_string(main->appID)},
                       {"os", Device::isIos() ? "1" : "2"},
                       {"v_no", MainShori::vNo},
                       {"event_user_kubun", std::to_string(getFromDB("System.EventUserKubun", SaveValue(0)).toInt())}};
    if (getFromDB("install", SaveValue(0)).toInt() == 1)
        q.emplace_back("install_date", getFromDB("install_date_label", SaveValue("")).toText());
    q.emplace_back("prefix", e.eventName);
    return ApiHelper::appApiUrl("/api_v1/send_event_ver2.php", q);
}

void MyAnalytics::onSent() {
    // A success that arrives after onDeactivate() has requeued the event finds nothing in flight
    // and is ignored.
    if (!currentSendingEvent) return;
    MyAnalyticsEvent e = *currentSendingEvent;
    logInfo("イベント送信完了 @ Event: " + e.toLogString());
    if (e.isUnique && !contains(sentUniqueEventList, e.eventName)) {
        sentUniqueEventList.push_back(e.eventName);
        setForDB(kSentUnique, SaveValue(joinList(sentUniqueEventList)));
    }
    if (e.isStageEvent && e.eventName.find("First") != std::string::npos &&
        !contains(sentUniqueStageEventList, e.shortName)) {
        sentUniqueStageEventList.push_back(e.shortName);
        setForDB(kSentStage, SaveValue(joinList(sentUniqueStageEventList)));
    }
    // Cleared before storing; otherwise storeQueue() would write the sent event as still in flight
    // and the next start would send it again.
    currentSendingEvent.reset();
    storeQueue();
}

// ---- storage and lifecycle -------------------------------------------------------------

void MyAnalytics::storeQueue() {
    std::vector<std::string> stored;
    if (currentSendingEvent) stored.push_back(currentSendingEvent->toString());
    for (const auto& e : waitingQueue) stored.push_back(e.toString());
    setForDB(kWaiting, SaveValue(joinList(stored)), true);
}

void MyAnalytics::saveQueue() { storeQueue(); }

void MyAnalytics::onDeactivate() {
    SystemBaseClass::onDeactivate();
    // The request is aborted before its event is requeued, so the old request does not run on
    // beside the one sent after the resume.
    if (apiHelper) apiHelper->abortRequest();
    if (currentSendingEvent) {
        waitingQueue.push_front(*currentSendingEvent);
        currentSendingEvent.reset();
    }
    storeQueue();
}

void MyAnalytics::onActivate() { SystemBaseClass::onActivate(); }

void MyAnalytics::exit() {
    // The tick goes first, so that no sending step reaches apiHelper after its disposal.
    tick_.reset();
    if (apiHelper) apiHelper->dispose();
    SystemBaseClass::exit();
}

void MyAnalytics::DEBUG_validateTest() {
    // The first three names pass; the space, the ampersand and the non-ASCII letters make the
    // others fail.
    for (const char* name : {"Stage-First-001-Begin", "hint-001-002", "RV-StageHint", "event 01", "event&01", "イベント01"})
        logInfo(std::string("DEBUG_validateTest() @ ") + name + " => " + (isValidEventName(name) ? "true" : "false"));
}

std::string MyAnalytics::DEBUG_getSendingEventName() const {
    return currentSendingEvent ? currentSendingEvent->eventName : "";
}
