#pragma once
// Local date and time text for the Japanese locale, through ICU. A Dates object holds
// a time zone (the process zone unless set, e.g. "Asia/Tokyo" in tests) and installs
// itself as the thread's current one for its lifetime, like Context; the free
// functions use the current Dates, or the process zone when there is none.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace rt {

struct DateParts {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int weekday = 4;  // 0 = Sunday
    bool operator==(const DateParts&) const = default;
};

class Dates {
public:
    // An empty zone id means the process time zone.
    explicit Dates(const std::string& zoneId = {});
    ~Dates();
    Dates(const Dates&) = delete;
    Dates& operator=(const Dates&) = delete;

    // False, with the zone unchanged, for an id ICU does not know.
    bool setTimeZone(const std::string& zoneId);
    std::string timeZone() const;

    // ICU pattern in the ja_JP locale, e.g. "yyyy-MM-dd HH:mm:ss" or "yyyy年M月d日".
    // ICU leaves out pattern letters it does not know rather than failing.
    std::string format(int64_t epochMs, const std::string& pattern);
    // The mobile runtime's Date-to-text form, always in English:
    // "Sun Dec 27 20:53:26 GMT+0900 2026" (day of month unpadded).
    std::string formatStandard(int64_t epochMs);
    // The inverse of formatStandard; the offset in the text decides the instant.
    std::optional<int64_t> parseStandard(const std::string& text);

    DateParts localParts(int64_t epochMs);
    // Local fields to an instant. Out-of-range fields carry over (month 13 is January
    // of the next year), as the mobile runtime's Date constructor does; weekday is ignored.
    std::optional<int64_t> toEpochMs(const DateParts& local);

    static Dates* current();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    Dates* previous_;
};

std::string formatDate(int64_t epochMs, const std::string& pattern);
std::string formatDateStandard(int64_t epochMs);
std::optional<int64_t> parseDateStandard(const std::string& text);
DateParts localDateParts(int64_t epochMs);
std::optional<int64_t> localDateToEpochMs(const DateParts& local);

}  // namespace rt
