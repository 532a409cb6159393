/*
 * Checks the Base64, percent and form codecs against fixed tables, then feeds encoder output back
 * into the decoders to show that they invert each other. Decoders return an optional: malformed
 * input gives no value instead of a partial result, and tests assert success before reading it.
 * The codecs treat '+' differently: urlDecode keeps it, while parseUrlVariables reads it as a
 * blank, as forms do.
 */
#include "rt/net/codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The braces pick the vector's iterator-range constructor, because string_view iterators do not
// convert to bytes.
std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

// --- Base64 -----------------------------------------------------------------

struct Base64Vector {
    const char* plain;
    const char* encoded;
};

// RFC 4648 section 10.
const Base64Vector kRfc4648[] = {
    {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
};

TEST(NetBase64, EncodesRfc4648Vectors) {
    for (const auto& v : kRfc4648) EXPECT_EQ(rt::base64Encode(std::string_view(v.plain)), v.encoded) << v.plain;
}

TEST(NetBase64, DecodesRfc4648Vectors) {
    for (const auto& v : kRfc4648) {
        // Empty input is valid: it must give a present but empty vector, not a failure.
        auto decoded = rt::base64DecodeStrict(v.encoded);
        ASSERT_TRUE(decoded) << v.encoded;
        EXPECT_EQ(*decoded, bytes(v.plain)) << v.encoded;
    }
}

TEST(NetBase64, RoundTripsEveryByteValue) {
    std::vector<std::uint8_t> all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
    // 37 leaves remainder 1 on division by 3, so the lengths 0, 37, 74, 111 and so on cycle
    // through no padding, two '=' and one '='.
    for (size_t len = 0; len <= all.size(); len += 37) {
        std::vector<std::uint8_t> part(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(len));
        auto decoded = rt::base64DecodeStrict(rt::base64Encode(part));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, part);
    }
    // Both non-alphanumeric alphabet characters appear and decode.
    EXPECT_EQ(rt::base64Encode(std::vector<std::uint8_t>{0xfb, 0xff}), "+/8=");
    // The bits of 0xfb 0xff split into 111110, 111111 and 1111 plus two zero bits: 62, 63 and 60,
    // which are '+', '/' and '8'.
    EXPECT_EQ(*rt::base64DecodeStrict("+/8="), (std::vector<std::uint8_t>{0xfb, 0xff}));
}

TEST(NetBase64, StrictDecodingRejectsMalformedInput) {
    // In Zg== the g is 32 (100000), and its low four bits carry no data. h is 33 (100001), so Zh==
    // would decode to the same byte; refusing it keeps one encoding per value.
    const char* bad[] = {
        "Zg",          // missing padding
        "Zg=",         // short padding
        "Zm9",         // length not a multiple of 4
        "Zm9vY",       // ditto
        "Z===",        // three padding characters
        "====",        // padding only
        "Zg==Zg==",    // padding in the middle
        "Zm=v",        // '=' before data
        "Zm9v\n",      // line break
        "Zm9v YmFy",   // space
        " Zm9v",       // leading space
        "Zm9v\t",      // tab
        "Zm9-",        // URL-safe alphabet is not the standard one
        "Zm9_",
        "Zm9\x80",     // non-ASCII byte
        "Zh==",        // non-zero padding bits (canonical form is Zg==)
        "Zm9=",        // non-zero padding bits (canonical form is Zm8=)
    };
    for (const char* s : bad) EXPECT_FALSE(rt::base64DecodeStrict(s)) << '"' << s << '"';
    // The explicit length matters: as a plain C string this would end at the first NUL and be the
    // valid "Zm9v".
    EXPECT_FALSE(rt::base64DecodeStrict(std::string_view("Zm9v\0\0\0\0", 8)));  // NUL bytes
}

// --- URL encoding -------------------------------------------------------------

TEST(NetUrlCodec, EncodesLikeEncodeUriComponent) {
    struct {
        const char* in;
        const char* out;
    } const table[] = {
        {"", ""},
        {"abcXYZ019", "abcXYZ019"},
        {"-_.!~*'()", "-_.!~*'()"},  // kept by encodeURIComponent
        {" ", "%20"},
        {"+", "%2B"},
        {"a&b=c", "a%26b%3Dc"},
        {"/?#[]@$,;:", "%2F%3F%23%5B%5D%40%24%2C%3B%3A"},
        {"%", "%25"},
        {"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {"\n\t", "%0A%09"},
        {"é", "%C3%A9"},
        {"日本語", "%E6%97%A5%E6%9C%AC%E8%AA%9E"},
        {"ザルヴィク", "%E3%82%B6%E3%83%AB%E3%83%B4%E3%82%A3%E3%82%AF"},
        {"😀", "%F0%9F%98%80"},
    };
    for (const auto& row : table) {
        EXPECT_EQ(rt::urlEncode(row.in), row.out) << row.in;
        auto back = rt::urlDecode(row.out);
        ASSERT_TRUE(back) << row.out;
        EXPECT_EQ(*back, row.in);
    }
    EXPECT_EQ(rt::urlEncode(std::string_view("a\0b", 3)), "a%00b");
}

TEST(NetUrlCodec, DecodesEitherHexCaseAndKeepsPlus) {
    EXPECT_EQ(rt::urlDecode("%e6%97%a5%E6%9C%AC"), "日本");
    EXPECT_EQ(rt::urlDecode("a+b"), "a+b");  // '+' is only a space in forms
    EXPECT_EQ(rt::urlDecode("%2B"), "+");
    EXPECT_EQ(rt::urlDecode("100%25"), "100%");
}

TEST(NetUrlCodec, RejectsBadEscapes) {
    // '%' needs two hex digits right after it; a blank or a second '%' does not qualify.
    for (const char* s : {"%", "%2", "a%", "%zz", "%2g", "%g2", "abc%4", "% 20", "%%41"}) {
        EXPECT_FALSE(rt::urlDecode(s)) << s;
    }
}

TEST(NetUrlCodec, FormEncodesPairsInOrder) {
    EXPECT_EQ(rt::formEncode({}), "");
    // Pairs keep the order given and are not sorted by key.
    EXPECT_EQ(rt::formEncode({{"b", "2"}, {"a", "1"}}), "b=2&a=1");
    EXPECT_EQ(rt::formEncode({{"name", "ザルヴィク"}, {"msg", "a b&c=d+e"}, {"empty", ""}}),
              "name=%E3%82%B6%E3%83%AB%E3%83%B4%E3%82%A3%E3%82%AF&msg=a%20b%26c%3Dd%2Be&empty=");
}

// --- URL variables ------------------------------------------------------------

TEST(NetUrlVariables, ParsesPairsInOrder) {
    auto v = rt::parseUrlVariables("result=ok&count=3&name=%E6%97%A5%E6%9C%AC&msg=hello+world%21");
    ASSERT_TRUE(v);
    rt::UrlPairs expected{{"result", "ok"}, {"count", "3"}, {"name", "日本"}, {"msg", "hello world!"}};
    EXPECT_EQ(*v, expected);
}

TEST(NetUrlVariables, EdgeCases) {
    // Empty segments between '&' are skipped, but "=v" is a pair with an empty key. Splitting
    // comes before decoding, so %3D and %26 stay data, and '+' becomes a blank before escapes are
    // resolved, so %2B stays a plus.
    struct {
        const char* in;
        rt::UrlPairs out;
    } const table[] = {
        {"", {}},
        {"&", {}},
        {"a=", {{"a", ""}}},
        {"=v", {{"", "v"}}},
        {"a=1&&b=2&", {{"a", "1"}, {"b", "2"}}},
        {"a=b=c", {{"a", "b=c"}}},  // split at the first '='
        {"a+b=c+d", {{"a b", "c d"}}},
        {"a=%2B", {{"a", "+"}}},
        {"%3D=%26", {{"=", "&"}}},
    };
    for (const auto& row : table) {
        auto v = rt::parseUrlVariables(row.in);
        ASSERT_TRUE(v) << row.in;
        EXPECT_EQ(*v, row.out) << row.in;
    }
}

TEST(NetUrlVariables, Failures) {
    // A segment without '=' is an error, unlike "a=", and one bad segment fails the whole input
    // even when others are good.
    for (const char* s : {"a", "a=1&b", "a=1&b&c=3", "a=%", "a=%zz", "%4=1", "a=1&b=%E6%9"}) {
        EXPECT_FALSE(rt::parseUrlVariables(s)) << s;
        EXPECT_FALSE(rt::parseUrlVariablesMap(s)) << s;
    }
}

TEST(NetUrlVariables, DuplicatesKeepAllInListAndLastInMap) {
    auto list = rt::parseUrlVariables("a=1&b=2&a=3");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 3u);
    auto map = rt::parseUrlVariablesMap("a=1&b=2&a=3");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->size(), 2u);
    EXPECT_EQ(map->at("a"), "3");
    EXPECT_EQ(map->at("b"), "2");
}

TEST(NetUrlVariables, RoundTripsThroughFormEncode) {
    // The pair of two empty strings encodes as a lone "=" and must survive as a pair.
    rt::UrlPairs pairs{{"名前", "ザルヴィク"}, {"x", "a b+c&d=e%f"}, {"", ""}};
    auto back = rt::parseUrlVariables(rt::formEncode(pairs));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, pairs);
}

}  // namespace
