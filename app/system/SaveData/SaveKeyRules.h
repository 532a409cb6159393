#pragma once
// What the game can use under the save keys it reads: the values a number may take,
// how long a list and its inner lists may be and which numbers their cells may hold,
// how many entries a listed text may carry. The bounds fit what each key holds (stage
// slots, hints and cards per stage, a queue limit). The store reads no list past its
// bound, the transfer refuses a download holding a value outside its key's rule, and
// the readers fall back to a fresh install's value outside it.
#include <sqlite3.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "system/SaveData/SaveValueCodec.h"

class SaveKeyRules {
public:
    enum class Kind {
        Number,       // a "P" number
        List,         // a one-level list of numbers
        ListOfLists,  // a list of lists of numbers
        TextList,     // a "P" text of entries joined by ","
    };
    struct Rule {
        const char* key;
        Kind kind;
        // The numbers a value or a cell may be, as the game reads it (an integer);
        // empty: any number.
        std::vector<int> allowed;
        int lo = 0, hi = -1;  // a range instead, when lo <= hi
        size_t maxItems = 0;  // lists: elements, index 0 included; texts: entries
        size_t maxInner = 0;  // lists of lists: elements of each inner list
    };

    // The most cells of any list row, also of keys the game does not read.
    static constexpr size_t kMaxListCells = 20000;
    // The longest analytics queue, and the longest list of sent events.
    static constexpr size_t kMaxEvents = 1000;

    static const std::vector<Rule>& all();
    static const Rule* find(const std::string& key);
    // Whether the game can use a number under this rule.
    static bool allows(const Rule& rule, int n);
    // A stored number as the game reads it (an integer) when the key's rule allows it;
    // nullopt when it does not. A key without a rule allows any number.
    static std::optional<int> usableNumber(const std::string& key, const SaveValue& v);
    // The limits every list row of the key is read within.
    static SaveValueCodec::Limits limitsFor(const std::string& key);
    // Whether the game can use a stored row of the key: nullopt when it can (also for a
    // key without a rule), else the reason.
    static std::optional<std::string> checkRow(const std::string& key, const std::string& type, const std::string& text);
    // Every row of the store's table through checkRow; false (and the first reason)
    // when a row holds what the game cannot use or the table cannot be read.
    static bool checkTable(sqlite3* db, const std::string& table, std::string* why);
    // The entries of a listed text, at most `max`; `cut` tells whether there were more.
    static std::vector<std::string> splitEntries(const std::string& text, size_t max, bool* cut = nullptr);
};
