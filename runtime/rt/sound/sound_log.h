#pragma once
// A record of what the sound engine was asked to do, for tests and the headless
// player. Each entry has the clock time in ms, the channel id (0 when no channel
// was made) and one line of text, in one of these forms:
//
//   play NAME at=START loops=N vol=V   a channel started (START in ms, after clamping)
//   busy NAME                          play refused: every channel was in use
//   volume NAME vol=V                  a playing channel's volume changed
//   stop NAME at=POS                   a channel was stopped (POS in ms)
//   complete NAME                      a channel reached the end of its last loop
//
// V is written in the shortest form that reads back exactly (1, 0.5, 0.25).
// text() writes one entry per line as "MS LINE", e.g. "125 complete SE_BUTTON".
// Names are written as given; asset names contain no spaces.
#include <cstdint>
#include <string>
#include <vector>

namespace rt {

class SoundLog {
public:
    struct Entry {
        int64_t ms;
        uint64_t channel;
        std::string line;
    };

    void add(int64_t ms, uint64_t channel, std::string line);
    void clear() { entries_.clear(); }

    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<std::string> lines() const;
    std::string text() const;
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }

private:
    std::vector<Entry> entries_;
};

}  // namespace rt
