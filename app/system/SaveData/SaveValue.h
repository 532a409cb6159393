#pragma once
// A value of the save store: the dynamic values the game keeps under its save keys.
// Undefined stands for a key or an array element that was never set.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SaveValue {
public:
    enum class Type { Undefined, Null, Bool, Number, Text, Array, Vector };
    // The element type of a typed vector (a format kind the game itself never writes).
    enum class VectorKind { Int, UInt, Number, Text, Bool };

    SaveValue() = default;
    SaveValue(bool b) : type_(Type::Bool), bool_(b) {}
    SaveValue(int n) : type_(Type::Number), number_(n) {}
    SaveValue(unsigned n) : type_(Type::Number), number_(n) {}
    SaveValue(int64_t n) : type_(Type::Number), number_(double(n)) {}
    SaveValue(double n) : type_(Type::Number), number_(n) {}
    SaveValue(const char* s) : type_(Type::Text), text_(s) {}
    SaveValue(std::string s) : type_(Type::Text), text_(std::move(s)) {}

    static SaveValue null();
    static SaveValue array(std::vector<SaveValue> items = {});
    static SaveValue vector(VectorKind kind, std::vector<SaveValue> items = {});

    Type type() const { return type_; }
    VectorKind vectorKind() const { return vectorKind_; }
    bool isUndefined() const { return type_ == Type::Undefined; }
    // Null or undefined: what readers treat as "no value".
    bool isNull() const { return type_ == Type::Null || type_ == Type::Undefined; }
    bool isBool() const { return type_ == Type::Bool; }
    bool isNumber() const { return type_ == Type::Number; }
    bool isText() const { return type_ == Type::Text; }
    bool isArray() const { return type_ == Type::Array; }
    bool isVector() const { return type_ == Type::Vector; }
    bool isList() const { return isArray() || isVector(); }

    // Conversions as the game's readers make them: toInt() cuts toward zero and gives 0
    // for anything that is no number (a missing key reads as 0); toNumber() gives NaN
    // for a text that is no number and for undefined, 0 for null.
    int toInt() const;
    double toNumber() const;
    // The text form: numbers in their shortest decimal form ("3", "0.5"), "true",
    // "false", "null", "undefined", lists as their elements joined by ",".
    std::string toText() const;
    bool toBool() const;

    // Lists. at() answers undefined out of range; operator[] grows the list.
    size_t size() const { return items_ ? items_->size() : 0; }
    const SaveValue& at(size_t i) const;
    SaveValue& operator[](size_t i);
    void push(SaveValue v);
    const std::vector<SaveValue>& items() const;

    // The same type and the same contents, elements compared the same way.
    bool strictEquals(const SaveValue& o) const;
    // The loose equality of the language the saves come from, for scalars: texts only
    // when identical, numbers numerically (NaN equals nothing), a number and a text as
    // numbers, true and false as 1 and 0. Null and undefined equal each other only.
    // Lists are equal only to the same list object.
    bool looseEquals(const SaveValue& o) const;
    // A copy that shares nothing with this value.
    SaveValue deepCopy() const;

    static std::string numberText(double n);

private:
    Type type_ = Type::Undefined;
    VectorKind vectorKind_ = VectorKind::Text;
    bool bool_ = false;
    double number_ = 0;
    std::string text_;
    // Lists are shared like references in the language the game was written in:
    // copying a SaveValue that holds a list shares the list (deepCopy() does not).
    std::shared_ptr<std::vector<SaveValue>> items_;
};
