/*
 * Holds one dynamic value: a type tag decides which scalar field or list counts, and the
 * conversions and comparisons branch on that tag. Texts become numbers in parseNumber() and
 * numbers become text in numberText(), so mixed comparisons and list conversions rest on these
 * two. List elements sit behind a shared pointer: a change made through push() or operator[] shows
 * in copies of the value too, until deepCopy() separates them.
 */
#include "system/SaveData/SaveValue.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

SaveValue SaveValue::null() {
    SaveValue v;
    v.type_ = Type::Null;
    return v;
}

SaveValue SaveValue::array(std::vector<SaveValue> items) {
    SaveValue v;
    v.type_ = Type::Array;
    // Allocated even when there are no items, because push() and operator[] dereference items_ as
    // soon as the type says list.
    v.items_ = std::make_shared<std::vector<SaveValue>>(std::move(items));
    return v;
}

// Takes its storage from array() and then changes the tag. The items are kept as given; nothing
// here converts them to the kind.
SaveValue SaveValue::vector(VectorKind kind, std::vector<SaveValue> items) {
    SaveValue v = array(std::move(items));
    v.type_ = Type::Vector;
    v.vectorKind_ = kind;
    return v;
}

namespace {
const SaveValue kUndefined;

// Number() of a text: blank is 0, a decimal or hexadecimal number, else NaN.
double parseNumber(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\n\r\f\v");
    if (b == std::string::npos) return 0;
    size_t e = s.find_last_not_of(" \t\n\r\f\v");
    std::string t = s.substr(b, e - b + 1);
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        // strtoull stops at the first character that is no hexadecimal digit, and anything left
        // over makes the text NaN: "0x1F" gives 31, "0x1G" gives NaN.
        char* end = nullptr;
        unsigned long long v = std::strtoull(t.c_str() + 2, &end, 16);
        return *end ? std::nan("") : double(v);
    }
    if (t == "Infinity" || t == "+Infinity") return std::numeric_limits<double>::infinity();
    if (t == "-Infinity") return -std::numeric_limits<double>::infinity();
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    // The whole text must be used up, so "12abc" is NaN. strtod also accepts spellings such as
    // "inf" or "NaN", so the letters i and n are refused in either case; the accepted spellings of
    // Infinity were answered above.
    if (*end || t == "inf" || t == "nan" || t.find_first_of("iInN") != std::string::npos) return std::nan("");
    return v;
}

// Cuts the fraction, then wraps modulo 2^32 into the signed range instead of clamping: 4294967295
// stays as the remainder, is at least 2^31, and becomes -1. NaN and the infinities give 0, which
// keeps the integer casts defined.
int toInt32(double d) {
    if (!std::isfinite(d)) return 0;
    double t = std::trunc(d);
    double m = std::fmod(t, 4294967296.0);
    if (m < 0) m += 4294967296.0;
    return int(int64_t(m) - (m >= 2147483648.0 ? 4294967296LL : 0));
}
}  // namespace

std::string SaveValue::numberText(double n) {
    if (std::isnan(n)) return "NaN";
    if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
    // Catches negative zero too, which to_chars would write as "-0".
    if (n == 0) return "0";
    if (std::trunc(n) == n && std::fabs(n) < 1e21) {
        char buf[32];
        // Fixed notation keeps whole numbers free of an exponent. Below 1e21 there are at most 21
        // digits and a sign, so the buffer suffices; to_chars adds no terminator, hence the end
        // taken from r.ptr.
        auto r = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::fixed, 0);
        return std::string(buf, r.ptr);
    }
    // Shortest text that reads back as the same number.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    std::string s(buf, r.ptr);
    if (auto e = s.find('e'); e != std::string::npos) {
        // 1e-7 as "1e-7", 1e+21 as "1e+21", like the runtime the saves come from.
        std::string mant = s.substr(0, e), exp = s.substr(e + 1);
        // to_chars pads the exponent to two digits, as in "1e-07"; going through an int drops the
        // padding and gives "1e-7".
        int ev = std::stoi(exp);
        return mant + "e" + (ev >= 0 ? "+" : "-") + std::to_string(std::abs(ev));
    }
    return s;
}

int SaveValue::toInt() const { return toInt32(toNumber()); }

double SaveValue::toNumber() const {
    switch (type_) {
        case Type::Undefined: return std::nan("");
        case Type::Null: return 0;
        case Type::Bool: return bool_ ? 1 : 0;
        case Type::Number: return number_;
        case Type::Text: return parseNumber(text_);
        case Type::Array:
        case Type::Vector:
            // A list counts as a number only through a single element, recursively: a list holding
            // just "7" gives 7, two elements give NaN.
            if (size() == 0) return 0;
            if (size() == 1) return at(0).toNumber();
            return std::nan("");
    }
    return 0;
}

std::string SaveValue::toText() const {
    switch (type_) {
        case Type::Undefined: return "undefined";
        case Type::Null: return "null";
        case Type::Bool: return bool_ ? "true" : "false";
        case Type::Number: return numberText(number_);
        case Type::Text: return text_;
        case Type::Array:
        case Type::Vector: {
            std::string out;
            for (size_t i = 0; i < size(); ++i) {
                if (i) out += ",";
                const SaveValue& e = at(i);
                // An element without a value still keeps its comma, so 1, null, 2 gives "1,,2".
                // Inner lists are joined the same way and lose their bounds.
                if (!e.isNull()) out += e.toText();
            }
            return out;
        }
    }
    return {};
}

bool SaveValue::toBool() const {
    switch (type_) {
        case Type::Undefined:
        case Type::Null: return false;
        case Type::Bool: return bool_;
        case Type::Number: return number_ != 0 && !std::isnan(number_);
        // Only the length matters: the texts "false" and "0" are both true. Lists, even empty
        // ones, take the default below.
        case Type::Text: return !text_.empty();
        default: return true;
    }
}

const SaveValue& SaveValue::at(size_t i) const {
    // Scalars have no items_, so indexing one gives undefined as well.
    if (!items_ || i >= items_->size()) return kUndefined;
    return (*items_)[i];
}

SaveValue& SaveValue::operator[](size_t i) {
    // Indexing a scalar for writing discards it and starts an empty array.
    if (!isList()) *this = array();
    // The gap is filled with undefined: index 3 on an empty list makes four elements. Growing can
    // move the elements, so references obtained earlier must not be used afterwards.
    if (i >= items_->size()) items_->resize(i + 1);
    return (*items_)[i];
}

void SaveValue::push(SaveValue v) {
    if (!isList()) *this = array();
    items_->push_back(std::move(v));
}

const std::vector<SaveValue>& SaveValue::items() const {
    static const std::vector<SaveValue> empty;
    return items_ ? *items_ : empty;
}

bool SaveValue::strictEquals(const SaveValue& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::Undefined:
        case Type::Null: return true;
        case Type::Bool: return bool_ == o.bool_;
        // NaN differs from itself here, so a list containing NaN is not even equal to itself.
        case Type::Number: return number_ == o.number_;
        case Type::Text: return text_ == o.text_;
        case Type::Array:
        case Type::Vector:
            if (type_ == Type::Vector && vectorKind_ != o.vectorKind_) return false;
            if (size() != o.size()) return false;
            for (size_t i = 0; i < size(); ++i)
                if (!at(i).strictEquals(o.at(i))) return false;
            return true;
    }
    return false;
}

bool SaveValue::looseEquals(const SaveValue& o) const {
    // Must come before the numeric comparison, where null would turn into 0 and equal the number
    // 0.
    if (isNull() || o.isNull()) return isNull() && o.isNull();
    // Compares the pointers, not the contents: two lists built separately with the same elements
    // are unequal.
    if (isList() || o.isList()) return isList() && o.isList() && items_ == o.items_;
    if (isText() && o.isText()) return text_ == o.text_;
    // Any other pair compares as numbers (true and false as 1 and 0).
    return toNumber() == o.toNumber();
}

SaveValue SaveValue::deepCopy() const {
    if (!isList()) return *this;
    std::vector<SaveValue> copy;
    copy.reserve(size());
    // Recursion is needed because copying an inner list directly would still share its elements.
    for (auto& e : items()) copy.push_back(e.deepCopy());
    SaveValue v = type_ == Type::Vector ? vector(vectorKind_, std::move(copy)) : array(std::move(copy));
    return v;
}
