// URL variables, URL decoding and strict Base64: the codecs server replies go through.
// Besides not crashing, what decodes must encode back to what was read.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "rt/net/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto bytes = rt::base64DecodeStrict(text)) {
        if (rt::base64Encode(std::span<const uint8_t>(*bytes)) != text) std::abort();
    }
    if (rt::urlDecode(rt::urlEncode(text)) != std::string(text)) std::abort();

    if (auto pairs = rt::parseUrlVariables(text)) {
        auto again = rt::parseUrlVariables(rt::formEncode(*pairs));
        if (!again || *again != *pairs) std::abort();
        auto map = rt::parseUrlVariablesMap(text);
        if (!map) std::abort();
        for (auto& [name, value] : *pairs)
            if (!map->count(name)) std::abort();
    }
    return 0;
}
