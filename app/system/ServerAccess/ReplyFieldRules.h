#pragma once
// What the game can use of the numbers it reads from the maker's servers' replies: one
// rule per reply field, the whole numbers it may hold. A value outside its rule (no
// number, not whole, out of range) is ignored as if the field were absent, so no reply
// can make an out-of-range conversion or an overflowing clock.
//
// Every other reply value the game reads is a text it only compares or keeps as it
// stands: the result codes, the user id, the advertising unit ids, the attribution
// switch, the store-review version and the transfer's codes and status. The beacons,
// the event log, the push-token upload and the house-advertisement pages are not read.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ReplyFieldRules {
public:
    struct Rule {
        const char* api;    // the call whose reply holds the field (an Api name)
        const char* field;  // the reply variable
        int64_t lo, hi;     // the whole numbers it may hold, both included
    };

    // The server's clock, seconds since 1970: from 2000-01-01 to the end of 2099 (UTC).
    static constexpr int64_t kEarliestServerTime = 946684800;
    static constexpr int64_t kLatestServerTime = 4102444799;

    static const std::vector<Rule>& all();
    static const Rule* find(const std::string& api, const std::string& field);
    // The text read as a number (as a save value reads it: decimal or hexadecimal, blanks
    // around it allowed) when that is a whole number the rule allows; blanks alone or a
    // text holding a NUL are none.
    static std::optional<int64_t> read(const Rule& rule, const std::string& text);
    // A received value as a log line shows it: at most 40 characters, every byte that is
    // no printable ASCII as %XX.
    static std::string shown(const std::string& text);
};
