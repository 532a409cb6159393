/*
 * Joins two independent uses in one class: static functions that write a line at once and keep
 * nothing, and instances that hold a message without writing it.
 */
#pragma once
// Console log lines: "[Name] text", with "<WARNING> " or "<ERROR> " before the text.
// A Log object is also a small immutable record for IFLogger implementations.
#include <chrono>
#include <optional>
#include <string>

class Log {
public:
    // Levels are strings, matching the type that IFLogger::log() takes.
    static constexpr const char* LEVEL_DEBUG = "loglevel:debug";
    static constexpr const char* LEVEL_INFO = "loglevel:info";
    static constexpr const char* LEVEL_WARNING = "loglevel:warning";
    static constexpr const char* LEVEL_ERROR = "loglevel:error";

    // The time comes from the caller, so a record can carry the moment of the event rather than
    // that of its construction.
    Log(std::string level, std::chrono::system_clock::time_point time, std::string message,
        std::optional<std::string> name = std::nullopt)
        : level_(std::move(level)), time_(time), message_(std::move(message)), name_(std::move(name)) {}

    // The string accessors return references, valid only while the record lives.
    const std::string& level() const { return level_; }
    std::chrono::system_clock::time_point time() const { return time_; }
    const std::string& message() const { return message_; }
    const std::optional<std::string>& name() const { return name_; }

    static void logInfo(const std::string& className, const std::string& text);
    static void logWarning(const std::string& className, const std::string& text);
    static void logError(const std::string& className, const std::string& text);

private:
    std::string level_;
    std::chrono::system_clock::time_point time_;
    std::string message_;
    std::optional<std::string> name_;
};
