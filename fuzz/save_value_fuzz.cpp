// The typed text form of save values, as rows of a save from any device hold it.
// Input: the type code, a NUL byte, the stored text (no NUL: the scalar code "P").
// Writing a decoded value normalises it once; after that, writing what it reads back
// must give the same row again. Read within limits, a list stops at them and is otherwise
// the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "system/SaveData/SaveValueCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    size_t nul = in.find('\0');
    std::string type = nul == std::string_view::npos ? "P" : std::string(in.substr(0, nul));
    std::string text(nul == std::string_view::npos ? in : in.substr(nul + 1));

    auto v = SaveValueCodec::decode(type, text);
    if (v.has_value() != SaveValueCodec::isKnownType(type)) std::abort();
    if (!v) return 0;

    // Read within bounds: never past them, and the same value when nothing was cut.
    const SaveValueCodec::Limits limits{16, 4, 40};
    bool cut = false;
    auto bounded = SaveValueCodec::decode(type, text, limits, &cut);
    if (!bounded || bounded->size() > limits.maxItems) std::abort();
    size_t cells = 0;
    for (const SaveValue& e : bounded->items()) {
        if (e.size() > limits.maxInner) std::abort();
        cells += 1 + e.size();
    }
    if (cells > 2 * limits.maxCells) std::abort();
    if (!cut && !bounded->strictEquals(*v)) std::abort();

    SaveValueCodec::Row first = SaveValueCodec::encode(*v);
    auto again = SaveValueCodec::decode(first.type, first.value);
    if (!again) std::abort();
    SaveValueCodec::Row second = SaveValueCodec::encode(*again);
    if (second.type != first.type || second.value != first.value) std::abort();
    return 0;
}
