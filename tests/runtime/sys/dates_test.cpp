/*
 * Pins down how instants in epoch milliseconds turn into text and calendar fields in a chosen time
 * zone, and back again. Tables of zone, instant and expected result drive one Dates object through
 * several zones, so a zone change must take effect on the next call. The last test covers the free
 * functions, which work through whichever Dates object is current.
 */
#include "rt/sys/dates.h"

#include <gtest/gtest.h>

#include "rt/sys/log.h"

namespace {

constexpr int64_t kDec27 = 1798372406000;    // 2026-12-27 20:53:26 in Tokyo (a Sunday)
constexpr int64_t kJuly4 = 1783191600000;    // 2026-07-04 12:00:00 in Los Angeles, daylight time
// Useful because the year itself depends on the zone, so a mix-up between local time and UTC shows
// in the leading field.
constexpr int64_t kNewYear = 1767193200000;  // 2026-01-01 00:00:00 in Tokyo, still 2025 in UTC
constexpr int64_t kLeap = 1709218799500;     // 2024-02-29 23:59:59.500 in Tokyo

// The sink is alive for the whole test, so messages from Dates land in it, where
// ZoneAndCurrentScoping looks for them, and stay off the console.
class SysDates : public ::testing::Test {
protected:
    SysDates() { log.setEcho(false); }
    rt::LogSink log;
};

TEST_F(SysDates, FormatsPatternsInZone) {
    struct Case {
        const char* zone;
        int64_t ms;
        const char* pattern;
        const char* expect;
    };
    // The rows cover padded and unpadded fields (MM against M), literal characters that pass
    // through, a Japanese weekday, and instants at and before the epoch. At -1000 ms the clock
    // must step back to 08:59:59 in Tokyo.
    const Case cases[] = {
        {"Asia/Tokyo", kDec27, "yyyy-MM-dd", "2026-12-27"},
        {"Asia/Tokyo", kDec27, "yyyy-MM-dd HH:mm:ss", "2026-12-27 20:53:26"},
        {"Asia/Tokyo", kDec27, "yyyy年M月d日", "2026年12月27日"},
        {"Asia/Tokyo", kDec27, "M/d(E)", "12/27(日)"},
        {"UTC", kDec27, "yyyy-MM-dd HH:mm:ss", "2026-12-27 11:53:26"},
        {"Asia/Tokyo", kNewYear, "yyyy-MM-dd HH:mm", "2026-01-01 00:00"},
        {"UTC", kNewYear, "yyyy-MM-dd HH:mm", "2025-12-31 15:00"},
        {"America/Los_Angeles", kJuly4, "yyyy-MM-dd HH:mm", "2026-07-04 12:00"},
        {"Asia/Tokyo", kLeap, "yyyy年M月d日 HH:mm:ss.SSS", "2024年2月29日 23:59:59.500"},
        {"Asia/Tokyo", 0, "yyyy-MM-dd HH:mm:ss", "1970-01-01 09:00:00"},
        {"Asia/Tokyo", -1000, "yyyy-MM-dd HH:mm:ss", "1970-01-01 08:59:59"},
    };
    rt::Dates dates;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.pattern);
        ASSERT_TRUE(dates.setTimeZone(c.zone));
        EXPECT_EQ(dates.format(c.ms, c.pattern), c.expect);
    }
}

TEST_F(SysDates, StandardFormAndItsInverse) {
    struct Case {
        const char* zone;
        int64_t ms;
        const char* expect;
    };
    // Los Angeles appears in July and December because its offset changes from -0700 to -0800 with
    // daylight time. Kolkata has a half-hour offset: 11:53:26 UTC plus 5:30 is 17:23:26. The
    // leap-day row uses kLeap - 500, a whole second, so that parsing the text returns the same
    // instant.
    const Case cases[] = {
        {"Asia/Tokyo", kDec27, "Sun Dec 27 20:53:26 GMT+0900 2026"},
        {"UTC", kDec27, "Sun Dec 27 11:53:26 GMT+0000 2026"},
        {"America/Los_Angeles", kJuly4, "Sat Jul 4 12:00:00 GMT-0700 2026"},
        {"America/Los_Angeles", kDec27, "Sun Dec 27 03:53:26 GMT-0800 2026"},
        {"Asia/Kolkata", kDec27, "Sun Dec 27 17:23:26 GMT+0530 2026"},
        {"Asia/Tokyo", 0, "Thu Jan 1 09:00:00 GMT+0900 1970"},
        {"Asia/Tokyo", kLeap - 500, "Thu Feb 29 23:59:59 GMT+0900 2024"},
    };
    rt::Dates dates;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expect);
        ASSERT_TRUE(dates.setTimeZone(c.zone));
        EXPECT_EQ(dates.formatStandard(c.ms), c.expect);
        EXPECT_EQ(dates.parseStandard(c.expect), c.ms);
    }
    // The text's own offset decides, whatever the zone; milliseconds are not in the text.
    ASSERT_TRUE(dates.setTimeZone("Asia/Tokyo"));
    // 03:53:26 plus 8 hours is 11:53:26 UTC, which is kDec27 although the object is set to Tokyo.
    EXPECT_EQ(dates.parseStandard("Sun Dec 27 03:53:26 GMT-0800 2026"), kDec27);
    EXPECT_EQ(dates.parseStandard(dates.formatStandard(kLeap)), kLeap - 500);
    // Surrounding white space is accepted; other trailing text is not, as the next test shows.
    EXPECT_EQ(dates.parseStandard("  Sun Dec 27 20:53:26 GMT+0900 2026\n"), kDec27);
}

// Bad text must give nullopt and not 0, since 0 is itself a valid instant. An impossible day or
// hour is refused here, whereas toEpochMs carries such fields over.
TEST_F(SysDates, ParseStandardRejectsOtherText) {
    rt::Dates dates("Asia/Tokyo");
    for (const char* bad : {
             "",
             "yesterday",
             "2026-12-27 20:53:26",
             "Sun Dec 27 20:53:26 GMT+0900",       // no year
             "Sun Dec 27 20:53:26 GMT+0900 2026x",  // trailing text
             "Sun Feb 30 20:53:26 GMT+0900 2026",  // no such day
             "Sun Dec 27 25:53:26 GMT+0900 2026",
             "Sun Dec 27 20:53:26 JST 2026",
         }) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(dates.parseStandard(bad), std::nullopt);
    }
}

TEST_F(SysDates, LocalPartsAndBack) {
    struct Case {
        const char* zone;
        int64_t ms;
        rt::DateParts parts;
    };
    // The parts run year, month from 1, day, hour, minute, second, millisecond, then weekday with
    // Sunday as 0; 2026-01-01 is a Thursday, so 4.
    const Case cases[] = {
        {"Asia/Tokyo", kDec27, {2026, 12, 27, 20, 53, 26, 0, 0}},
        {"UTC", kDec27, {2026, 12, 27, 11, 53, 26, 0, 0}},
        {"Asia/Tokyo", kNewYear, {2026, 1, 1, 0, 0, 0, 0, 4}},
        {"UTC", kNewYear, {2025, 12, 31, 15, 0, 0, 0, 3}},
        {"Asia/Tokyo", kLeap, {2024, 2, 29, 23, 59, 59, 500, 4}},
        {"America/Los_Angeles", kJuly4, {2026, 7, 4, 12, 0, 0, 0, 6}},
    };
    rt::Dates dates;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.ms));
        ASSERT_TRUE(dates.setTimeZone(c.zone));
        EXPECT_EQ(dates.localParts(c.ms), c.parts);
        EXPECT_EQ(dates.toEpochMs(c.parts), c.ms);
    }
}

TEST_F(SysDates, LocalFieldsCarryOver) {
    rt::Dates dates("Asia/Tokyo");
    // Month 13 of 2025 and day 0 of January 2026 both land next to the new year.
    EXPECT_EQ(dates.toEpochMs({2025, 13, 1, 0, 0, 0, 0, 0}), kNewYear);
    // Day 0 is December 31, and hour 24 moves on to midnight of January 1. The weekday given is 0
    // although the day is a Thursday, so that field does not affect the result.
    EXPECT_EQ(dates.toEpochMs({2026, 1, 0, 24, 0, 0, 0, 0}), kNewYear);
    // Second -1 with 500 ms is half a second before March 1, which is 23:59:59.500 on the leap
    // day.
    EXPECT_EQ(dates.toEpochMs({2024, 3, 1, 0, 0, -1, 500, 0}), kLeap);
}

TEST_F(SysDates, ZoneAndCurrentScoping) {
    rt::Dates outer("Asia/Tokyo");
    EXPECT_EQ(outer.timeZone(), "Asia/Tokyo");
    // A refused zone must leave the previous one in force and be named in the log.
    EXPECT_FALSE(outer.setTimeZone("Mars/Olympus_Mons"));
    EXPECT_EQ(outer.timeZone(), "Asia/Tokyo");
    EXPECT_TRUE(log.contains("Mars/Olympus_Mons"));

    EXPECT_EQ(rt::Dates::current(), &outer);
    EXPECT_EQ(rt::formatDate(kDec27, "HH:mm"), "20:53");
    {
        // The inner object takes over as current until its block ends; the outer one then serves
        // the free functions again with its own zone.
        rt::Dates inner("UTC");
        EXPECT_EQ(rt::formatDate(kDec27, "HH:mm"), "11:53");
        EXPECT_EQ(rt::localDateParts(kNewYear).year, 2025);
        EXPECT_EQ(rt::formatDateStandard(kDec27), "Sun Dec 27 11:53:26 GMT+0000 2026");
    }
    EXPECT_EQ(rt::Dates::current(), &outer);
    EXPECT_EQ(rt::formatDate(kDec27, "HH:mm"), "20:53");
    EXPECT_EQ(rt::parseDateStandard("Sun Dec 27 20:53:26 GMT+0900 2026"), kDec27);
    EXPECT_EQ(rt::localDateToEpochMs({2026, 1, 1, 0, 0, 0, 0, 0}), kNewYear);
}

}  // namespace
