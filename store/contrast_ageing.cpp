#include "store/contrast_ageing.h"

#include "core/numbers.h"
#include "store/numeric.h"

#include <algorithm>
#include <cstdio>

namespace glazolad {

namespace {

bool isLeapYear(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(std::int64_t year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Reads minDigits..maxDigits decimal digits at text[i], advancing i.
std::optional<int> readDigits(std::string_view text, std::size_t& i, std::size_t minDigits,
                              std::size_t maxDigits) {
    int value = 0;
    std::size_t count = 0;
    while (i < text.size() && count < maxDigits && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        ++i;
        ++count;
    }
    if (count < minDigits) {
        return std::nullopt;
    }
    return value;
}

struct WholeNumber {
    std::optional<std::int16_t> value;
    ErrorNumber failure = ErrorNumber::TypeMismatch;
};

// A field's text converted to a 16-bit integer the way the program converts
// text to an integer: not a number is a type mismatch, beyond 16 bits an
// overflow.
WholeNumber wholeNumber(std::string_view text) {
    const auto number = parseRegional(text);
    if (!number) {
        return {std::nullopt, ErrorNumber::TypeMismatch};
    }
    return {toInt16(*number), ErrorNumber::Overflow};
}

} // namespace

std::optional<CalendarDate> parseShortDate(std::string_view text) {
    std::size_t i = 0;
    const auto day = readDigits(text, i, 1, 2);
    if (!day || i >= text.size() || text[i++] != '.') {
        return std::nullopt;
    }
    const auto month = readDigits(text, i, 1, 2);
    if (!month || i >= text.size() || text[i++] != '.') {
        return std::nullopt;
    }
    const auto year = readDigits(text, i, 4, 4);
    if (!year || i != text.size()) {
        return std::nullopt;
    }
    if (*year < 1 || *month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month)) {
        return std::nullopt;
    }
    return CalendarDate{*year, *month, *day};
}

std::string formatShortDate(CalendarDate date) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", date.day, date.month, date.year);
    return buffer;
}

CalendarDate addMonths(CalendarDate date, std::int32_t months) {
    const std::int64_t total = std::int64_t{date.year} * 12 + (date.month - 1) + months;
    std::int64_t year = total / 12;
    std::int64_t monthIndex = total % 12;
    if (monthIndex < 0) {
        monthIndex += 12;
        --year;
    }
    const int month = static_cast<int>(monthIndex) + 1;
    return CalendarDate{static_cast<int>(year), month,
                        std::min(date.day, daysInMonth(year, month))};
}

std::int32_t wholeMonthsBetween(CalendarDate from, CalendarDate to) {
    if (from > to) {
        return -1;
    }
    // The count the program makes month by month, in one step: the months
    // between the two calendar months, less one when the day of the month has
    // not come round yet (after the end-of-month clamping).
    std::int32_t n = (to.year - from.year) * 12 + (to.month - from.month);
    if (addMonths(from, n) > to) {
        --n;
    }
    return n;
}

Outcome<AgeingResult> ageContrast(std::string_view storedDate, CalendarDate today,
                                  std::string_view persent, std::string_view contrast,
                                  bool enabled) {
    Outcome<AgeingResult> out;
    out.value.contrast = std::string(contrast);
    if (!enabled || storedDate.empty()) {
        return out;
    }
    const auto stored = parseShortDate(storedDate);
    if (!stored) {
        out.failure = Failure::make("Settings", ErrorNumber::TypeMismatch, kAgeingLineMonths);
        return out;
    }
    std::int32_t months = wholeMonthsBetween(*stored, today);
    if (months < kAgeingMonths) {
        return out;
    }
    while (months >= kAgeingMonths) {
        const WholeNumber step = wholeNumber(persent);
        const WholeNumber current = wholeNumber(out.value.contrast);
        if (!step.value || !current.value) {
            const ErrorNumber number = !step.value ? step.failure : current.failure;
            out.failure = Failure::make("Settings", number, kAgeingLineRaise);
            return out;
        }
        const auto sum = narrowInt16(std::int64_t{*step.value} + *current.value);
        if (!sum) {
            out.failure = Failure::make("Settings", ErrorNumber::Overflow, kAgeingLineRaise);
            return out;
        }
        // The field's change check holds it to its range after every raise, so
        // the next raise starts from the held value.
        out.value.contrast =
            Numeric(std::to_string(*sum), kContrastCorrectionMin, kContrastCorrectionMax).value;
        ++out.value.raises;
        months -= kAgeingMonths;
    }
    out.value.newDate = formatShortDate(today);
    return out;
}

} // namespace glazolad
