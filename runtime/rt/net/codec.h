#pragma once
// Text codecs the game's network code relies on: Base64 for binary payloads, and
// the URL/form encodings its endpoints speak ("a=b&c=d" requests and replies).
// All of them work on bytes; text is UTF-8 and is never re-encoded or validated.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

// Ordered name/value pairs, as forms and URL variables are on the wire.
using UrlPairs = std::vector<std::pair<std::string, std::string>>;

// --- Base64 (RFC 4648 section 4: standard alphabet, '=' padding) -------------

std::string base64Encode(std::span<const std::uint8_t> bytes);
std::string base64Encode(std::string_view bytes);

// Strict decoding: only the 64 alphabet characters plus one or two trailing '=',
// a length that is a multiple of 4, and canonical padding bits (the unused low
// bits of the last character must be zero, RFC 4648 section 3.5). Anything else,
// whitespace and line breaks included, is rejected with nullopt. "" decodes to {}.
std::optional<std::vector<std::uint8_t>> base64DecodeStrict(std::string_view text);

// --- URL encoding --------------------------------------------------------------

// Percent-encodes every byte except A-Z a-z 0-9 - _ . ! ~ * ' ( ), exactly as
// JavaScript's encodeURIComponent does for valid UTF-8 (uppercase hex digits).
// Invalid UTF-8 is encoded byte by byte rather than rejected.
std::string urlEncode(std::string_view utf8);

// Replaces each %XX (either hex case) by its byte; '+' is left alone, as in
// decodeURIComponent. nullopt when a '%' is not followed by two hex digits.
std::optional<std::string> urlDecode(std::string_view text);

// "n1=v1&n2=v2" with urlEncode applied to names and values, in the given order.
// Spaces therefore become %20 (never '+'); every form decoder reads both.
std::string formEncode(const UrlPairs& pairs);

// --- URL variables (the "a=b&c=d" reply format) --------------------------------

// Splits on '&' and each piece at its first '=' (so a value may contain '='),
// then decodes names and values with '+' meaning space and %XX escapes.
// Empty pieces ("a=1&&b=2", a trailing '&') are skipped and "" gives an empty
// list; a non-empty piece without '=' or a bad %-escape fails the whole parse.
std::optional<UrlPairs> parseUrlVariables(std::string_view text);

// The same as a map. A name that occurs more than once keeps its LAST value,
// as assigning the pairs in order would.
std::optional<std::map<std::string, std::string>> parseUrlVariablesMap(std::string_view text);

}  // namespace rt
