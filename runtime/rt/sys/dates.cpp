/*
 * Formats, parses and splits dates through ICU in one time zone. Impl owns the zone and builds its
 * formatters and calendar on first use, then keeps them until the zone changes. The Dates methods
 * forward to Impl, and the free functions go to the thread's current Dates or else to a temporary
 * Impl. ICU failures are reported through return values: empty text, nullopt or a default
 * DateParts.
 */
#include "rt/sys/dates.h"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <unordered_map>

#include "rt/sys/log.h"

namespace rt {

namespace {
thread_local Dates* g_currentDates = nullptr;

// English names and ASCII digits whatever the user's locale.
constexpr const char* kStandardPattern = "EEE MMM d HH:mm:ss 'GMT'xx y";

std::string toUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}
}  // namespace

// Holds the ICU objects so that dates.h needs no ICU headers. The formatters and calendar are
// reused between calls, and the calendar keeps its last fields, so each use has to set it afresh.
struct Dates::Impl {
    std::unique_ptr<icu::TimeZone> zone;
    std::unordered_map<std::string, std::unique_ptr<icu::SimpleDateFormat>> formats;
    std::unique_ptr<icu::SimpleDateFormat> standard;
    std::unique_ptr<icu::GregorianCalendar> calendar;

    Impl() : zone(icu::TimeZone::createDefault()) {}

    bool setZone(const std::string& id) {
        std::unique_ptr<icu::TimeZone> tz(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id)));
        // ICU answers an id it does not know with a special unknown zone that behaves like GMT,
        // not with null. Without this comparison a mistyped id would quietly produce GMT times.
        if (!tz || *tz == icu::TimeZone::getUnknown()) {
            logLine("[Dates] unknown time zone: " + id);
            return false;
        }
        // Replaced only after the check, so a refused id leaves the old zone and its formatters in
        // use.
        zone = std::move(tz);
        // Every cached formatter carries its own copy of the zone.
        formats.clear();
        standard.reset();
        calendar.reset();
        return true;
    }

    std::unique_ptr<icu::SimpleDateFormat> makeFormat(const std::string& pattern, const icu::Locale& locale) {
        UErrorCode status = U_ZERO_ERROR;
        auto f = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), locale, status);
        if (U_FAILURE(status)) {
            logLine("[Dates] invalid date pattern: " + pattern);
            return nullptr;
        }
        // A new formatter starts in ICU's default zone, which may differ from the one chosen here.
        f->setTimeZone(*zone);
        return f;
    }

    icu::SimpleDateFormat* patternFormat(const std::string& pattern) {
        auto it = formats.find(pattern);
        // A pattern that fails is stored as a null entry, so it is tried and logged once until the
        // zone changes; callers must check for null.
        if (it == formats.end()) it = formats.emplace(pattern, makeFormat(pattern, icu::Locale("ja_JP"))).first;
        return it->second.get();
    }

    icu::SimpleDateFormat* standardFormat() {
        if (!standard) {
            standard = makeFormat(kStandardPattern, icu::Locale("en_US_POSIX"));
            // Strict parsing refuses a date such as Feb 30 instead of rolling it into March.
            if (standard) standard->setLenient(false);
        }
        return standard.get();
    }

    icu::GregorianCalendar* cal() {
        if (!calendar) {
            UErrorCode status = U_ZERO_ERROR;
            calendar = std::make_unique<icu::GregorianCalendar>(*zone, status);
            // Dropping a calendar that failed to build makes cal() return null now and try again
            // on the next call.
            if (U_FAILURE(status)) calendar.reset();
        }
        return calendar.get();
    }

    std::string format(int64_t epochMs, const std::string& pattern) {
        auto* f = patternFormat(pattern);
        if (!f) return {};
        icu::UnicodeString out;
        // UDate is a double holding milliseconds since 1970, so the cast needs no scaling.
        return toUtf8(f->format(static_cast<UDate>(epochMs), out));
    }

    std::string formatStandard(int64_t epochMs) {
        auto* f = standardFormat();
        if (!f) return {};
        icu::UnicodeString out;
        return toUtf8(f->format(static_cast<UDate>(epochMs), out));
    }

    std::optional<int64_t> parseStandard(const std::string& text) {
        auto* f = standardFormat();
        if (!f) return std::nullopt;
        icu::UnicodeString s = icu::UnicodeString::fromUTF8(text);
        s.trim();
        icu::ParsePosition pos(0);
        UDate d = f->parse(s, pos);
        // Both tests are needed: the error index reports text that does not match, and an end
        // position short of the length reports extra characters after a valid date.
        if (pos.getErrorIndex() >= 0 || pos.getIndex() != s.length()) return std::nullopt;
        return static_cast<int64_t>(std::llround(d));
    }

    DateParts localParts(int64_t epochMs) {
        DateParts p;
        auto* c = cal();
        if (!c) return p;
        UErrorCode status = U_ZERO_ERROR;
        c->setTime(static_cast<UDate>(epochMs), status);
        auto get = [&](UCalendarDateFields f) { return c->get(f, status); };
        // The extended year runs on through 0 and below, so no separate era field is needed.
        p.year = get(UCAL_EXTENDED_YEAR);
        // ICU counts months from 0, so January becomes 1 here, and toEpochMs() subtracts the 1
        // again.
        p.month = get(UCAL_MONTH) + 1;
        p.day = get(UCAL_DATE);
        p.hour = get(UCAL_HOUR_OF_DAY);
        p.minute = get(UCAL_MINUTE);
        p.second = get(UCAL_SECOND);
        p.millisecond = get(UCAL_MILLISECOND);
        // ICU numbers Sunday as 1, so this gives 0 for Sunday up to 6 for Saturday.
        p.weekday = get(UCAL_DAY_OF_WEEK) - UCAL_SUNDAY;
        // One check covers all the reads above: they share status, and ICU calls do nothing once
        // it holds a failure.
        return U_SUCCESS(status) ? p : DateParts{};
    }

    std::optional<int64_t> toEpochMs(const DateParts& l) {
        auto* c = cal();
        if (!c) return std::nullopt;
        // Removes the fields left by the previous call, which could otherwise conflict with the
        // ones set below.
        c->clear();
        // Lenient mode is what carries fields over: day 0 of March gives the last day of February.
        c->setLenient(true);
        c->set(UCAL_EXTENDED_YEAR, l.year);
        c->set(UCAL_MONTH, l.month - 1);
        c->set(UCAL_DATE, l.day);
        c->set(UCAL_HOUR_OF_DAY, l.hour);
        c->set(UCAL_MINUTE, l.minute);
        c->set(UCAL_SECOND, l.second);
        c->set(UCAL_MILLISECOND, l.millisecond);
        UErrorCode status = U_ZERO_ERROR;
        // The set() calls only store fields; the instant is worked out here, so this is where an
        // error can appear.
        UDate d = c->getTime(status);
        if (U_FAILURE(status)) return std::nullopt;
        return static_cast<int64_t>(std::llround(d));
    }
};

Dates::Dates(const std::string& zoneId) : impl_(std::make_unique<Impl>()), previous_(g_currentDates) {
    // Impl already starts in the process zone, so an unknown id is logged and that zone stays in
    // force.
    if (!zoneId.empty()) impl_->setZone(zoneId);
    g_currentDates = this;
}

Dates::~Dates() {
    // Objects nest like Context: destroy them in reverse order of creation so the replaced one
    // comes back.
    if (g_currentDates == this) g_currentDates = previous_;
}

bool Dates::setTimeZone(const std::string& zoneId) { return impl_->setZone(zoneId); }

std::string Dates::timeZone() const {
    icu::UnicodeString id;
    return toUtf8(impl_->zone->getID(id));
}

std::string Dates::format(int64_t epochMs, const std::string& pattern) { return impl_->format(epochMs, pattern); }

std::string Dates::formatStandard(int64_t epochMs) { return impl_->formatStandard(epochMs); }

std::optional<int64_t> Dates::parseStandard(const std::string& text) { return impl_->parseStandard(text); }

DateParts Dates::localParts(int64_t epochMs) { return impl_->localParts(epochMs); }

std::optional<int64_t> Dates::toEpochMs(const DateParts& local) { return impl_->toEpochMs(local); }

Dates* Dates::current() { return g_currentDates; }

// Without a current Dates the process zone is used through a short-lived Impl, which
// does not touch the current pointer.
std::string formatDate(int64_t epochMs, const std::string& pattern) {
    if (auto* d = Dates::current()) return d->format(epochMs, pattern);
    // The temporary reads the process zone and builds its formatter anew on each call, then drops
    // both. For many dates, a current Dates avoids that cost.
    return Dates::Impl().format(epochMs, pattern);
}

std::string formatDateStandard(int64_t epochMs) {
    if (auto* d = Dates::current()) return d->formatStandard(epochMs);
    return Dates::Impl().formatStandard(epochMs);
}

std::optional<int64_t> parseDateStandard(const std::string& text) {
    if (auto* d = Dates::current()) return d->parseStandard(text);
    return Dates::Impl().parseStandard(text);
}

DateParts localDateParts(int64_t epochMs) {
    if (auto* d = Dates::current()) return d->localParts(epochMs);
    // The parts are returned by value, so nothing refers to the temporary Impl once it is gone.
    return Dates::Impl().localParts(epochMs);
}

std::optional<int64_t> localDateToEpochMs(const DateParts& local) {
    if (auto* d = Dates::current()) return d->toEpochMs(local);
    return Dates::Impl().toEpochMs(local);
}

}  // namespace rt
