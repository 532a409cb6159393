/*
 * Defines the interface through which log lines reach an optional second destination, shared by
 * pointer among the objects that write to it.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>

// A logger that services accept and hand on to the objects they build.
class IFLogger {
public:
    // Virtual, so an implementation can be destroyed through this interface.
    virtual ~IFLogger() = default;
    using Name = std::optional<std::string>;
    // The level is plain text here, while the methods below fix it by their name.
    virtual void log(const std::string& level, const std::string& message, const Name& name = std::nullopt) = 0;
    virtual void debug(const std::string& message, const Name& name = std::nullopt) = 0;
    virtual void info(const std::string& message, const Name& name = std::nullopt) = 0;
    virtual void warning(const std::string& message, const Name& name = std::nullopt) = 0;
    virtual void error(const std::string& message, const Name& name = std::nullopt) = 0;
};

using IFLoggerPtr = std::shared_ptr<IFLogger>;
