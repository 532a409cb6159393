#pragma once
// The install and daily-activity beacon to the maker's server. Without a configured
// domain the beacon fails, which changes no key and is not reported.
#include <memory>

class BaseSaveStore;

class MyDB {
public:
    void _install(const std::shared_ptr<BaseSaveStore>& so);

private:
    bool busy_ = false;
};
