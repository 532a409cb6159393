#include "system/MyDB.h"

#include "Main.h"

void MyDB::_install(const std::shared_ptr<BaseSaveStore>&) {
    if (busy_) return;
    // Nothing to reach without the maker's host: an error changes no key.
    if (!Main::getInstance() || Main::getInstance()->domain.empty()) return;
}
