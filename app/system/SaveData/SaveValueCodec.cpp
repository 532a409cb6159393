/*
 * Turns save values into rows of a type code and a text, and back. Both directions get their
 * vector codes from kindCode(), so what encode() writes, listType() recognises. encode() first
 * brings list cells into storable form inside the live value and then appends their text; decode()
 * walks the separators, rebuilding cells through decodeCell() until the text or a limit ends.
 * Untyped lists do not keep number types: a stored 1 comes back as the text "1", and readers
 * convert it on use.
 */
#include "system/SaveData/SaveValueCodec.h"

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

using Kind = SaveValue::VectorKind;

// The parsed form of a list code; kind has a meaning only when vector is set.
struct ListType {
    bool vector = false;
    Kind kind = Kind::Text;
    bool twoLevel = false;
};

const char* kindCode(Kind k) {
    switch (k) {
        case Kind::Int: return "I";
        case Kind::UInt: return "UI";
        case Kind::Number: return "N";
        case Kind::Text: return "S";
        case Kind::Bool: return "B";
    }
    return "S";
}

// Reads "A" and "AA" directly; otherwise one V or two give the depth and the rest must match a
// kind exactly. "VUI" is a one-level UInt vector, "VVS" a two-level Text one, while "V" and "VV"
// alone are refused.
std::optional<ListType> listType(const std::string& code) {
    if (code == "A") return ListType{false, Kind::Text, false};
    if (code == "AA") return ListType{false, Kind::Text, true};
    if (code.size() < 2 || code[0] != 'V') return std::nullopt;
    bool two = code[1] == 'V';
    std::string k = code.substr(two ? 2 : 1);
    for (Kind kind : {Kind::Int, Kind::UInt, Kind::Number, Kind::Text, Kind::Bool})
        if (k == kindCode(kind)) return ListType{true, kind, two};
    return std::nullopt;
}

// Missing, NaN and the text "undefined": what the writer turns into the empty text.
bool isBlank(const SaveValue& e) {
    // Null is deliberately not blank here: it keeps its own text, "null".
    return e.isUndefined() || (e.isNumber() && std::isnan(e.toNumber())) || (e.isText() && e.toText() == "undefined");
}

// An array element before it is written.
void normalize(SaveValue& e) {
    if (isBlank(e)) e = SaveValue(std::string());
}

// A typed vector's element before it is written: the value the typed vector would hold.
void coerce(SaveValue& e, Kind k) {
    bool blank = isBlank(e);
    switch (k) {
        case Kind::Int:
            e = SaveValue(blank ? 0 : e.toInt());
            break;
        case Kind::UInt:
            // toInt() wraps modulo 2^32 and the cast undoes the sign, so the upper half of the
            // range survives: 3000000000 becomes -1294967296 and then 3000000000 again.
            e = SaveValue(unsigned(blank ? 0u : uint32_t(e.toInt())));
            break;
        case Kind::Number: {
            double n = blank ? 0 : e.toNumber();
            // A text such as "abc" is not blank but still converts to NaN, so NaN is checked a
            // second time.
            e = SaveValue(std::isnan(n) ? 0.0 : n);
            break;
        }
        case Kind::Text:
            if (blank) e = SaveValue(std::string());
            else if (!e.isText() && !e.isNull()) e = SaveValue(e.toText());
            break;
        case Kind::Bool:
            // The blank check matters for the text "undefined", which toBool() would call true
            // because it is not empty.
            e = SaveValue(blank ? false : e.toBool());
            break;
    }
}

void prepareCell(SaveValue& e, bool vector, Kind k) {
    if (vector) coerce(e, k);
    else normalize(e);
}

SaveValue decodeCell(const std::string& t, const ListType& lt) {
    if (!lt.vector) return SaveValueCodec::decodeScalar(t);
    switch (lt.kind) {
        case Kind::Text:
            if (t == "null" || t == "undefined") return SaveValue::null();
            return SaveValue(t);
        case Kind::Bool:
            // Any text outside these four is true, "0" included.
            return SaveValue(!(t == "false" || t == "null" || t == "undefined" || t.empty()));
        case Kind::Int: return SaveValue(SaveValue(t).toInt());
        case Kind::UInt: return SaveValue(unsigned(uint32_t(SaveValue(t).toInt())));
        case Kind::Number: return SaveValue(SaveValue(t).toNumber());
    }
    return SaveValue(t);
}

SaveValue emptyList(const ListType& lt) {
    return lt.vector ? SaveValue::vector(lt.kind) : SaveValue::array();
}

}  // namespace

SaveValue SaveValueCodec::decodeScalar(const std::string& value) {
    if (value == "true") return SaveValue(true);
    if (value == "false") return SaveValue(false);
    return SaveValue(value);
}

// "P" is tested separately because listType() covers list codes only.
bool SaveValueCodec::isKnownType(const std::string& type) { return type == "P" || listType(type).has_value(); }

SaveValueCodec::Row SaveValueCodec::encode(SaveValue& v) {
    if (!v.isList()) return {"P", v.isBool() ? (v.toBool() ? "true" : "false") : v.toText()};

    bool vector = v.isVector();
    Kind k = v.vectorKind();
    bool twoLevel = false;
    // One inner list is enough to give the whole row the two-level code, so this must be known
    // before any cell is written.
    for (const auto& e : v.items())
        if (e.isList()) twoLevel = true;

    std::string text;
    for (size_t i = 0; i < v.size(); ++i) {
        // A reference into the shared list, so the replacements made by prepareCell() are also
        // seen by other values sharing it.
        SaveValue& e = v[i];
        if (twoLevel && e.isList()) {
            for (size_t j = 0; j < e.size(); ++j) {
                SaveValue& cell = e[j];
                // Inner cells follow the outer list's type and kind, not those of the inner list,
                // since the row has room for one code only. The list 1, 2 and the list 3 in an
                // array give "AA" with "1\t2\t\n3\t\n".
                prepareCell(cell, vector, k);
                text += cell.toText();
                text += '\t';
            }
        } else {
            prepareCell(e, vector, k);
            text += e.toText();
        }
        // Ends the last element as well, because decode() drops whatever follows the final
        // separator. It also lets an empty inner list survive as a bare newline, distinct from an
        // empty outer list, whose text is empty.
        text += '\n';
    }
    std::string code = vector ? std::string(twoLevel ? "VV" : "V") + kindCode(k) : (twoLevel ? "AA" : "A");
    return {code, text};
}

std::optional<SaveValue> SaveValueCodec::decode(const std::string& type, const std::string& value) {
    return decode(type, value, Limits{}, nullptr);
}

std::optional<SaveValue> SaveValueCodec::decode(const std::string& type, const std::string& value, const Limits& limits,
                                                bool* cut) {
    if (cut) *cut = false;
    if (type == "P") return decodeScalar(value);
    auto lt = listType(type);
    if (!lt) return std::nullopt;
    SaveValue out = emptyList(*lt);
    if (value.empty()) return out;
    size_t cells = 0;
    bool over = false;
    // Pieces are taken one at a time; the piece after the last separator is dropped.
    for (size_t start = 0, nl; (nl = value.find('\n', start)) != std::string::npos; start = nl + 1) {
        // Tested only once another line has been found, so a list that exactly fills its limit is
        // not reported as cut.
        if (out.size() >= limits.maxItems || cells >= limits.maxCells) {
            over = true;
            break;
        }
        if (!lt->twoLevel) {
            out.push(decodeCell(value.substr(start, nl - start), *lt));
            ++cells;
            continue;
        }
        SaveValue inner = emptyList(*lt);
        // A view, so a very long line is not copied before the limits on its cells apply.
        const std::string_view line = std::string_view(value).substr(start, nl - start);
        for (size_t cs = 0, tab; (tab = line.find('\t', cs)) != std::string_view::npos; cs = tab + 1) {
            if (inner.size() >= limits.maxInner || cells >= limits.maxCells) {
                // Ends this line only, and the cells read so far are kept. After maxInner the
                // following lines are still read; after maxCells the check at the top of the outer
                // loop stops at the next line.
                over = true;
                break;
            }
            inner.push(decodeCell(std::string(line.substr(cs, tab - cs)), *lt));
            ++cells;
        }
        out.push(std::move(inner));
        // With maxCells at 3, a line of two cells uses up the whole allowance. This step can also
        // take the count one past the limit, which is why the checks use >= and not ==.
        ++cells;  // an inner list counts as a cell, so empty lines are bounded too
    }
    if (cut) *cut = over;
    return out;
}
