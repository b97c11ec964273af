/*
 * Checks which period Period_of_day gives for a sunrise, a sunset and a moment. Morning and
 * evening reach ten minutes to either side of sunrise and sunset, day lies between them and night
 * outside; the exact edges belong to no period unless another window covers them. The tables run
 * through expectCodes, with at building the moment and clockText turning it back into a clock
 * reading for the message.
 */
#include "sun/period_of_day.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace glazolad {
namespace {

// Gives seconds after midnight, while sunrise and sunset are in minutes.
constexpr std::int32_t at(int h, int m, int s) {
    return h * 3600 + m * 60 + s;
}

std::string clockText(std::int32_t seconds) {
    char buf[16];
    // For 31679 this gives 8 hours, 527 % 60 = 47 minutes and 59 seconds, 08:47:59.
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return buf;
}

struct PeriodCase {
    std::int32_t sunrise, sunset, now;
    std::int16_t code;
};

void expectCodes(std::initializer_list<PeriodCase> cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(Period_of_day(c.sunrise, c.sunset, c.now), c.code)
            << "R " << c.sunrise << " S " << c.sunset << " at " << clockText(c.now);
    }
}

// Morning runs from minute 528 to 548, 8:48 to 9:08, and evening from 948 to 968, 15:48 to 16:08.
TEST(PeriodOfDay, WorkedExample) {
    // R = 08:58, S = 15:58.
    expectCodes({
        {538, 958, at(8, 47, 59), kPeriodNight},
        {538, 958, at(8, 48, 0), kPeriodNone},
        {538, 958, at(8, 48, 1), kPeriodMorning},
        {538, 958, at(9, 8, 0), kPeriodNone},
        {538, 958, at(12, 0, 0), kPeriodDay},
        {538, 958, at(15, 48, 30), kPeriodEvening},
        {538, 958, at(16, 8, 1), kPeriodNight},
    });
}

TEST(PeriodOfDay, EveryBoundaryInstantIsNoPeriod) {
    expectCodes({
        {538, 958, at(9, 7, 59), kPeriodMorning},
        {538, 958, at(9, 8, 1), kPeriodDay},
        {538, 958, at(15, 47, 59), kPeriodDay},
        {538, 958, at(15, 48, 0), kPeriodNone},
        {538, 958, at(15, 48, 1), kPeriodEvening},
        {538, 958, at(16, 7, 59), kPeriodEvening},
        {538, 958, at(16, 8, 0), kPeriodNone},
        {538, 958, at(0, 0, 0), kPeriodNight},
        {538, 958, at(23, 59, 59), kPeriodNight},
    });
}

// With 700 and 710 morning spans 11:30 to 11:50 and evening 11:40 to 12:00, so 11:45 lies in both
// and reads as evening. With 700 and 720 the two windows only touch, at 11:50:00, and that instant
// has no period.
TEST(PeriodOfDay, OverlappingWindowsTheLaterTestWins) {
    expectCodes({
        // R = 11:40, S = 11:50: the evening test comes after the morning one.
        {700, 710, at(11, 35, 0), kPeriodMorning},
        {700, 710, at(11, 45, 0), kPeriodEvening},
        {700, 710, at(11, 49, 59), kPeriodEvening},
        {700, 710, at(11, 50, 0), kPeriodEvening},
        {700, 710, at(11, 59, 59), kPeriodEvening},
        {700, 710, at(12, 0, 0), kPeriodNone},
        {700, 710, at(11, 29, 59), kPeriodNight},
        // Two minutes apart: after both windows night overrides everything.
        {700, 702, at(11, 51, 0), kPeriodEvening},
        {700, 702, at(11, 52, 1), kPeriodNight},
        // Day's window is empty when the two are 20 minutes apart.
        {700, 720, at(11, 50, 0), kPeriodNone},
    });
}

TEST(PeriodOfDay, EqualSunriseAndSunsetIsFiveAtEveryInstant) {
    for (std::int32_t minutes : {0, 50, 766, 1440}) {
        for (std::int32_t now = 0; now < 86400; ++now) {
            // Stops at the first wrong second instead of reporting up to 86400 of them.
            ASSERT_EQ(Period_of_day(minutes, minutes, now), kPeriodEqual)
                << minutes << " at " << clockText(now);
        }
    }
}

// For sunrise at minute 5 the morning starts at minute -5, so midnight is already inside it. For
// sunset at 1435 the evening ends at 1445, which no moment of the day reaches.
TEST(PeriodOfDay, BoundariesAreNotWrappedAroundMidnight) {
    expectCodes({
        // Sunrise 00:05: from midnight to 00:15 is morning, no night before it.
        {5, 1000, at(0, 0, 0), kPeriodMorning},
        {5, 1000, at(0, 14, 59), kPeriodMorning},
        {5, 1000, at(0, 15, 0), kPeriodNone},
        // Sunset 23:55: from 23:45 to midnight is evening, no night after it.
        {300, 1435, at(23, 45, 1), kPeriodEvening},
        {300, 1435, at(23, 59, 59), kPeriodEvening},
        {300, 1435, at(23, 45, 0), kPeriodNone},
        // Sunset at the end of the day: the evening starts at 23:50.
        {300, 1440, at(23, 50, 1), kPeriodEvening},
        // Sunrise at midnight.
        {0, 1000, at(0, 0, 0), kPeriodMorning},
    });
}

TEST(PeriodOfDay, TenMinutesBeforeSunriseToTheSecond) {
    for (std::int32_t r : {60, 538, 700, 1430}) {
        // For r = 60 this is 50 * 60 = 3000, 0:50:00. With sunset at 1440 the evening starts at
        // minute 1430, later than even the last boundary, 1420, so it cannot cover the morning.
        const std::int32_t boundary = (r - 10) * 60;
        expectCodes({
            {r, 1440, boundary - 1, kPeriodNight},
            {r, 1440, boundary, kPeriodNone},
            {r, 1440, boundary + 1, kPeriodMorning},
        });
    }
}

TEST(PeriodOfDay, FarValuesDoNotOverflow) {
    // INT32_MAX plus ten minutes, or turned into seconds, does not fit 32 bits. The plain rules
    // must still hold: a sunrise long past and a sunset far ahead make noon day.
    expectCodes({
        {INT32_MAX, INT32_MAX, at(12, 0, 0), kPeriodEqual},
        {INT32_MIN, INT32_MAX, at(12, 0, 0), kPeriodDay},
        {INT32_MAX, INT32_MIN, at(12, 0, 0), kPeriodNight},
    });
}

} // namespace
} // namespace glazolad
