/*
 * Turns a written date and time into milliseconds since 1970 UTC, and such a time into a day
 * number. The parser goes through the text once from left to right. Its two helpers share one
 * position and move it only when they succeed, so an optional part can be tried and, where it is
 * missing, the next part tried at the same place. Whether the date exists is checked once the
 * whole text is read.
 */
#include "IsoTime.h"

#include <array>
#include <chrono>

namespace {

constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;

// Reads exactly `digits` decimal digits at `at`, moving past them.
std::optional<int> Digits(std::string_view text, std::size_t& at, std::size_t digits) {
    if (text.size() < at + digits)
        return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    at += digits;
    return value;
}

bool Expect(std::string_view text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c)
        return false;
    ++at;
    return true;
}

} // namespace

std::optional<std::int64_t> ParseIsoTime(std::string_view text) {
    // Year, month, day, hour and minute, each with the character behind it.
    struct TField {
        std::size_t Digits;
        char Behind;
    };
    // The minute has no fixed character behind it, because seconds, a Z or an offset may follow;
    // '\0' marks that nothing is to be matched there.
    constexpr std::array<TField, 5> kFields = {{{4, '-'}, {2, '-'}, {2, 'T'}, {2, ':'}, {2, '\0'}}};
    std::array<int, kFields.size()> values{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        const std::optional<int> value = Digits(text, at, kFields[i].Digits);
        if (!value || (kFields[i].Behind != '\0' && !Expect(text, at, kFields[i].Behind)))
            return std::nullopt;
        values[i] = *value;
    }
    const auto [year, month, day, hour, minute] = values;
    int second = 0;
    int millisecond = 0;
    if (Expect(text, at, ':')) {
        const auto s = Digits(text, at, 2);
        if (!s)
            return std::nullopt;
        second = *s;
        if (Expect(text, at, '.')) {
            const auto ms = Digits(text, at, 3);
            if (!ms)
                return std::nullopt;
            millisecond = *ms;
        }
    }
    int offsetMinutes = 0;
    if (!Expect(text, at, 'Z')) {
        if (at >= text.size() || (text[at] != '+' && text[at] != '-'))
            return std::nullopt;
        const int sign = text[at++] == '-' ? -1 : 1;
        const auto offsetHours = Digits(text, at, 2);
        if (!offsetHours || !Expect(text, at, ':'))
            return std::nullopt;
        const auto offsetMins = Digits(text, at, 2);
        if (!offsetMins)
            return std::nullopt;
        offsetMinutes = sign * (*offsetHours * 60 + *offsetMins);
    }
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // A position short of the end means that text follows the zone, which makes the whole text
    // invalid.
    if (at != text.size() || !date.ok() || hour > 23 || minute > 59 || second > 59 ||
        offsetMinutes / 60 > 23)
        return std::nullopt;
    const std::int64_t days = std::chrono::sys_days(date).time_since_epoch().count();
    // The offset is subtracted to reach universal time: 1970-01-02T01:00+02:00 gives day 1 and 60
    // - 120 = -60 minutes, so 86400000 - 3600000 = 82800000.
    return days * kDayMs + ((hour * 60 + minute - offsetMinutes) * 60 + second) * 1000LL +
           millisecond;
}

std::int64_t UtcDay(std::int64_t timeMs) {
    // Division truncates towards zero, so times before 1970 are rounded away from it instead: -1
    // gives day -1, and so does -86400000, the first millisecond of that day.
    return timeMs >= 0 ? timeMs / kDayMs : -((-timeMs + kDayMs - 1) / kDayMs);
}
