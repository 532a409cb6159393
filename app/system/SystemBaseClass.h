#pragma once
// The base of every service: a named object with a link to Main, disposal, and
// helpers that read and write the save store.
#include <functional>

#include "system/SaveData/SaveValue.h"
#include "tessary/core/BaseClass.h"
#include "tessary/core/IFDisposable.h"

class Main;

class SystemBaseClass : public BaseClass, public IFDisposable {
public:
    explicit SystemBaseClass(std::string name, bool enableDebugLog = false, IFLoggerPtr logger = nullptr);

    // Empty for an object built before Main stored itself, and after dispose().
    Main* main = nullptr;
    bool isDisposed = false;
    bool isSupportedPlatform = true;

    void dispose() override;
    void exit() override;
    void onActivate() override;
    void onDeactivate() override;

protected:
    // The stored value, or `def` when the key is missing or holds null.
    SaveValue getFromDB(const std::string& key, const SaveValue& def = SaveValue()) const;
    void setForDB(const std::string& key, const SaveValue& value, bool flush = false);
    bool flushDB();
    // Opens the app's page of the system settings through an extension that may not
    // offer it, with the log line of each refusal (the notification services).
    void openDeviceSettingsWith(bool canOpen, const std::function<void()>& open);
};
