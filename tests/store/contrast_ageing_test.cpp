/*
 * Checks reading and writing of dates as text, calendar month arithmetic, and the contrast raise
 * that depends on both. Tables of cases hold dates as text, which one helper parses before they
 * reach the month functions or stand in for today; the stored date goes to the ageing function as
 * raw text, since refusing it is part of what is tested. Whole-month counting is also compared
 * with a slow count over two years of start dates. Today is passed in with each call, so no result
 * depends on the clock.
 */
#include "store/contrast_ageing.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace glazolad {

// Stays outside the unnamed namespace because gtest finds it by argument-dependent lookup, which
// would not look in there. Failed comparisons then show a date as text.
void PrintTo(const CalendarDate& d, std::ostream* os) {
    *os << formatShortDate(d);
}

namespace {

// Uses EXPECT because ASSERT cannot return from a function that yields a value. Bad text in a
// table marks the test failed and carries on with a default date.
CalendarDate date(const char* text) {
    const auto d = parseShortDate(text);
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(CalendarDate{});
}

// Day and month may have one digit, day first, so 1.2.2016 is 1 February. The year needs exactly
// four digits and may not be 0000, and blanks at either end are refused. 1900 has no 29 February,
// being divisible by 100 but not by 400; 2000 has one.
TEST(ShortDate, ParseAndFormat) {
    const struct {
        const char* text;
        std::optional<CalendarDate> date;
    } cases[] = {
        {"31.01.2016", CalendarDate{2016, 1, 31}},
        {"1.2.2016", CalendarDate{2016, 2, 1}},
        {"29.02.2016", CalendarDate{2016, 2, 29}},
        {"29.02.2000", CalendarDate{2000, 2, 29}},
        {"29.02.2015", std::nullopt},
        {"29.02.1900", std::nullopt},
        {"31.04.2016", std::nullopt},
        {"00.01.2016", std::nullopt},
        {"01.13.2016", std::nullopt},
        {"01.00.2016", std::nullopt},
        {"31.01.16", std::nullopt},
        {"31.01.02016", std::nullopt},
        {"31/01/2016", std::nullopt},
        {"2016-01-31", std::nullopt},
        {" 31.01.2016", std::nullopt},
        {"31.01.2016 ", std::nullopt},
        {"31.01.0000", std::nullopt},
        {"", std::nullopt},
        {"..", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseShortDate(c.text), c.date) << c.text;
    }
    EXPECT_EQ(formatShortDate({2016, 4, 30}), "30.04.2016");
    EXPECT_EQ(formatShortDate({2016, 3, 5}), "05.03.2016");
    // A year below 1000 is padded with zeros to the four digits that parsing demands.
    EXPECT_EQ(formatShortDate({987, 12, 1}), "01.12.0987");
}

TEST(ShortDate, AddMonthsClampsToTheMonthsLastDay) {
    const struct {
        const char* from;
        int months;
        const char* to;
    } cases[] = {
        {"31.01.2016", 1, "29.02.2016"},   {"31.01.2015", 1, "28.02.2015"},
        {"31.01.2016", 3, "30.04.2016"},   {"31.01.2016", 2, "31.03.2016"},
        {"31.03.2016", -1, "29.02.2016"},  {"15.11.2016", 3, "15.02.2017"},
        {"31.12.2016", 2, "28.02.2017"},   {"10.01.2016", -1, "10.12.2015"},
        {"10.01.2016", -13, "10.12.2014"}, {"29.02.2016", 12, "28.02.2017"},
        {"29.02.2016", 48, "29.02.2020"},  {"05.06.2016", 0, "05.06.2016"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(addMonths(date(c.from), c.months), date(c.to)) << c.from << " + " << c.months;
    }
}

// The count is the largest n for which the first date plus n months is not past the second, so
// 31.01 to 30.04 is 3 because adding 3 clamps to 30.04. An earlier second date gives -1 however
// far back it lies. The widest span is 9998 * 12 + 11 = 119987, too large for 16 bits.
TEST(ContrastAgeing, WholeMonths) {
    const struct {
        const char* from;
        const char* to;
        int months;
    } cases[] = {
        {"31.01.2016", "30.04.2016", 3},      {"31.01.2016", "29.04.2016", 2},
        {"31.01.2016", "29.02.2016", 1},      {"31.01.2016", "28.02.2016", 0},
        {"31.01.2015", "28.02.2015", 1},      {"01.01.2016", "01.06.2016", 5},
        {"01.01.2016", "31.05.2016", 4},      {"01.01.2016", "01.07.2016", 6},
        {"29.02.2016", "28.02.2017", 12},     {"15.05.2016", "14.05.2017", 11},
        {"15.05.2016", "15.05.2016", 0},      {"16.05.2016", "15.05.2016", -1},
        {"15.05.2017", "15.05.2016", -1},     {"31.12.2015", "01.01.2016", 0},
        {"01.01.0001", "31.12.9999", 119987},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wholeMonthsBetween(date(c.from), date(c.to)), c.months) << c.from << " " << c.to;
    }
}

// The month count stepped one month at a time, as the rule is written.
std::int32_t monthsCountedOneByOne(CalendarDate from, CalendarDate to) {
    std::int32_t n = 0;
    // Each step adds n to the original date. Adding one month to the previous result would let a
    // clamped day stick, turning 31.01, 29.02 into 29.03 instead of 31.03.
    while (addMonths(from, n) <= to) {
        ++n;
    }
    // The loop stops at the first n that goes past the end, so the answer is one less; when the
    // end precedes the start it stops at 0 and gives -1.
    return n - 1;
}

// Carries its own leap year rule and month lengths, so the walk over days does not lean on the
// date functions under test. Expects a valid date, as the month indexes the table.
CalendarDate dayAfter(CalendarDate d) {
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    const int days[12] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.day < days[d.month - 1]) {
        return {d.year, d.month, d.day + 1};
    }
    return d.month == 12 ? CalendarDate{d.year + 1, 1, 1} : CalendarDate{d.year, d.month + 1, 1};
}

TEST(ContrastAgeing, WholeMonthsAgreesWithCountingOneByOne) {
    // Every day of 2015..2016 (a common and a leap year) as the stored date,
    // against every eleventh day from late 2014 to 2017 as today.
    for (CalendarDate from{2015, 1, 1}; from.year < 2017; from = dayAfter(from)) {
        CalendarDate to{2014, 12, 1};
        for (int k = 0; to.year < 2018; ++k, to = dayAfter(to)) {
            if (k % 11 != 0) {
                continue;
            }
            // Stops at the first mismatch, as the loops make about 75 thousand comparisons and one
            // fault could fail thousands of them.
            ASSERT_EQ(wholeMonthsBetween(from, to), monthsCountedOneByOne(from, to))
                << formatShortDate(from) << " " << formatShortDate(to);
        }
    }
}

struct AgeingCase {
    const char* what;
    const char* stored;
    const char* today;
    const char* persent;
    const char* contrast;
    bool enabled;
    const char* contrastAfter;
    // Empty when the stored date must stay as it is.
    std::optional<std::string> newDate;
    int raises;
};

// Raises are the whole months divided by 3, and the new date is today, so the remainder is lost:
// five months give one raise. The limit of 300 applies after each raise, yet capped raises still
// count: a century is 1200 months, hence 400. Texts use a decimal comma and are rounded before
// adding: 2,5 becomes 2 and 10 + 2 = 12, while 10,5 becomes 10 and 10 + 1 = 11.
TEST(ContrastAgeing, RaisesOncePerThreeWholeMonths) {
    const AgeingCase cases[] = {
        {"three months to the clamped day", "31.01.2016", "30.04.2016", "5", "10", true, "15",
         "30.04.2016", 1},
        {"one day short of three months", "31.01.2016", "29.04.2016", "5", "10", true, "10",
         std::nullopt, 0},
        {"five months: one raise, two lost", "01.01.2016", "01.06.2016", "1", "0", true, "1",
         "01.06.2016", 1},
        {"six months: two raises", "01.01.2016", "01.07.2016", "5", "10", true, "20", "01.07.2016",
         2},
        {"switched off", "31.01.2016", "30.04.2016", "5", "10", false, "10", std::nullopt, 0},
        {"no stored date", "", "30.04.2016", "5", "10", true, "10", std::nullopt, 0},
        {"stored date in the future", "01.01.2017", "30.04.2016", "5", "10", true, "10",
         std::nullopt, 0},
        {"held to 300 after each raise", "01.01.2016", "01.07.2016", "100", "250", true, "300",
         "01.07.2016", 2},
        {"a century at 300 never overflows", "01.01.1916", "01.01.2016", "100", "300", true, "300",
         "01.01.2016", 400},
        {"negative contrast climbs", "01.01.2016", "01.10.2016", "100", "-300", true, "0",
         "01.10.2016", 3},
        {"zero step still moves the date", "01.01.2016", "01.04.2016", "0", "7", true, "7",
         "01.04.2016", 1},
        {"the step's text is rounded half to even", "01.01.2016", "01.04.2016", "2,5", "10", true,
         "12", "01.04.2016", 1},
        {"a contrast with a fraction is rounded first", "01.01.2016", "01.04.2016", "1", "10,5",
         true, "11", "01.04.2016", 1},
        {"a bad date with ageing off is never read", "31.02.2016", "30.04.2016", "5", "10", false,
         "10", std::nullopt, 0},
        {"a bad step with too few months is never read", "01.01.2016", "01.03.2016", "x", "10",
         true, "10", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        const auto r = ageContrast(c.stored, date(c.today), c.persent, c.contrast, c.enabled);
        // Must hold for the rows with unreadable text too: the switch is tested before the date is
        // read, and the month count before the step.
        EXPECT_TRUE(r.ok()) << c.what;
        EXPECT_EQ(r.value.contrast, c.contrastAfter) << c.what;
        EXPECT_EQ(r.value.newDate, c.newDate) << c.what;
        EXPECT_EQ(r.value.raises, c.raises) << c.what;
    }
}

TEST(ContrastAgeing, FailuresNameSettingsAndWriteNoDate) {
    const struct {
        const char* what;
        const char* stored;
        const char* persent;
        const char* contrast;
        ErrorNumber number;
        int line;
        // The contrast reached before the failure, which is the input text unchanged when no raise
        // was completed.
        const char* contrastAfter;
        int raises;
    } cases[] = {
        {"not a date", "31.02.2016", "5", "10", ErrorNumber::TypeMismatch, kAgeingLineMonths, "10",
         0},
        {"a date in another form", "2016-01-01", "5", "10", ErrorNumber::TypeMismatch,
         kAgeingLineMonths, "10", 0},
        {"step not a number", "01.01.2016", "abc", "10", ErrorNumber::TypeMismatch,
         kAgeingLineRaise, "10", 0},
        {"contrast a lone sign", "01.01.2016", "5", "-", ErrorNumber::TypeMismatch,
         kAgeingLineRaise, "-", 0},
        {"empty step", "01.01.2016", "", "10", ErrorNumber::TypeMismatch, kAgeingLineRaise, "10",
         0},
        {"step beyond 16 bits", "01.01.2016", "40000", "10", ErrorNumber::Overflow,
         kAgeingLineRaise, "10", 0},
        {"sum beyond 16 bits on the second raise", "01.01.2016", "32767", "-300",
         ErrorNumber::Overflow, kAgeingLineRaise, "300", 1},
    };
    for (const auto& c : cases) {
        // With this today, a stored 01.01.2016 is six months old and two raises are due. That lets
        // the last row fail on its second: -300 + 32767 = 32467 is held to 300, then 300 + 32767 =
        // 33067 exceeds 32767.
        const auto r = ageContrast(c.stored, date("01.07.2016"), c.persent, c.contrast, true);
        // Has to be an ASSERT, since the checks below dereference the failure.
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.failure->name, "Settings") << c.what;
        EXPECT_EQ(r.failure->number, c.number) << c.what;
        // The line tells which stage failed: the month count for a bad stored date, the raise for
        // a bad step or contrast.
        EXPECT_EQ(r.failure->line, c.line) << c.what;
        EXPECT_EQ(r.value.contrast, c.contrastAfter) << c.what;
        EXPECT_EQ(r.value.raises, c.raises) << c.what;
        // Holds even where one raise was completed, so a partial result never comes with a new
        // date.
        EXPECT_FALSE(r.value.newDate.has_value()) << c.what;
    }
}

} // namespace
} // namespace glazolad
