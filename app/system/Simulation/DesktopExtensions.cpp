/*
 * Plays the platform's part for tracking, push, sharing and local notifications, using
 * SimulationSettings for the configured answers and for what must survive a restart. Requests
 * change state or write files at once, then report through later(), so callers hear back after
 * their own call has returned when a runtime exists. Callbacks that use the object carry a
 * weak_ptr to its alive_ token, because their timers can outlast it. Local notifications go
 * further: the state file holds the list of reservations, and timers are only armed from it. Push
 * and local events share deliverTo(), which picks the handler by event type.
 */
#include "system/Simulation/DesktopExtensions.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "rt/core/runtime.h"
#include "rt/raster/bitmap_data.h"
#include "system/Simulation/SimulationSettings.h"
#include "tessary/core/Log.h"

namespace {

// Runs fn on a later turn of the loop; at once when there is no runtime.
void later(std::function<void()> fn) {
    if (rt::Runtime* runtime = rt::Runtime::current()) runtime->timers().setTimeout(1, std::move(fn));
    else fn();
}

}  // namespace

// ---- tracking ----------------------------------------------------------------------------

SimTracking::SimTracking() : status_(SimulationSettings::remembered("tracking", SimulationSettings::current().tracking)) {}

// Only an undetermined status takes the configured answer; any other is just reported again. With
// trackingAnswer "denied", the first request moves not_determined to denied, and a second one
// repeats denied.
void SimTracking::requestAuthorisation(std::function<void(const std::string&)> answer) {
    if (status_ == NOT_DETERMINED) {
        status_ = SimulationSettings::current().trackingAnswer;
        // The constructor prefers this kept value to the setting, so the question stays answered
        // at the next start.
        SimulationSettings::remember("tracking", status_);
    }
    std::weak_ptr<int> alive = alive_;
    // The status is captured now, so the report carries the value of this request even if status_
    // changes before the timer runs.
    later([this, alive, answer, s = status_] {
        // alive_ dies with the object, so an expired token means this is dangling; answer is then
        // dropped as well.
        if (alive.expired()) return;
        // Copied: the handler may unsubscribe itself.
        if (auto changed = statusChanged_) changed(s);
        if (answer) answer(s);
    });
}

void SimTracking::fetchIdentifier(std::function<void(const std::string&, bool)> done,
                                  std::function<void(const std::string&)>) {
    // This answer has its own one-second timer and no fallback: without a runtime, done is not
    // called. The lambda uses nothing of the object, so it needs no alive token.
    if (rt::Runtime* runtime = rt::Runtime::current()) {
        runtime->timers().setTimeout(1000, [done] {
            if (done) done("dummy-idfa", false);
        });
    }
}

// ---- push --------------------------------------------------------------------------------

SimPush::SimPush()
    : supported_(SimulationSettings::current().push != "unsupported"),
      status_(SimulationSettings::remembered("push", SimulationSettings::current().push)) {}

// status_ changes before this returns, so status() and hasPermission() already give the new answer
// while the event is still waiting for its turn.
void SimPush::requestPermission() {
    if (status_ == NOT_DETERMINED) {
        status_ = SimulationSettings::current().pushAnswer;
        SimulationSettings::remember("push", status_);
    }
    std::weak_ptr<int> alive = alive_;
    later([this, alive, s = status_] {
        if (alive.expired()) return;
        if (auto changed = statusChanged_) changed(s);
    });
}

void SimPush::registerDevice() {
    // The token is copied at the time of the call; settings replaced before the timer runs do not
    // alter it.
    std::string token = SimulationSettings::current().pushToken;
    std::weak_ptr<int> alive = alive_;
    later([this, alive, token] {
        if (alive.expired()) return;
        // Each report is read when it is due, as a report may unsubscribe the others;
        // copied, as it may unsubscribe itself.
        if (auto registering = registration_.registering) registering();
        if (auto registered = registration_.registered) registered(token);
    });
}

namespace {

// Points to the SimPush last set up, without owning it. It returns a reference so that setup() and
// the destructor can assign through it.
SimPush*& activePush() {
    static SimPush* p = nullptr;
    return p;
}

std::string applicationState() {
    rt::Runtime* runtime = rt::Runtime::current();
    // Only a runtime that is present and inactive counts as background; having no runtime counts
    // as active.
    return runtime && !runtime->active() ? NotificationEvent::BACKGROUND : NotificationEvent::ACTIVE;
}

// The handler subscribed for the event's type.
const NotificationHandlers::Handler* handlerFor(const NotificationHandlers& h, const std::string& type) {
    if (type == NotificationEvent::NOTIFICATION) return &h.notification;
    if (type == NotificationEvent::NOTIFICATION_SELECTED) return &h.notificationSelected;
    if (type == NotificationEvent::ACTION) return &h.action;
    if (type == NotificationEvent::GROUP_SELECTED) return &h.groupSelected;
    return nullptr;
}

// The event is taken by value, so filling in the state changes this copy and not the caller's. A
// state the caller has set is kept.
bool deliverTo(const NotificationHandlers& handlers, NotificationEvent event) {
    const NotificationHandlers::Handler* h = handlerFor(handlers, event.type);
    // Covers both an unknown type, where the pointer is null, and a known type with an empty
    // handler.
    if (!h || !*h) return false;
    if (event.applicationState.empty()) event.applicationState = applicationState();
    (*h)(event);
    return true;
}

}  // namespace

SimPush::~SimPush() {
    // Another instance may have been set up since, and its registration must stay.
    if (activePush() == this) activePush() = nullptr;
}

void SimPush::setup(const Setup& setup) {
    setup_ = setup;
    activePush() = this;
    Log::logInfo("SimPush", std::string("setup() @ ") + setup.serviceType + ", sandbox: " +
                                (setup.sandboxMode ? "true" : "false") +
                                ", whenActive: " + (setup.notificationsWhenActive ? "true" : "false"));
}

SimPush* SimPush::active() { return activePush(); }

bool SimPush::deliver(NotificationEvent event) { return deliverTo(handlers_, std::move(event)); }

// ---- share -------------------------------------------------------------------------------

SimShare::SimShare() : supported_(SimulationSettings::current().share) {}

// A configured folder is used as it stands; "shares" is appended only to the storage folder or,
// without a runtime, to the system's temporary folder.
std::filesystem::path SimShare::outputDir() {
    const std::string& configured = SimulationSettings::current().shareOutput;
    if (!configured.empty()) return configured;
    rt::Runtime* runtime = rt::Runtime::current();
    return (runtime ? runtime->files().storageDir() : std::filesystem::temp_directory_path()) / "shares";
}

void SimShare::share(const std::string& message, const std::shared_ptr<rt::BitmapData>& image,
                     const std::optional<std::string>& link, std::function<void(const ShareOutcome&)> outcome,
                     std::function<void()> closed) {
    std::filesystem::path dir = outputDir();
    std::error_code ec;
    // The error code is not looked at: if the folder is missing, opening the file below fails and
    // throws.
    std::filesystem::create_directories(dir, ec);
    // The counter is shared with openInInstagram(), so a share followed by a hand-over gives
    // share-1.txt and share-2.igo. It starts again with each SimShare, and an existing text file
    // of the same name is truncated.
    std::string stem = "share-" + std::to_string(++count_);
    // A link with an empty message still gets a file, whose first line is then empty and whose
    // second is the link.
    if (!message.empty() || link) {
        std::ofstream text(dir / (stem + ".txt"), std::ios::binary);
        // A throw leaves before later() is reached, so neither outcome nor closed is called for a
        // failed share.
        if (!text) throw std::runtime_error("cannot write " + (dir / (stem + ".txt")).string());
        text << message;
        if (link) text << "\n" << *link;
    }
    if (image && !image->writePNG((dir / (stem + ".png")).string()))
        throw std::runtime_error("cannot write " + (dir / (stem + ".png")).string());
    Log::logInfo("SimShare", "共有を書き出しました: " + (dir / stem).string());
    // Captures copies of the two callbacks and not this, so the SimShare may be gone by then.
    later([outcome, closed] {
        if (outcome) outcome({ShareOutcome::COMPLETED, "folder", ""});
        if (closed) closed();
    });
}

bool SimShare::isInstagramInstalled() const { return SimulationSettings::current().instagram; }

void SimShare::openInInstagram(const std::filesystem::path& file, const std::string& documentType,
                               std::function<void()> closed) {
    std::filesystem::path dir = outputDir();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::filesystem::path copy = dir / ("share-" + std::to_string(++count_) + ".igo");
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);  // throws on failure
    Log::logInfo("SimShare", "Instagram に渡しました (" + documentType + "): " + copy.string());
    later([closed] {
        if (closed) closed();
    });
}

// ---- local notifications -------------------------------------------------------------

namespace {

// Keys in the state file, which also holds "tracking" and "push"; a new key must not clash with
// those.
const char* const kReserved = "localNotifications";
const char* const kBadge = "badge";

// Without a runtime there is neither a state file nor a timer, so a due time built on this 0 goes
// nowhere.
int64_t epochNow() {
    rt::Runtime* runtime = rt::Runtime::current();
    return runtime ? runtime->clock().epochMs() : 0;
}

// The keys must match those fromJson() reads. It requires every one, so a field added to both
// makes entries kept before the change unreadable, and they are dropped.
nlohmann::json toJson(const SimLocalNotifications::Reservation& r) {
    const auto& n = r.notification;
    return {{"id", n.id},       {"channel", n.channel}, {"smallIcon", n.smallIcon}, {"alert", n.alert},
            {"title", n.title}, {"body", n.body},       {"delaySec", n.delaySec},   {"due", r.due}};
}

// A kept reservation; none for an entry someone edited out of shape.
std::optional<SimLocalNotifications::Reservation> fromJson(const nlohmann::json& j) {
    // at() throws for a missing key and get() for a wrong type; both exceptions derive from the
    // one caught below.
    try {
        SimLocalNotifications::Reservation r;
        r.notification.id = j.at("id").get<int32_t>();
        r.notification.channel = j.at("channel").get<std::string>();
        r.notification.smallIcon = j.at("smallIcon").get<std::string>();
        r.notification.alert = j.at("alert").get<std::string>();
        r.notification.title = j.at("title").get<std::string>();
        r.notification.body = j.at("body").get<std::string>();
        r.notification.delaySec = j.at("delaySec").get<int>();
        r.due = j.at("due").get<int64_t>();
        return r;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

NotificationEvent localEvent(const char* type, int32_t id, bool startup) {
    NotificationEvent e;
    e.type = type;
    e.id = std::to_string(id);
    e.startup = startup;
    e.payload = "{}";
    return e;
}

}  // namespace

// Only "authorized" permits; "denied" leaves the extension supported but without permission.
SimLocalNotifications::SimLocalNotifications()
    : supported_(SimulationSettings::current().notifications != "unsupported"),
      permitted_(SimulationSettings::current().notifications == "authorized") {}

SimLocalNotifications::~SimLocalNotifications() { clearTimers(); }

// Reads the state file afresh on each call. Entries that cannot be read are skipped here, and so
// vanish from the file at the next store().
std::vector<SimLocalNotifications::Reservation> SimLocalNotifications::reservations() {
    std::vector<Reservation> out;
    nlohmann::json kept = SimulationSettings::rememberedValue(kReserved);
    if (!kept.is_array()) return out;
    for (const auto& j : kept)
        if (auto r = fromJson(j)) out.push_back(*r);
    return out;
}

void SimLocalNotifications::store(const std::vector<Reservation>& reservations) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& r : reservations) list.push_back(toJson(r));
    SimulationSettings::rememberValue(kReserved, list);
}

void SimLocalNotifications::setup(bool notificationsWhenActive, const std::vector<NotificationChannel>& channels) {
    channels_ = channels;
    Log::logInfo("SimLocalNotifications", std::string("setup() @ whenActive: ") +
                                              (notificationsWhenActive ? "true" : "false") +
                                              ", channels: " + std::to_string(channels.size()));
    // Timers from an earlier set-up go first, as each pending reservation is armed again below and
    // would otherwise fire twice.
    clearTimers();
    int64_t now = epochNow();
    std::vector<Reservation> pending, shown;
    // The conditional picks the vector to append to. With now at 10000, a reservation due at 10000
    // counts as shown and one due at 10001 stays pending.
    for (const auto& r : reservations()) (r.due <= now ? shown : pending).push_back(r);
    // Taking the shown ones out of the file keeps the next set-up from counting them into the
    // badge again.
    store(pending);
    for (const auto& r : pending) arm(r);
    if (shown.empty()) return;
    // Shown while the app was away; the player opened the app from the earliest.
    setBadgeNumber(badgeNumber() + int(shown.size()));
    // The file is in order of reservation, not of due time, hence the search. The return above
    // guarantees at least one element, so first can be dereferenced.
    auto first = std::min_element(shown.begin(), shown.end(),
                                  [](const Reservation& a, const Reservation& b) { return a.due < b.due; });
    std::weak_ptr<int> alive = alive_;
    // Only the id is captured, as shown and first are gone when the timer runs. handlers_ is read
    // then too, so a subscription made after setup() in the same turn is still heard.
    later([this, alive, id = first->notification.id] {
        if (!alive.expired()) deliverTo(handlers_, localEvent(NotificationEvent::NOTIFICATION_SELECTED, id, true));
    });
}

// A delay of 60 s at clock time 5000 gives a due time of 65000. An id that is already reserved is
// not replaced; both entries stay in the list.
void SimLocalNotifications::notify(const Notification& notification) {
    // The widening comes before the multiplication, since a 32-bit int would overflow for delays
    // above 2147483 s, about 24.8 days.
    Reservation r{notification, epochNow() + int64_t(notification.delaySec) * 1000};
    std::vector<Reservation> list = reservations();
    list.push_back(r);
    // Once stored, the reservation survives the app closing before its timer runs; setup() then
    // finds it.
    store(list);
    arm(r);
}

// The wait is what remains until due: 65000 at clock time 5000 gives 60000 ms, and a time already
// passed gives 0 instead of a negative wait. Only the id goes into the timer, so fire() looks up
// the rest in the file.
void SimLocalNotifications::arm(const Reservation& r) {
    rt::Runtime* runtime = rt::Runtime::current();
    if (!runtime) return;
    std::weak_ptr<int> alive = alive_;
    timersRuntime_ = runtime;
    timers_.push_back(runtime->timers().setTimeout(std::max<int64_t>(0, r.due - epochNow()),
                                                   [this, alive, id = r.notification.id] {
                                                       if (!alive.expired()) fire(id);
                                                   }));
}

void SimLocalNotifications::fire(int32_t id) {
    std::vector<Reservation> list = reservations();
    auto it = std::find_if(list.begin(), list.end(), [id](const Reservation& r) { return r.notification.id == id; });
    if (it == list.end()) return;  // cancelled meanwhile
    Log::logInfo("SimLocalNotifications", "通知を表示: " + it->notification.title);
    list.erase(it);
    // The list is written before the handler runs, so a handler that calls notify() or cancelAll()
    // works on a list without this entry and its change is not overwritten.
    store(list);
    setBadgeNumber(badgeNumber() + 1);
    // The result is ignored: the notification counts as shown, badge included, even when nobody is
    // subscribed.
    deliverTo(handlers_, localEvent(NotificationEvent::NOTIFICATION, id, false));
}

// Empties the kept list as well as the timers; the badge number is left alone.
void SimLocalNotifications::cancelAll() {
    clearTimers();
    store({});
}

// A missing or non-integer entry reads as 0.
int SimLocalNotifications::badgeNumber() const {
    nlohmann::json v = SimulationSettings::rememberedValue(kBadge);
    return v.is_number_integer() ? v.get<int>() : 0;
}

void SimLocalNotifications::setBadgeNumber(int number) { SimulationSettings::rememberValue(kBadge, number); }

// Reservations stay in the state file, so a later setup() arms them again or counts them as shown.
void SimLocalNotifications::dispose() {
    clearTimers();
    handlers_ = {};
}

void SimLocalNotifications::clearTimers() {
    // Timer ids belong to the runtime that armed them.
    rt::Runtime* runtime = rt::Runtime::current();
    // The stored pointer is only compared, never followed, as its runtime may no longer exist.
    // Under another runtime the same numbers could name somebody else's timers, so they are just
    // forgotten.
    if (runtime && runtime == timersRuntime_)
        for (uint64_t t : timers_) runtime->timers().clear(t);
    timers_.clear();
}
