/*
 * Checks the step from coordinates, zone and date to the two times and button captions of a day.
 * The raw sunrise and sunset pass through correctHalfDay, which puts them in order, and
 * timeOfDayText, which makes the clock text in the captions. A computation that fails counts as
 * minute 0 and leaves an entry in failures, so the schedule is filled in either way.
 */
#include "sun/day_schedule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glazolad {
namespace {

struct DayRow {
    const char* latitude;
    const char* longitude;
    const char* zone;
    int year, month, day;
    // Minutes after midnight: 225 is 3:45 and 1278 is 21:18, as in the captions beside them.
    std::int32_t sunrise, sunset; // after the twelve-hour correction
    const char* morning;
    const char* evening;
};

// The worked results as the scheduler uses and shows them.
const DayRow kDayRows[] = {
    {"55,75", "37,62", "+3", 2016, 6, 21, 225, 1278, "Утро (3:45:00)", "Вечер (21:18:00)"},
    {"55,75", "37,62", "+3", 2016, 12, 21, 538, 958, "Утро (8:58:00)", "Вечер (15:58:00)"},
    {"40,67", "-73,94", "-5", 2016, 12, 21, 436, 992, "Утро (7:16:00)", "Вечер (16:32:00)"},
    {"40,67", "-73,94", "-5", 2016, 6, 21, 265, 1170, "Утро (4:25:00)", "Вечер (19:30:00)"},
    {"70", "33,08", "+3", 2016, 6, 21, 50, 50, "Утро (0:50:00)", "Вечер (0:50:00)"},
    {"70", "33,08", "+3", 2016, 12, 21, 766, 766, "Утро (12:46:00)", "Вечер (12:46:00)"},
};

TEST(DaySchedule, WorkedRows) {
    for (const auto& row : kDayRows) {
        SCOPED_TRACE(std::string(row.latitude) + " / " + row.longitude + " " +
                     std::to_string(row.month));
        const DaySchedule s =
            daySchedule(row.latitude, row.longitude, row.zone, row.year, row.month, row.day);
        EXPECT_EQ(s.sunrise, row.sunrise);
        EXPECT_EQ(s.sunset, row.sunset);
        EXPECT_EQ(s.morningCaption, row.morning);
        EXPECT_EQ(s.eveningCaption, row.evening);
        EXPECT_TRUE(s.failures.empty());
    }
}

TEST(DaySchedule, TwelveHourCorrection) {
    // When sunrise is later than sunset, both lose 720 minutes, and a sunset that falls below zero
    // gains 1440. For Moscow in June, 945 becomes 225, and 558 becomes -162 and then 1278.
    const struct {
        std::int32_t sunrise, sunset, correctedSunrise, correctedSunset;
    } cases[] = {
        {1000, 300, 280, 1020}, // the sunset wraps: −420 + 1440
        {300, 1000, 300, 1000}, // sunrise first: unchanged
        {500, 500, 500, 500},   // equal: unchanged
        {945, 558, 225, 1278},  // Moscow in June
        {1440, 0, 720, 720},    // sunset wraps to noon
        {721, 720, 1, 0},       // 0 is not negative: no wrap
        {1440, 1439, 720, 719}, // a minute apart
        {0, 0, 0, 0},           // both failed
    };
    for (const auto& c : cases) {
        // correctHalfDay changes its arguments in place; working on copies keeps the inputs for
        // the failure message.
        std::int32_t r = c.sunrise;
        std::int32_t s = c.sunset;
        correctHalfDay(r, s);
        EXPECT_EQ(r, c.correctedSunrise) << c.sunrise << " " << c.sunset;
        EXPECT_EQ(s, c.correctedSunset) << c.sunrise << " " << c.sunset;
    }
}

TEST(DaySchedule, TimeOfDayText) {
    // Hours have no leading zero, minutes have one: 365 is 6:05:00. Whole days drop out, so 1500
    // leaves 60 minutes, 1:00:00.
    const struct {
        std::int32_t minutes;
        const char* text;
    } cases[] = {
        {0, "0:00:00"},    {365, "6:05:00"},   {225, "3:45:00"},  {59, "0:59:00"},
        {60, "1:00:00"},   {1439, "23:59:00"}, {1440, "0:00:00"}, {1278, "21:18:00"},
        {1500, "1:00:00"}, // beyond a day: the time of the next day
    };
    for (const auto& c : cases) {
        EXPECT_EQ(timeOfDayText(c.minutes), c.text) << c.minutes;
    }
}

// Turns the failures into short texts such as "GetSunRiseSet 1", so that one comparison checks
// their number, order, name and line.
std::vector<std::string> namesOf(const DaySchedule& s) {
    std::vector<std::string> names;
    for (const auto& f : s.failures) {
        names.push_back(f.name + " " + std::to_string(f.line));
    }
    return names;
}

TEST(DaySchedule, FailedComputationsCountAsMidnightAndEachShowsItsMessage) {
    using Names = std::vector<std::string>;
    // Sunrise and sunset are computed separately, so one bad text is reported twice. A computation
    // stops at its first unreadable text: with three bad ones only the latitude is named.
    const struct {
        const char* latitude;
        const char* longitude;
        const char* zone;
        Names messages;
    } cases[] = {
        {"-", "37,62", "+3", Names{"GetSunRiseSet 1", "GetSunRiseSet 1"}},
        {"55,75", "+", "+3", Names{"GetSunRiseSet 2", "GetSunRiseSet 2"}},
        {"55,75", "37,62", "-", Names{"GetMilitaryTime 1", "GetMilitaryTime 1"}},
        {"-", "-", "-", Names{"GetSunRiseSet 1", "GetSunRiseSet 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.latitude) + " / " + c.longitude + " / " + c.zone);
        const DaySchedule s = daySchedule(c.latitude, c.longitude, c.zone, 2016, 6, 21);
        // Both are 0: nothing to shift, midnight on both buttons.
        EXPECT_EQ(s.sunrise, 0);
        EXPECT_EQ(s.sunset, 0);
        EXPECT_EQ(s.morningCaption, "Утро (0:00:00)");
        EXPECT_EQ(s.eveningCaption, "Вечер (0:00:00)");
        EXPECT_EQ(namesOf(s), c.messages);
        for (const auto& f : s.failures) {
            EXPECT_EQ(f.number, ErrorNumber::TypeMismatch);
        }
    }
}

} // namespace
} // namespace glazolad
