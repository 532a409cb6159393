/*
 * Holds one table of rules per save key and judges stored values against it. checkTable walks the
 * rows of a database table and hands each to checkRow, which finds the key's rule, decodes the
 * text within limitsFor and tests each number with allows. usableNumber applies the same test to a
 * value already decoded. Keys without a rule pass, so a new key is unchecked until it gets an
 * entry in all().
 */
#include "system/SaveData/SaveKeyRules.h"

#include <algorithm>
#include <limits>

#include "lib/ConstantTag.h"
#include "lib/Pro.h"

namespace {

using Kind = SaveKeyRules::Kind;
using Rule = SaveKeyRules::Rule;

// Lists are indexed by slot number and index 0 counts as an element, hence one more than the
// highest slot.
constexpr size_t kSlots = size_t(Pro::MAX_SLOT) + 1;

// lo and hi keep their defaults 0 and -1, an empty range, so the set {0, 1} decides.
Rule flag(const char* key) { return {key, Kind::Number, {0, 1}}; }

// A stored text as a log line names it: its start only.
std::string shown(const std::string& text) { return text.size() <= 40 ? text : text.substr(0, 40) + "..."; }

}  // namespace

// Entries follow the field order of Rule: key, kind, allowed, lo, hi, maxItems, maxInner. A "0,
// -1" in the middle only fills the range fields to reach the sizes and means no range.
const std::vector<Rule>& SaveKeyRules::all() {
    static const std::vector<Rule> rules = {
        flag("tutorial"),
        {"review", Kind::Number,
         {ConstantTag::REVIEW_NOT, ConstantTag::REVIEW_ONCE, ConstantTag::REVIEW_TWICE, ConstantTag::REVIEW_END}},
        flag("stickerComplete"),
        {"clearpopState", Kind::Number, {0, 1, 2}},
        flag("resultDispAcquiredSticker"),
        flag("regartingAd"),
        flag("edHasArrived"),
        flag("edHasntArrived"),
        // 0 until a stage was first made current.
        {"lastStageNo", Kind::Number, {}, 0, ConstantTag::BONUS_STAGE},
        {"stageStats", Kind::List, {}, ConstantTag::STEP_MIKAIHO, ConstantTag::STEP_CLEAR, kSlots},
        {"initDataFlgs", Kind::List, {}, 0, -1, kSlots},
        {"hintReleases", Kind::ListOfLists, {0, 1}, 0, -1, kSlots, size_t(ConstantTag::MAX_STAGE_HINT) + 1},
        {"stickerReleases", Kind::ListOfLists,
         {ConstantTag::STICKER_STEP_MIKAIHO, ConstantTag::STICKER_STEP_HINT_KAIHO, ConstantTag::STICKER_STEP_KAIHO}, 0, -1,
         kSlots, size_t(ConstantTag::MAX_STICKER_PER_STAGE) + 1},
        // Stage numbers the table did not hold yet: at most one per stage up to the quiz.
        {"releaseStageNoStocks", Kind::List, {}, 1, ConstantTag::LAST_STAGE, size_t(ConstantTag::LAST_STAGE)},
        {"System.SendWaitingEvents", Kind::TextList, {}, 0, -1, kMaxEvents},
        {"System.SentUniqueEvents", Kind::TextList, {}, 0, -1, kMaxEvents},
        {"System.SentUniqueStageEvents", Kind::TextList, {}, 0, -1, kMaxEvents},
        // Videos seen: counted up to the largest int and held there.
        {"System.ISCount", Kind::Number, {}, 0, std::numeric_limits<int>::max()},
        {"System.RVCount", Kind::Number, {}, 0, std::numeric_limits<int>::max()},
    };
    return rules;
}

// The pointer leads into the static table, so it stays valid after the call.
const Rule* SaveKeyRules::find(const std::string& key) {
    for (const Rule& r : all())
        if (key == r.key) return &r;
    return nullptr;
}

// A range takes precedence and the set is then ignored. With neither, as for "initDataFlgs", any
// number passes.
bool SaveKeyRules::allows(const Rule& rule, int n) {
    if (rule.lo <= rule.hi) return n >= rule.lo && n <= rule.hi;
    return rule.allowed.empty() || std::find(rule.allowed.begin(), rule.allowed.end(), n) != rule.allowed.end();
}

// The rule is tested on the converted integer, the same value that is returned.
std::optional<int> SaveKeyRules::usableNumber(const std::string& key, const SaveValue& v) {
    const int n = v.toInt();
    const Rule* r = find(key);
    if (!r || allows(*r, n)) return n;
    return std::nullopt;
}

SaveValueCodec::Limits SaveKeyRules::limitsFor(const std::string& key) {
    SaveValueCodec::Limits l;
    // The general cap comes first, and a list rule then narrows it. A one-level list keeps the
    // general inner cap. For a text list maxItems counts entries, not cells, so it is not applied
    // here.
    l.maxItems = l.maxInner = l.maxCells = kMaxListCells;
    if (const Rule* r = find(key); r && (r->kind == Kind::List || r->kind == Kind::ListOfLists)) {
        l.maxItems = r->maxItems;
        if (r->kind == Kind::ListOfLists) l.maxInner = r->maxInner;
    }
    return l;
}

// Cuts only when text remains after max entries. "a,b,c" with max 2 gives a and b and sets cut;
// with max 3 the missing comma ends the loop first and cut stays false. "a," gives a and an empty
// entry, while an empty text gives none.
std::vector<std::string> SaveKeyRules::splitEntries(const std::string& text, size_t max, bool* cut) {
    std::vector<std::string> out;
    if (cut) *cut = false;
    if (text.empty()) return out;
    for (size_t start = 0;;) {
        if (out.size() >= max) {
            if (cut) *cut = true;
            break;
        }
        size_t comma = text.find(',', start);
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

std::optional<std::string> SaveKeyRules::checkRow(const std::string& key, const std::string& type, const std::string& text) {
    const Rule* r = find(key);
    if (!r) return std::nullopt;
    auto bad = [&](const std::string& what) { return std::optional<std::string>(key + " " + what); };
    bool list = r->kind == Kind::List || r->kind == Kind::ListOfLists;
    // True in both mismatches: a list key stored as "P", or a number or text key stored as
    // anything else.
    if (list == (type == "P")) return bad("has the type \"" + shown(type) + "\"");
    if (r->kind == Kind::TextList) {
        // Only the number of entries is judged here; their contents are not.
        bool cut = false;
        splitEntries(text, r->maxItems, &cut);
        return cut ? bad("holds more than " + std::to_string(r->maxItems) + " entries") : std::nullopt;
    }
    bool cut = false;
    std::optional<SaveValue> v = SaveValueCodec::decode(type, text, limitsFor(key), &cut);
    if (!v) return bad("has the type \"" + shown(type) + "\"");
    // Refused before the cells are looked at, since a cut value no longer stands for the whole
    // row.
    if (cut) return bad("is longer than the game reads");
    auto cellOk = [&](const SaveValue& c) { return allows(*r, c.toInt()); };
    if (r->kind == Kind::Number) return cellOk(*v) ? std::nullopt : bad("holds " + shown(text));
    for (const SaveValue& e : v->items()) {
        // In a list of lists, an element that is not itself a list is judged as a single cell.
        if (r->kind == Kind::List || !e.isList()) {
            if (!cellOk(e)) return bad("holds " + shown(e.toText()));
            continue;
        }
        for (const SaveValue& c : e.items())
            if (!cellOk(c)) return bad("holds " + shown(c.toText()));
    }
    return std::nullopt;
}

bool SaveKeyRules::checkTable(sqlite3* db, const std::string& table, std::string* why) {
    sqlite3_stmt* st = nullptr;
    std::string sql = "SELECT key, value, type FROM \"" + table + "\"";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        if (why) *why = "the save table cannot be read";
        sqlite3_finalize(st);
        return false;
    }
    auto text = [st](int i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        // The text is fetched before its byte count, so the count refers to the UTF-8 form.
        // Passing the length keeps any zero bytes inside the value.
        return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(st, i))) : std::string();
    };
    bool ok = true;
    int rc;
    // ok is tested before stepping, so the first refused row ends the walk and its reason is the
    // one reported.
    while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        // A NULL value is no value: the key reads as missing.
        if (sqlite3_column_type(st, 0) == SQLITE_NULL || sqlite3_column_type(st, 1) == SQLITE_NULL) continue;
        // The query yields key, value, type, but checkRow takes the type before the text.
        if (auto reason = checkRow(text(0), text(2), text(1))) {
            if (why) *why = *reason;
            ok = false;
        }
    }
    // The loop also ends on a read error. Only SQLITE_DONE proves that the whole table was seen.
    if (ok && rc != SQLITE_DONE) {
        if (why) *why = "the save table cannot be read";
        ok = false;
    }
    sqlite3_finalize(st);
    return ok;
}
