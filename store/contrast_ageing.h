#pragma once
// Contrast ageing: a monitor fades, so every three whole months since the
// stored day the global contrast correction is raised by a percentage. This is
// the rule alone, as a function of texts and today's date; the window layer
// reads the fields and the Monitor_Up_Date key and writes back what it gives.

#include "core/failure.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glazolad {

// A calendar date (proleptic Gregorian).
struct CalendarDate {
    int year = 2000; // 1..9999
    int month = 1;   // 1..12
    int day = 1;     // 1..days in the month

    auto operator<=>(const CalendarDate&) const = default;
};

// The date of a text in the program's short date format dd.MM.yyyy (a day or
// month of one digit is accepted too, "1.2.2016"); nullopt for anything else,
// an impossible date ("31.02.2016") included.
std::optional<CalendarDate> parseShortDate(std::string_view text);

// The short date text, "30.04.2016".
std::string formatShortDate(CalendarDate date);

// The date `months` calendar months later (earlier when negative), on the same
// day of the month or on the month's last day when that day does not exist
// there: 31.01.2016 + 1 -> 29.02.2016.
CalendarDate addMonths(CalendarDate date, std::int32_t months);

// The number of whole calendar months from `from` to `to`: the largest n with
// addMonths(from, n) on or before `to`; -1 when `from` lies after `to`.
// 31.01.2016 .. 30.04.2016 -> 3 (31 January + 3 months is 30 April).
std::int32_t wholeMonthsBetween(CalendarDate from, CalendarDate to);

// Months in one ageing step.
inline constexpr std::int32_t kAgeingMonths = 3;

// The contrast correction's range; the field is held to it after every raise.
inline constexpr double kContrastCorrectionMin = -300;
inline constexpr double kContrastCorrectionMax = 300;

struct AgeingResult {
    std::string contrast;               // the contrast correction's text afterwards
    std::optional<std::string> newDate; // Monitor_Up_Date to write; none: write nothing
    int raises = 0;                     // how many times the contrast was raised
};

// One ageing check at load time.
// storedDate: Monitor_Up_Date as read (short date, may be empty);
// persent: the ageing step's text, percent; contrast: the contrast correction's
// text; enabled: whether ageing is switched on.
//
// Nothing happens (contrast unchanged, no date) unless ageing is on and the
// stored date is not empty, or when fewer than three whole months have passed
// (a date after today counts as -1 months). Otherwise the contrast is raised
// once per three whole months: each raise sets it to the 16-bit sum of the
// whole numbers in persent and contrast, written as decimal text and then held
// to -300..300 as the field's own check does; the new date is today, and the
// months left over after the last full three are dropped.
//
// Failures name Settings (the operation this step belongs to) and carry the
// contrast reached so far with no date to write: a stored date that is not a
// short date (type mismatch, line kAgeingLineMonths), a persent or contrast
// that does not read as a whole number (type mismatch) or a sum beyond 16 bits
// (overflow), both on line kAgeingLineRaise. "Whole number" follows the
// program's conversion to an integer: a number, rounded half to even ("2,5"
// -> 2), within -32768..32767.
Outcome<AgeingResult> ageContrast(std::string_view storedDate, CalendarDate today,
                                  std::string_view persent, std::string_view contrast,
                                  bool enabled);

// Lines of the ageing step within Settings, for its failures: the step's
// statements are 1 read Monitor_Up_Date, 2 read the ageing switch, 3 test
// whether to go on, 4 count the months, 5 raise and write the date.
inline constexpr int kAgeingLineMonths = 4;
inline constexpr int kAgeingLineRaise = 5;

} // namespace glazolad
