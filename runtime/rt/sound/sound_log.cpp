/*
 * Keeps entries in the order they are added and gives them back as text: lines() copies the line
 * strings alone, while text() puts the time before each one and leaves out the channel id.
 */
#include "rt/sound/sound_log.h"

#include <utility>

namespace rt {

void SoundLog::add(int64_t ms, uint64_t channel, std::string line) {
    entries_.push_back({ms, channel, std::move(line)});
}

std::vector<std::string> SoundLog::lines() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.line);
    return out;
}

std::string SoundLog::text() const {
    std::string out;
    for (const auto& e : entries_) {
        out += std::to_string(e.ms);
        out += ' ';
        out += e.line;
        out += '\n';
    }
    return out;
}

}  // namespace rt
