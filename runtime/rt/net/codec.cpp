/*
 * Converts between raw bytes and the text forms used in requests and replies. Encoding walks the
 * input once and appends to a string; decoding does the same but gives up with nullopt at the
 * first malformed spot, so a caller gets a complete result or nothing. Both percent-decoders run
 * through percentDecode, and parseUrlVariablesMap is built on parseUrlVariables, so a rule changed
 * in the lower function changes the upper one too. Apart from constant tables there is no shared
 * state, and calls are independent.
 */
#include "rt/net/codec.h"

#include <array>

namespace rt {

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Alphabet index of each byte, -1 for bytes outside the alphabet ('=' included).
constexpr std::array<int8_t, 256> makeBase64Index() {
    std::array<int8_t, 256> index{};
    for (auto& v : index) v = -1;
    for (int i = 0; i < 64; ++i) index[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<int8_t>(i);
    return index;
}
// Built at compile time, so base64DecodeStrict can classify a character with one array read.
constexpr auto kBase64Index = makeBase64Index();

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The encodeURIComponent set: ASCII letters and digits plus - _ . ! ~ * ' ( ).
bool isUnreserved(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
        case '-': case '_': case '.': case '!': case '~': case '*': case '\'': case '(': case ')':
            return true;
        default:
            return false;
    }
}

// Shared by urlDecode and the URL-variable parser, which differ only in '+'.
std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Two more characters must exist after '%'. At i = 0, "%4" has size 2 and fails (2 >=
            // 2), while "%41" has size 3 and passes.
            if (i + 2 >= text.size()) return std::nullopt;  // truncated escape
            int hi = hexValue(text[i + 1]);
            int lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // "%4a" gives 4 * 16 + 10 = 74, the byte 'J'. The result may be any byte, zero
            // included.
            out.push_back(static_cast<char>(hi * 16 + lo));
            // Skips the two digits; the loop's own ++i steps past the '%'.
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

std::string base64Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Four characters for every started group of three bytes: 4 bytes reserve (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Packs three bytes into 24 bits and reads them back as four 6-bit indexes. "Man" is
        // 0x4D616E, which splits into 19, 22, 5, 46 and yields "TWFu".
        uint32_t n = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out.push_back(kBase64Alphabet[(n >> 18) & 63]);
        out.push_back(kBase64Alphabet[(n >> 12) & 63]);
        out.push_back(kBase64Alphabet[(n >> 6) & 63]);
        out.push_back(kBase64Alphabet[n & 63]);
    }
    size_t rest = bytes.size() - i;
    if (rest == 1) {
        // The missing bytes count as zero, so the unused low bits of the last character are zero,
        // as base64DecodeStrict demands. "M" gives indexes 19 and 16, hence "TQ==".
        uint32_t n = uint32_t{bytes[i]} << 16;
        out.push_back(kBase64Alphabet[(n >> 18) & 63]);
        out.push_back(kBase64Alphabet[(n >> 12) & 63]);
        out += "==";
    } else if (rest == 2) {
        uint32_t n = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8);
        out.push_back(kBase64Alphabet[(n >> 18) & 63]);
        out.push_back(kBase64Alphabet[(n >> 12) & 63]);
        out.push_back(kBase64Alphabet[(n >> 6) & 63]);
        out.push_back('=');
    }
    return out;
}

std::string base64Encode(std::string_view bytes) {
    return base64Encode(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<std::vector<std::uint8_t>> base64DecodeStrict(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    // Padding may only be the last one or two characters of the text.
    size_t pad = 0;
    // Reading size() - 2 is in range because a non-empty text that passed the length check has at
    // least four characters.
    if (!text.empty() && text.back() == '=') pad = (text[text.size() - 2] == '=') ? 2 : 1;
    const size_t dataChars = text.size() - pad;

    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    // acc is never masked: older bits shift out at the top, which is well defined for unsigned,
    // and only the low `bits` bits are still pending.
    uint32_t acc = 0;
    int bits = 0;
    for (size_t i = 0; i < dataChars; ++i) {
        int v = kBase64Index[static_cast<unsigned char>(text[i])];
        if (v < 0) return std::nullopt;  // outside the alphabet, or '=' too early
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        // At most one byte is ready per character, since fewer than 8 bits are pending before the
        // 6 new ones. "TQ==" collects 12 bits, emits 'M' and leaves 4 for the final check.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
        }
    }
    // Left-over bits are the padding bits of the last character; a canonical
    // encoder writes them as zero, so anything else is not strict Base64.
    if ((acc & ((1u << bits) - 1)) != 0) return std::nullopt;
    return out;
}

std::string urlEncode(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char ch : utf8) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could give a negative
        // index into kHexDigits.
        auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHexDigits[c >> 4]);
            out.push_back(kHexDigits[c & 15]);
        }
    }
    return out;
}

std::optional<std::string> urlDecode(std::string_view text) { return percentDecode(text, false); }

std::string formEncode(const UrlPairs& pairs) {
    std::string out;
    for (const auto& [name, value] : pairs) {
        // After the first pair `out` holds at least its '=', so the test works even when that pair
        // has an empty name and value.
        if (!out.empty()) out.push_back('&');
        out += urlEncode(name);
        out.push_back('=');
        out += urlEncode(value);
    }
    return out;
}

std::optional<UrlPairs> parseUrlVariables(std::string_view text) {
    UrlPairs out;
    while (!text.empty()) {
        size_t amp = text.find('&');
        std::string_view piece = text.substr(0, amp);
        // With no '&' left, the piece is the whole remainder and the emptied text ends the loop.
        text = (amp == std::string_view::npos) ? std::string_view{} : text.substr(amp + 1);
        if (piece.empty()) continue;
        size_t eq = piece.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        // Decoding comes after splitting, so an escaped %26 or %3D ends up as data and is not
        // taken for a separator.
        auto name = percentDecode(piece.substr(0, eq), true);
        auto value = percentDecode(piece.substr(eq + 1), true);
        if (!name || !value) return std::nullopt;
        out.emplace_back(std::move(*name), std::move(*value));
    }
    return out;
}

std::optional<std::map<std::string, std::string>> parseUrlVariablesMap(std::string_view text) {
    auto pairs = parseUrlVariables(text);
    if (!pairs) return std::nullopt;
    std::map<std::string, std::string> out;
    for (auto& [name, value] : *pairs) out[std::move(name)] = std::move(value);  // later ones overwrite
    return out;
}

}  // namespace rt
