#include "sun/time_zone_rules.h"

#include <gtest/gtest.h>

namespace glazolad {
namespace {

TEST(ZoneTextFromBias, SystemBiasTable) {
    const struct {
        std::int32_t bias;
        const char* text;
    } cases[] = {
        {-180, "+3"},
        {300, "-5"},
        {0, "0"},
        {-330, "+5,5"},
        {-345, "+5,75"},
        {210, "-3,5"},
        {-720, "+12"},
        {-780, "+13"},
        {-60, "+1"},
        {60, "-1"},
        // The sign follows the zone rounded half to even: half an hour east
        // rounds to 0 and takes no sign, an hour and a half rounds to 2.
        {-30, "0,5"},
        {-90, "+1,5"},
        {30, "-0,5"},
        // A zone that is not a whole quarter hour keeps 15 significant digits.
        {-20, "0,333333333333333"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zoneTextFromBias(c.bias), c.text) << c.bias;
    }
}

TEST(ZoneEstimate, CityExamples) {
    const struct {
        const char* longitude;
        const char* zone;
    } cases[] = {
        {"37,62", "+3"}, {"-0,1", "0"},   {"-73,94", "-5"}, {"7,35", "0"},    {"138,6", "+9"},
        {"60,6", "+4"},  {"131,9", "+9"}, {"30,32", "+2"},  {"101,77", "+7"}, // Ампанг Джая
    };
    for (const auto& c : cases) {
        const auto r = zoneEstimateText(c.longitude);
        ASSERT_TRUE(r.ok()) << c.longitude;
        EXPECT_EQ(r.value, c.zone) << c.longitude;
    }
}

TEST(ZoneEstimate, HalfDegreesRoundToEvenBeforeTheHourIsChosen) {
    const struct {
        double longitude;
        std::int32_t zone;
    } cases[] = {
        {7.5, 1},   // 8 degrees: the next hour
        {7.49, 0},  // 7 degrees
        {-7.5, -1}, // −8 degrees
        {22.5, 1},  // 22 degrees, remainder 7
        {23.5, 2},  // 24 degrees, remainder 9
        {0.5, 0},    {-0.5, 0},     {0.0, 0},  {180.0, 12}, {-180.0, -12}, {172.5, 11},
        {173.5, 12}, {-172.4, -11}, {15.0, 1}, {-15.0, -1}, {30.0, 2},
    };
    for (const auto& c : cases) {
        const auto zone = zoneEstimate(c.longitude);
        ASSERT_TRUE(zone.has_value()) << c.longitude;
        EXPECT_EQ(*zone, c.zone) << c.longitude;
    }
}

TEST(ZoneEstimate, UnreadableOrHugeLongitudeFailsNamingTheHandler) {
    const struct {
        const char* longitude;
        ErrorNumber number;
    } cases[] = {
        {"-", ErrorNumber::TypeMismatch},       {"", ErrorNumber::TypeMismatch},
        {"37.62", ErrorNumber::TypeMismatch},   {"1E+10", ErrorNumber::Overflow},
        {"-3000000000", ErrorNumber::Overflow},
    };
    for (const auto& c : cases) {
        const auto r = zoneEstimateText(c.longitude);
        ASSERT_TRUE(r.failure.has_value()) << c.longitude;
        EXPECT_EQ(r.failure->name, "List_cities_Click");
        EXPECT_EQ(r.failure->number, c.number) << c.longitude;
        EXPECT_EQ(r.failure->line, 5);
        EXPECT_TRUE(r.value.empty());
    }
}

} // namespace
} // namespace glazolad
