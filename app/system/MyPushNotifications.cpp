/*
 * Obtains a push token from the platform and keeps the server informed of it. initialize() sets up
 * the extension and the API helper, and the permission and registration methods pass over their
 * work until it has run. A successful register_() brings a token to tokenUpdateCheck(), which
 * compares it with the saved one and calls sendToken() when it is new or was last sent too long
 * ago. The save data changes only after the server has accepted the upload, so a failed one stays
 * due.
 */
#include "system/MyPushNotifications.h"

#include <filesystem>

#include "common/MyUtil.h"
#include "Main.h"
#include "rt/core/runtime.h"
#include "system/ServerAccess/ApiHelper.h"
#include "tessary/utility/Device.h"

namespace {

// The two entries belong together: the token the server last accepted and the time of that upload.
// apiSuccessHandler() writes both.
const char* const kToken = "System.FCMToken";
const char* const kSentAt = "System.FCMTokenSentAt";

bool devMarker() {
    rt::Runtime* runtime = rt::Runtime::current();
    if (!runtime) return false;
    std::error_code ec;
    // The error_code overload does not throw on a file system error but returns false, which
    // selects "production", as a missing runtime does.
    return std::filesystem::exists(runtime->files().appDir() / "dev.env", ec);
}

std::string stateAndStartup(const NotificationEvent& e) {
    return "state=" + e.applicationState + " startup=" + (e.startup ? "true" : "false");
}

}  // namespace

MyPushNotifications::MyPushNotifications(bool enableDebugLog, IFLoggerPtr logger)
    : SystemBaseClass("MyPushNotifications", enableDebugLog, std::move(logger)), extension_(PlatformExtensions::push()) {
    logInfo("PushNotifications.VERSION:" + extension_->version());
    isSupportedPlatform = extension_->isSupported();
    std::string base = ApiHelper::pushBase();
    // An empty baseUrl is the mark that there is no upload address; sendToken() tests for it and
    // sends nothing.
    baseUrl = base.empty() ? "" : base + "/api/v1/firebase_token";
    os = Device::isIos() ? "ios" : Device::isAndroid() ? "android" : "other";
    env = devMarker() ? "development" : "production";
}

MyPushNotifications::~MyPushNotifications() { dispose(); }

void MyPushNotifications::initialize(bool notificationsWhenActive, bool sandboxMode) {
    if (!isSupportedPlatform) {
        logInfo("init() @ この端末はサポートされていません。");
        return;
    }
    apiHelper = std::make_shared<ApiHelper>("MyPushNotifications_API");
    apiHelper->successHandler = [this](const std::string&) { apiSuccessHandler(); };
    apiHelper->errorHandler = [this](const std::string&, int, int count) { apiFailedHandler(count); };
    PushExtension::Setup setup;
    setup.serviceType = PushExtension::Setup::FCM;
    setup.sandboxMode = sandboxMode;
    setup.notificationsWhenActive = notificationsWhenActive;
    setup.categories = {{"NEWS", {{"OPEN", "開く"}}}};
    setup.channels = {{"news_channel", "新作のお知らせ"}, {"default_channel", "その他"}};
    std::weak_ptr<int> alive = alive_;
    // Wraps a member function as an event handler that first checks that the object is still in
    // use. The member pointer lets the three handlers share one check.
    auto guard = [this, alive](void (MyPushNotifications::*handler)(const NotificationEvent&)) {
        return [this, alive, handler](const NotificationEvent& e) {
            if (!alive.expired()) (this->*handler)(e);
        };
    };
    NotificationHandlers handlers;
    handlers.notification = guard(&MyPushNotifications::notificationHandler);
    handlers.notificationSelected = guard(&MyPushNotifications::notificationHandler);
    handlers.action = guard(&MyPushNotifications::actionHandler);
    handlers.groupSelected = guard(&MyPushNotifications::groupSelectedHandler);
    extension_->subscribe(std::move(handlers));
    extension_->setup(setup);
    // Set last, after the helper exists and the extension is set up, because the other methods
    // take it as their sign that both can be used.
    initialized = true;
}

// Incoming notifications are only logged: no screen, no analytics event.
void MyPushNotifications::notificationHandler(const NotificationEvent& e) {
    logInfo("notificationHandler() @ Notification: [" + e.type + "] " + stateAndStartup(e));
    logDebug("notificationHandler() @ payload: " + e.payload);
}

void MyPushNotifications::actionHandler(const NotificationEvent& e) {
    logInfo("actionHandler() @ Action: [" + e.type + "] identifier=" + e.identifier + " " + stateAndStartup(e));
    logDebug("actionHandler() @ payload: " + e.payload);
}

void MyPushNotifications::groupSelectedHandler(const NotificationEvent& e) {
    logInfo("groupSelectedHandler() @ Group Selected: [" + e.type + "] groupKey=" + e.groupKey + " " +
            stateAndStartup(e));
    logDebug("groupSelectedHandler() @ payload: " + e.payload);
}

std::string MyPushNotifications::authorisationStatus() const {
    // Before initialize() this reads "unsupported" even on a platform that has push, and
    // isAuthorisationRequired() is false, so MyOptIn queues no push question.
    return initialized ? extension_->status() : "unsupported";
}

bool MyPushNotifications::isAuthorisationRequired() const {
    return initialized && extension_->status() == PushExtension::NOT_DETERMINED;
}

bool MyPushNotifications::hasAuthorisation() const { return initialized && extension_->hasPermission(); }

// The token of the last accepted upload, not the one the platform reported last; the two differ
// while an upload is under way or after it failed.
std::optional<std::string> MyPushNotifications::fcmToken() const {
    SaveValue v = getFromDB(kToken);
    if (v.isNull()) return std::nullopt;
    return v.toText();
}

void MyPushNotifications::requestAuthorisation(std::function<void()> callback) {
    // Skipped requests still run the callback, at once and inside this call, so a chain waiting
    // for the answer goes on.
    if (!initialized) {
        logDebug("requestAuthorisation() @ スキップ: 初期化が未完了");
        if (callback) callback();
        return;
    }
    std::string status = extension_->status();
    if (status != PushExtension::NOT_DETERMINED) {
        logDebug("requestAuthorisation() @ スキップ: 既に承認可否を選択済み => " + status);
        if (callback) callback();
        return;
    }
    _authCompletionCallback = std::move(callback);
    std::weak_ptr<int> alive = alive_;
    // The extension answers the request with its status-change event.
    extension_->subscribeStatusChange([this, alive](const std::string& newStatus) {
        if (alive.expired()) return;
        logInfo("requestAuthorisation() @ 承認情報更新。 authStatus: " + newStatus);
        // The subscription is good for one answer: it is removed before the callback runs, so a
        // later status change does not reach this handler.
        extension_->subscribeStatusChange(nullptr);
        auto cb = std::move(_authCompletionCallback);
        _authCompletionCallback = nullptr;
        if (cb) cb();
    });
    // Asked only after the subscription is in place, so even an immediate answer is caught.
    extension_->requestPermission();
}

void MyPushNotifications::register_(std::function<void()> callback) {
    if (!initialized) {
        logWarning("register() @ スキップ: 初期化されていない");
        if (callback) callback();
        return;
    }
    // A call during a running registration is answered immediately, not when that registration
    // ends. After a success, later calls do nothing more; after a failure both flags are false and
    // a new attempt can start.
    if (serviceRegistering || serviceRegistered) {
        logDebug("register() @ スキップ: 登録中または登録済み");
        if (callback) callback();
        return;
    }
    serviceRegistering = true;
    _registerCompletionCallback = std::move(callback);
    std::weak_ptr<int> alive = alive_;
    // The registration's end unsubscribes all six reports: a later token change in this
    // launch goes unseen, and errors after it are not logged.
    auto finish = [this] {
        extension_->subscribeRegistration({});
        serviceRegistering = false;
    };
    auto answer = [this] {
        auto cb = std::move(_registerCompletionCallback);
        _registerCompletionCallback = nullptr;
        if (cb) cb();
    };
    PushExtension::Registration r;
    r.tokenChanged = [this, alive](const std::string& token) {
        if (alive.expired()) return;
        logDebug("registrationChangedHandler() @ トークン更新。token: " + token);
        tokenUpdateCheck(token);
    };
    r.registering = [this, alive] {
        if (!alive.expired()) logInfo("registeringHandler() @ サービス登録開始...");
    };
    r.registered = [this, alive, finish, answer](const std::string& token) {
        if (alive.expired()) return;
        logInfo("registerSuccessHandler() @ サービス登録成功。");
        logDebug("registerSuccessHandler() @ token: " + token);
        finish();
        // Set before the callback runs, so a register_() made from inside it is skipped as already
        // registered.
        serviceRegistered = true;
        tokenUpdateCheck(token);
        answer();
    };
    r.failed = [this, alive, finish, answer](const std::string& code, const std::string& data) {
        if (alive.expired()) return;
        logError("registerFailedHandler() @ サービス登録失敗。code: " + code + ", data: " + data);
        finish();
        // The caller is answered on failure too, without being told; serviceRegistered stays
        // false.
        answer();
    };
    r.error = [this, alive](const std::string& code, const std::string& data) {
        if (!alive.expired()) logError("errorHandler() @ エラー発生。code: " + code + ", data: " + data);
    };
    r.unregistered = [this, alive](const std::string& code, const std::string& data) {
        if (!alive.expired()) logError("unregisteredHandler() @ 登録解除。code: " + code + ", data: " + data);
    };
    // All reports are subscribed before registerDevice() starts, so none that comes during that
    // call is lost.
    extension_->subscribeRegistration(std::move(r));
    extension_->registerDevice();
}

void MyPushNotifications::checkAuthStatusUpdate() {
    // Picks up a permission that was granted outside requestAuthorisation(). A registration still
    // in progress is not tested here, since register_() itself skips it.
    if (!initialized || serviceRegistered) return;
    if (extension_->status() == PushExtension::AUTHORIZED) register_();
}

bool MyPushNotifications::canOpenDeviceSettings() const { return isSupportedPlatform && extension_->canOpenDeviceSettings(); }

void MyPushNotifications::openDeviceSettings() {
    openDeviceSettingsWith(extension_->canOpenDeviceSettings(), [this] { extension_->openDeviceSettings(); });
}

// ---- the token upload --------------------------------------------------------------------

void MyPushNotifications::tokenUpdateCheck(const std::string& token) {
    std::optional<std::string> uploaded = fcmToken();
    std::optional<int64_t> last;
    SaveValue sentAt = getFromDB(kSentAt);
    if (sentAt.isNull()) {
        // Without a saved time, a date in the year 2000 stands in, which makes the token stale and
        // forces an upload.
        last = rt::localDateToEpochMs({2000, 2, 1, 0, 0, 0, 0, 0});
    } else {
        last = rt::parseDateStandard(sentAt.toText());  // unreadable: never 7 days old
    }
    // Either reason is enough. A token that was never uploaded counts as changed; an unreadable
    // time leaves last empty, so then only a changed token is sent.
    bool changed = !uploaded || *uploaded != token;
    // With 7 days the limit is 7 * 86400000 = 604800000 ms, and an age of exactly that much is
    // already stale. The product is widened to 64 bits first because from 25 days on it would no
    // longer fit in 32.
    bool stale = last && MyUtil::nowEpochMs() - *last >= int64_t(TOKEN_RESEND_DAYS) * 24 * 60 * 60 * 1000;
    if (changed || stale) sendToken(token, uploaded);
}

void MyPushNotifications::sendToken(const std::string& token, const std::optional<std::string>& oldToken) {
    logInfo("sendToken() @ トークン送信");
    if (!apiHelper || baseUrl.empty()) return;
    ApiHelper::Query q{{"app_id", std::to_string(main->appID)}, {"os", os}, {"env", env}, {"token", token}};
    // The old token goes along only when it is replaced: saved A and new B send token=B and
    // old_token=A, while a periodic resend of A sends token=A alone.
    if (oldToken && *oldToken != token) q.emplace_back("old_token", *oldToken);
    // Remembers which token is in flight, since the success handler is not given it and must save
    // exactly this one.
    uploading_ = token;
    apiHelper->setUrl(baseUrl + "?" + ApiHelper::joinQuery(q));
    apiHelper->setMethod("POST");
    apiHelper->sendRequest();
}

void MyPushNotifications::apiSuccessHandler() {
    try {
        // Writing the save data may throw; the exception is logged here and does not reach the API
        // helper. uploading_ is cleared in either case.
        if (uploading_) setForDB(kToken, SaveValue(*uploading_), true);
        setForDB(kSentAt, SaveValue(rt::formatDateStandard(MyUtil::nowEpochMs())), true);
    } catch (const std::exception& e) {
        logError(std::string("apiSuccessHandler() @ 例外発生。") + e.what());
    }
    uploading_.reset();
}

void MyPushNotifications::apiFailedHandler(int count) {
    // The first failure is left to the helper. From the second on the request is aborted and the
    // token in flight forgotten; the saved token and time are untouched, so the next
    // tokenUpdateCheck() finds the upload due again.
    if (count >= 2) {
        apiHelper->abortRequest();
        uploading_.reset();
    }
}

void MyPushNotifications::dispose() {
    if (isDisposed) return;
    if (initialized) extension_->subscribe({});
    if (apiHelper) apiHelper->dispose();
    apiHelper.reset();
    // Dropping the only strong reference makes the guarded extension callbacks return at once,
    // even while the object itself still exists after an explicit dispose(). The two waiting
    // callbacks below are discarded without being called.
    alive_.reset();
    _authCompletionCallback = nullptr;
    _registerCompletionCallback = nullptr;
    SystemBaseClass::dispose();
}
