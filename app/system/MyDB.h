#pragma once
// The install and daily-activity beacon to the maker's server. Main calls _install once
// per process start: the install request until one completes, then at most one
// daily-activity request per local calendar day. Any completed reply counts (its body is
// not read; an HTTP status of 400 or more is a failure); a failure or a 30 s time-out
// stores nothing and waits for the next start. Without a configured host nothing is sent.
#include <memory>
#include <string>

#include "rt/net/http.h"
#include "rt/sys/context.h"

class BaseSaveStore;

class MyDB {
public:
    static constexpr int TIMEOUT_MS = 30000;

    ~MyDB();
    void _install(const std::shared_ptr<BaseSaveStore>& so);

    // "YYYY-MM-DD" of the local calendar at the runtime's current time.
    static std::string todayLabel();

    int install_chu = 0;

private:
    void send(const std::string& url);
    void complete();
    void failed(const std::string& why);
    void close();

    std::shared_ptr<BaseSaveStore> so;
    rt::RequestId requestId_ = 0;
    rt::TimerId timer_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
