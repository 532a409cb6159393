#pragma once
// The typed text form of save values in the store's table: a type code and a text.
// The format is shared with saves made on other devices, so it is kept exactly:
// scalars "P"; one-level lists, one element per line; two-level lists, one inner list
// per line with every cell followed by a tab. Nothing is escaped.
#include <cstdint>
#include <optional>
#include <string>

#include "system/SaveData/SaveValue.h"

class SaveValueCodec {
public:
    struct Row {
        std::string type;
        std::string value;
    };

    // The row of a value that is neither null nor undefined. For lists, elements that
    // are undefined, NaN or the text "undefined" are replaced in the live value by the
    // empty text (0 or false in typed vectors of numbers or booleans), and elements of
    // typed vectors take the vector's element type, as the original typed vectors did.
    static Row encode(SaveValue& v);

    // How much of a list row is read: elements of the list (index 0 included), elements
    // of each inner list, and cells of both levels together. What lies past a bound is
    // never decoded, so a row of millions of empty cells costs no more than its bound.
    struct Limits {
        size_t maxItems = SIZE_MAX;
        size_t maxInner = SIZE_MAX;
        size_t maxCells = SIZE_MAX;
    };

    // The value of a stored row; nullopt for a type code outside the format. `cut`
    // tells whether a list held more than the limits let through.
    static std::optional<SaveValue> decode(const std::string& type, const std::string& value);
    static std::optional<SaveValue> decode(const std::string& type, const std::string& value, const Limits& limits,
                                           bool* cut);
    // "true" and "false" as true and false, any other text unchanged.
    static SaveValue decodeScalar(const std::string& value);
    static bool isKnownType(const std::string& type);
};
