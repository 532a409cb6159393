/*
 * Gives services their link to Main and its save store, and logs the refusals when device settings
 * cannot be opened. The link is taken once at construction and cut by dispose(); without it reads
 * yield the default, writes do nothing and a flush reports false, so callers need no check of
 * their own.
 */
#include "system/SystemBaseClass.h"

#include "Main.h"
#include "system/SaveData/BaseSaveStore.h"

SystemBaseClass::SystemBaseClass(std::string name, bool enableDebugLog, IFLoggerPtr logger)
    : BaseClass(std::move(name), enableDebugLog, std::move(logger)), main(Main::getInstance()) {
    isActive = true;
}

void SystemBaseClass::dispose() {
    main = nullptr;
    isDisposed = true;
}

void SystemBaseClass::exit() {
    // Virtual, so a derived dispose() runs first; the name and logger survive it, which lets the
    // base still log the exit.
    dispose();
    BaseClass::exit();
}

void SystemBaseClass::onActivate() {
    BaseClass::onActivate();
    isActive = true;
}

void SystemBaseClass::onDeactivate() {
    BaseClass::onDeactivate();
    isActive = false;
}

SaveValue SystemBaseClass::getFromDB(const std::string& key, const SaveValue& def) const {
    if (!main || !main->so) return def;
    const SaveValue& v = main->so->get(key);
    return v.isNull() ? def : v;
}

void SystemBaseClass::setForDB(const std::string& key, const SaveValue& value, bool flush) {
    if (!main || !main->so) return;
    // Without flush the value only enters the store's data; flushDB() can follow a batch of
    // writes.
    main->so->data[key] = value;
    if (flush) main->so->flush();
}

bool SystemBaseClass::flushDB() { return main && main->so ? main->so->flush() : false; }

void SystemBaseClass::openDeviceSettingsWith(bool canOpen, const std::function<void()>& open) {
    if (!isSupportedPlatform) {
        logInfo("openDeviceSettings() @ この端末はサポートされていません。");
        return;
    }
    if (!canOpen) {
        logInfo("openDeviceSettings() @ サポートされていない機能です。");
        return;
    }
    open();
}
