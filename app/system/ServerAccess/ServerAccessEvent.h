#pragma once
#include <string>

#include "rt/sys/event.h"

// The events of the app-API client.
struct ServerAccessEvent : rt::Event {
    static constexpr const char* ServerTimeUpdated = "server_time_updated";
    ServerAccessEvent(std::string type, std::string data_) : rt::Event(std::move(type)), data(std::move(data_)) {}
    std::string data;  // the server time as formatted text
};
