#pragma once
// The texts of the storage error screens, line by line as the player reads them.
#include <cstdint>
#include <string>

class SaveErrorTexts {
public:
    // Below the free space a launch needs.
    static std::string freeSpaceMessage(uint64_t freeBytes);
    // No master database beside the app.
    static std::string masterMissingMessage();
    // The master connection failed (code 3).
    static std::string masterLoadMessage(int code);
    // A save connection failed (code 1 or 2); backupTime empty when there is no backup.
    static std::string saveLoadMessage(int code, const std::string& backupTime);
    static std::string restoreDoneMessage();
    static std::string restoreFailedMessage();
    // A write the storage failed or refused.
    static std::string writeFailedMessage(uint64_t freeBytes);
    // Any other failed statement, as the engine reports it.
    static std::string statementErrorMessage(int errorNumber, const std::string& message, const std::string& fullText);
    // Another game holds the storage folder, or another process keeps the save locked.
    static std::string inUseMessage();
    // The save-load screen's button.
    static const char* restoreButtonLabel();
    // "49,999,999".
    static std::string numberFormat(uint64_t n);
};
