/*
 * Checks the sunrise and sunset computation as a whole and step by step. GetSunRiseSet reads the
 * latitude and longitude texts, sunPasses repeats its calculation until the time settles or the
 * pass limit is reached, and the zone is then applied to give whole minutes of the local day. A
 * text that cannot be read ends this with a failure and no value. The helpers for day number,
 * angle range, hour angle and clock reading have tables of their own, so that a wrong final time
 * can be traced to its step.
 */
#include "sun/sun_times.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace glazolad {
namespace {

// The two times are as computed, so sunrise can be the larger one: for Moscow in June it is 945
// against a sunset of 558.
struct SunRow {
    const char* latitude;
    const char* longitude;
    const char* zone;
    int year, month, day;
    double sunrise, sunset; // minutes after local midnight, before any correction
};

// The worked results: Moscow and New York at both solstices of 2016, and 70
// degrees north, where the sun does not set in June and does not rise in
// December.
const SunRow kWorkedRows[] = {
    {"55,75", "37,62", "+3", 2016, 6, 21, 945, 558},
    {"55,75", "37,62", "+3", 2016, 12, 21, 538, 958},
    {"40,67", "-73,94", "-5", 2016, 12, 21, 436, 992},
    {"40,67", "-73,94", "-5", 2016, 6, 21, 985, 450},
    {"70", "33,08", "+3", 2016, 6, 21, 50, 50},
    {"70", "33,08", "+3", 2016, 12, 21, 766, 766},
};

TEST(GetSunRiseSet, WorkedRows) {
    for (const auto& row : kWorkedRows) {
        SCOPED_TRACE(std::string(row.latitude) + " / " + row.longitude + " / " + row.zone + " " +
                     std::to_string(row.month));
        const auto rise =
            GetSunRiseSet(row.latitude, row.longitude, row.zone, "R", row.year, row.month, row.day);
        const auto set =
            GetSunRiseSet(row.latitude, row.longitude, row.zone, "S", row.year, row.month, row.day);
        ASSERT_TRUE(rise.ok());
        ASSERT_TRUE(set.ok());
        // ok() only tells that nothing failed; the value is a separate optional and must be
        // present before it is read below.
        ASSERT_TRUE(rise.value.has_value());
        ASSERT_TRUE(set.value.has_value());
        // Exact comparison of doubles works because the results are whole minutes.
        EXPECT_EQ(*rise.value, row.sunrise);
        EXPECT_EQ(*set.value, row.sunset);
    }
}

// Follows the first worked row through its stages, so that a change in the formulas shows up
// before rounding to minutes can hide it.
TEST(GetSunRiseSet, FirstRowIntermediateValues) {
    const SunPasses rise = sunPasses(55.75, 37.62, false, 2016, 6, 21);
    EXPECT_EQ(rise.dayNumber, 6015.5);
    EXPECT_EQ(rise.passes, 2);
    // The tolerance is half a unit of the sixth decimal, the precision at which the expected
    // values are written.
    EXPECT_NEAR(rise.utNew, 3.336854, 5e-7);
    // The same time as utNew, with a full turn taken as 24 hours: 3.336854 * 12 / pi is about
    // 12.7458.
    EXPECT_NEAR(rise.hours, 12.745842, 5e-7);
    // 15.745842 hours local: 15 h 44.75 min, read as 15:45.
    EXPECT_EQ(militaryMinutes(rise.hours, 3.0), 945.0);

    const SunPasses set = sunPasses(55.75, 37.62, true, 2016, 6, 21);
    EXPECT_EQ(set.passes, 2);
    EXPECT_NEAR(set.utNew, 1.649520, 5e-7);
    EXPECT_NEAR(set.hours, 6.300704, 5e-7);
    // 6.300704 + 3 is 9.300704 hours, 9 h 18.04 min, so 9 * 60 + 18 = 558.
    EXPECT_EQ(militaryMinutes(set.hours, 3.0), 558.0);
}

TEST(GetSunRiseSet, SelectorSIsSunsetInEitherCaseAnythingElseSunrise) {
    // The whole selector is compared, so "SS" and " S" give the sunrise, 945, although they
    // contain an S.
    const struct {
        const char* selector;
        double minutes;
    } cases[] = {
        {"S", 558}, {"s", 558}, {"R", 945},  {"r", 945},
        {"", 945},  {"x", 945}, {"SS", 945}, {" S", 945},
    };
    for (const auto& c : cases) {
        const auto r = GetSunRiseSet("55,75", "37,62", "+3", c.selector, 2016, 6, 21);
        ASSERT_TRUE(r.value.has_value()) << '"' << c.selector << '"';
        EXPECT_EQ(*r.value, c.minutes) << '"' << c.selector << '"';
    }
}

TEST(GetSunRiseSet, FractionalZoneMovesTheResultByItsMinutes) {
    for (const char* which : {"R", "S"}) {
        const auto utc = GetSunRiseSet("55,75", "37,62", "0", which, 2016, 12, 21);
        const auto india = GetSunRiseSet("55,75", "37,62", "+5,5", which, 2016, 12, 21);
        ASSERT_TRUE(utc.value && india.value) << which;
        // Adding 1440 before the remainder keeps the difference positive if the later zone has
        // passed midnight. The sunrise that is 538 at +3 is 358 at 0 and 688 at +5,5, which is 5.5
        // * 60 = 330 apart.
        const double moved = std::fmod(*india.value - *utc.value + 1440.0, 1440.0);
        EXPECT_EQ(moved, 330.0) << which;
    }
}

TEST(GetSunRiseSet, SignedAndUnsignedTextsReadAlike) {
    const auto plain = GetSunRiseSet("55,75", "37,62", "3", "R", 2016, 12, 21);
    const auto signedTexts = GetSunRiseSet("+55,75", "+37,62", "+3", "R", 2016, 12, 21);
    ASSERT_TRUE(plain.value && signedTexts.value);
    EXPECT_EQ(*plain.value, *signedTexts.value);
}

TEST(GetSunRiseSet, UnreadableTextsFailAndLeaveTheResultEmpty) {
    // Name and line together tell which text was bad: GetSunRiseSet 1 is the latitude,
    // GetSunRiseSet 2 the longitude and GetMilitaryTime 1 the zone.
    const struct {
        const char* latitude;
        const char* longitude;
        const char* zone;
        const char* name;
        int line;
    } cases[] = {
        {"-", "37,62", "+3", "GetSunRiseSet", 1},
        {"+", "37,62", "+3", "GetSunRiseSet", 1},
        {"", "37,62", "+3", "GetSunRiseSet", 1},
        {"55.75", "37,62", "+3", "GetSunRiseSet", 1}, // the point is no separator here
        {"55,75", "-", "+3", "GetSunRiseSet", 2},
        {"55,75", "abc", "+3", "GetSunRiseSet", 2},
        {"55,75", "37,62", "-", "GetMilitaryTime", 1},
        {"55,75", "37,62", "", "GetMilitaryTime", 1},
        // The zone is read last: a bad latitude is the only message.
        {"-", "37,62", "-", "GetSunRiseSet", 1},
        {"55,75", "+", "+", "GetSunRiseSet", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.latitude) + " / " + c.longitude + " / " + c.zone);
        const auto r = GetSunRiseSet(c.latitude, c.longitude, c.zone, "R", 2016, 6, 21);
        EXPECT_FALSE(r.value.has_value());
        ASSERT_TRUE(r.failure.has_value());
        EXPECT_EQ(r.failure->name, c.name);
        EXPECT_EQ(r.failure->number, ErrorNumber::TypeMismatch);
        EXPECT_EQ(r.failure->line, c.line);
        // Compares the full message, so a change in its wording or in the error number 13 fails
        // here even when the fields above are right.
        EXPECT_EQ(messageText(*r.failure), std::string("Ошибка функции ") + c.name +
                                               " №13, 'Несоответствие типа', строка " +
                                               std::to_string(c.line));
    }
}

TEST(GetSunRiseSet, PassesThatNeverSettleStopAtTheThirtyFifth) {
    // Just south of the polar circle a few days after the solstice the passes
    // jump between two times instead of settling.
    const SunPasses p = sunPasses(65.74, 37.62, false, 2016, 6, 22);
    // Reaching the limit is not an error. The loop ends with the time of its last pass, which must
    // still be an angle within one turn.
    EXPECT_EQ(p.passes, kSunMaxPasses);
    EXPECT_GE(p.utNew, 0.0);
    EXPECT_LT(p.utNew, kSunTwoPi);
    const auto r = GetSunRiseSet("65,74", "37,62", "+3", "R", 2016, 6, 22);
    ASSERT_TRUE(r.ok());
    // The comma texts must read as the same doubles as the literals passed to sunPasses; the
    // minutes then match exactly.
    EXPECT_EQ(*r.value, militaryMinutes(p.hours, 3.0));
}

TEST(GetSunRiseSet, ResultsAreWholeMinutesWithinTheDayEverywhere) {
    // Every latitude, both hemispheres' longitudes, every zone the field allows,
    // the solstices and an equinox: always a whole minute count in 0..1440.
    const int dates[][2] = {{3, 20}, {6, 21}, {12, 21}};
    // 37 latitudes, 9 longitudes, 7 zones, 3 dates and both events make 13986 combinations, the
    // poles among them.
    for (int lat = -90; lat <= 90; lat += 5) {
        for (int lon = -180; lon <= 180; lon += 45) {
            for (int zone = -12; zone <= 12; zone += 4) {
                for (const auto& date : dates) {
                    for (bool sunset : {false, true}) {
                        const SunPasses p = sunPasses(lat, lon, sunset, 2016, date[0], date[1]);
                        ASSERT_GE(p.passes, 1);
                        ASSERT_LE(p.passes, kSunMaxPasses);
                        const double m = militaryMinutes(p.hours, zone);
                        // Also catches a NaN, which is not equal even to itself.
                        ASSERT_EQ(m, std::floor(m)) << lat << " " << lon << " " << zone;
                        ASSERT_GE(m, 0.0) << lat << " " << lon << " " << zone;
                        // 1440 is allowed: a time of exactly 24:00 is kept and not turned into 0.
                        ASSERT_LE(m, 1440.0) << lat << " " << lon << " " << zone;
                    }
                }
            }
        }
    }
}

TEST(SunDayNumber, CountsDaysFromTheEpochNoon) {
    // A date stands for its midnight, half a day before noon, hence the .5 and the -0.5 for 1
    // January 2000. From there to 1 January 2016 are 16 * 365 + 4 = 5844 days, which gives 5843.5;
    // 29 February and 1 March 2016 are one day apart.
    const struct {
        int year, month, day;
        double d;
    } cases[] = {
        {2000, 1, 1, -0.5},    {2000, 1, 2, 0.5},    {2016, 6, 21, 6015.5},  {2016, 12, 21, 6198.5},
        {2016, 2, 29, 5902.5}, {2016, 3, 1, 5903.5}, {2015, 12, 31, 5842.5}, {2016, 1, 1, 5843.5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sunDayNumber(c.year, c.month, c.day), c.d)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(GetRange, BringsAnglesIntoOneTurn) {
    // A full turn in either direction gives 0, and a negative angle comes in from the top: -0.5
    // becomes 2 pi - 0.5. The last case drops 100 turns at once and leaves about 0.0134.
    const struct {
        double angle, expected;
    } cases[] = {
        {0.0, 0.0},
        {1.0, 1.0},
        {kSunTwoPi, 0.0},
        {-kSunTwoPi, 0.0},
        {7.0, 7.0 - kSunTwoPi},
        {-0.5, kSunTwoPi - 0.5},
        {3 * kSunTwoPi + 1.0, 1.0},
        {-3 * kSunTwoPi - 1.0, kSunTwoPi - 1.0},
        {628.331969753199, 628.331969753199 - 100 * kSunTwoPi},
    };
    for (const auto& c : cases) {
        const double r = GetRange(c.angle);
        EXPECT_NEAR(r, c.expected, 1e-12) << c.angle;
        EXPECT_GE(r, 0.0) << c.angle;
        // Strictly below a full turn, so that one direction has a single value.
        EXPECT_LT(r, kSunTwoPi) << c.angle;
    }
}

TEST(SunHourAngle, ArctangentFormNotArccos) {
    const double third = std::atan(std::sqrt(3.0)); // arccos 0.5
    // Between -1 and 1 the angles agree with atan(sqrt(1 - c * c) / c), and 0 gives a quarter
    // turn. For 0.5 that is atan(0.866 / 0.5), about 1.047; for -0.5 the sign flips, and -1 gives
    // 0. Outside, 1.5 gives 0 and -1.5 gives pi.
    const struct {
        double c, h;
    } cases[] = {
        {1.5, 0.0},        {1.0, 0.0},     {0.5, third},
        {0.0, kSunPi / 2}, {-0.5, -third}, // arccos(−0.5) − π, not 2π/3
        {-1.0, 0.0},       {-1.5, kSunPi},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(sunHourAngle(c.c), c.h, 1e-14) << c.c;
    }
}

TEST(MilitaryMinutes, LocalClockReading) {
    // The zone is added first, then a sum above 24 or below 0 moves by a day: 23 + 3 is 26 and
    // reads as 2 h, 120, and 1 - 5 is -4 and reads as 20 h, 1200. Rounding comes last and may give
    // 60 minutes, so 7 h 59.7 min is 7 * 60 + 60 = 480.
    const struct {
        double hours, zone, minutes;
        const char* what;
    } cases[] = {
        {12.745842, 3, 945, "15 h 44.75 min"},
        {6.300704, 3, 558, "9 h 18.04 min"},
        {7 + 59.7 / 60, 0, 480, "7 h 59.7 min reads 0760"},
        {6.375, 0, 383, "a half minute rounds up: 6 h 22.5 min"},
        {21, 3, 1440, "exactly 24:00"},
        {23, 3, 120, "after the next midnight"},
        {1, -5, 1200, "before midnight"},
        {5, -5, 0, "exactly midnight"},
        {0, 0, 0, "midnight UT in UTC"},
        {12, 5.5, 1050, "a half-hour zone"},
        {23.999, 0, 1440, "23 h 59.94 min rounds up to 24:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(militaryMinutes(c.hours, c.zone), c.minutes) << c.what;
    }
}

TEST(GetMilitaryTime, ReadsTheZoneText) {
    const struct {
        const char* zone;
        bool readable;
        // Used only for readable zones. Noon is the common input, so +3 gives 15 * 60 = 900 and -5
        // gives 7 * 60 = 420.
        double minutes;
    } cases[] = {
        {"+3", true, 900}, {"3", true, 900},  {"-5", true, 420}, {"+5,5", true, 1050},
        {"0", true, 720},  {"-", false, 0},   {"+", false, 0},   {"", false, 0},
        {"3h", false, 0},  {"5.5", false, 0},
    };
    for (const auto& c : cases) {
        const auto r = GetMilitaryTime(12.0, c.zone);
        if (c.readable) {
            ASSERT_TRUE(r.ok()) << c.zone;
            ASSERT_TRUE(r.value.has_value()) << c.zone;
            EXPECT_EQ(*r.value, c.minutes) << c.zone;
        } else {
            EXPECT_FALSE(r.value.has_value()) << c.zone;
            ASSERT_TRUE(r.failure.has_value()) << c.zone;
            EXPECT_EQ(r.failure->name, "GetMilitaryTime");
            EXPECT_EQ(r.failure->number, ErrorNumber::TypeMismatch);
            EXPECT_EQ(r.failure->line, 1);
        }
    }
}

} // namespace
} // namespace glazolad
