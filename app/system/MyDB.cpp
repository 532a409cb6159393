/*
 * Sends one small request per start to report an install or a day of activity, and notes the
 * result in the save store. _install picks the request from the stored marks, and send() starts it
 * together with a timer. Whichever answers first leads to complete() or failed(), and both end in
 * close(), which drops the other. install_chu is 1 while a request is under way and blocks a
 * second one.
 */
#include "system/MyDB.h"

#include <cmath>

#include "Main.h"
#include "rt/core/runtime.h"
#include "system/SaveData/BaseSaveStore.h"
#include "system/ServerAccess/ApiHelper.h"
#include "tessary/core/Log.h"
#include "tessary/utility/Random.h"

namespace {

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

bool isIosManufacturer() {
    rt::Runtime* runtime = rt::Runtime::current();
    return runtime && runtime->device().manufacturer.find("iOS") != std::string::npos;
}

}  // namespace

MyDB::~MyDB() { close(); }

std::string MyDB::todayLabel() {
    rt::Runtime* runtime = rt::Runtime::current();
    int64_t now = runtime ? runtime->clock().epochMs() : 0;
    rt::DateParts d = rt::localDateParts(now);
    // Month and day are padded to two digits, so 5 March 2024 gives 2024-03-05 and equal days
    // compare equal as text.
    return std::to_string(d.year) + "-" + twoDigits(d.month) + "-" + twoDigits(d.day);
}

void MyDB::_install(const std::shared_ptr<BaseSaveStore>& store) {
    if (install_chu == 1 || !store) return;
    Main* m = Main::getInstance();
    install_chu = 1;
    so = store;
    const std::string os = isIosManufacturer() ? "1" : "2";
    // A draw of 0.5 gives floor(49999.5) + 1 = 50000; draws from 0 up to but not including 1 give
    // 1 to 99999.
    const std::string ram = std::to_string(int(std::floor(Random::random() * 99999)) + 1);
    const std::string path = "/install/" + m->appPrefix + "_install.php";
    const std::string appId = std::to_string(m->appID);

    if (so->get("install").toInt() == 1) {
        const SaveValue& label = so->get("install_date_label");
        std::string installDate = label.isNull() ? "" : label.toText();
        std::string active = so->get("active_label").isNull() ? "" : so->get("active_label").toText();
        // The activity request carries the install date, so nothing is sent when that date is
        // missing, empty or the text "undefined".
        if (active != todayLabel() && !installDate.empty() && installDate != "undefined") {
            send(ApiHelper::appApiUrl(
                path, {{"ram", ram}, {"os", os}, {"mode", "act"}, {"app_id", appId}, {"install_date", installDate}}));
            return;
        }
        install_chu = 0;
        return;
    }
    send(ApiHelper::appApiUrl(path, {{"ram", ram}, {"os", os}, {"mode", "ini"}, {"app_id", appId}}));
}

void MyDB::send(const std::string& url) {
    rt::Runtime* runtime = rt::Runtime::current();
    if (url.empty() || !runtime) {
        install_chu = 0;  // offline: the next start tries again
        return;
    }
    // Both callbacks capture a raw this. The token expires with the object, so they test it before
    // touching a member.
    std::weak_ptr<int> alive = alive_;
    rt::HttpRequest request;
    request.url = url;
    request.timeoutMs = TIMEOUT_MS;
    request.maxBodyBytes = ApiHelper::kMaxReplyBytes;  // the beacon's answer is not even read
    requestId_ = runtime->http().send(std::move(request), [this, alive](const rt::HttpResponse& r) {
        if (alive.expired()) return;
        // Zeroed first, so the close() that follows does not abort a request that has already
        // answered.
        requestId_ = 0;
        if (r.ok()) complete();
        else failed(r.errorText);
    });
    timer_ = runtime->timers().setTimeout(TIMEOUT_MS, [this, alive] {
        if (alive.expired()) return;
        timer_ = 0;
        failed("timed out");
    });
}

void MyDB::complete() {
    install_chu = 0;
    // The day of the reply counts, not that of the request: sent at 23:59:50 and answered at
    // 00:00:05, it is stored as the new day.
    std::string today = todayLabel();
    // The install date is written only once; later activity replies move active_label alone.
    if (so->get("install").toInt() == 0) {
        so->data["install"] = SaveValue(1);
        so->data["install_date_label"] = SaveValue(today);
    }
    so->data["active_label"] = SaveValue(today);
    so->flush();
    close();
}

void MyDB::failed(const std::string& why) {
    install_chu = 0;
    Log::logInfo("MyDB", "_install() @ 送信失敗: " + why);
    close();
}

void MyDB::close() {
    rt::Runtime* runtime = rt::Runtime::current();
    if (requestId_ && runtime) runtime->http().abort(requestId_);
    requestId_ = 0;
    if (timer_ && runtime) runtime->timers().clear(timer_);
    // Zeroed ids make a second close(), such as the destructor's, do nothing.
    timer_ = 0;
}
