/*
 * Checks the text rules for rated monitor values, the item lists of each monitor type and the
 * values that stand for an unknown rating. The lists are compared with sequences generated here
 * and then run through isMonitorValue, so a list item that the text rule would refuse is caught.
 */
#include "engine/monitor_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glazolad {
namespace {

// A value is an optional sign, digits with at most one decimal comma, then exactly ":1" at the end
// of the text; blanks, a second colon and "01" are refused.
TEST(MonitorValue, NumberColonOne) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"450:1", true},    {"500:1", true},    {"37,5:1", true},   {"+450:1", true},
        {"-5:1", true},     {"0:1", true},      {"450:2", false},   {"abc:1", false},
        {":1", false},      {"450:1:1", false}, {"", false},        {"450", false},
        {"450:", false},    {"450:01", false},  {"450: 1", false},  {"450:1 ", false},
        {"450.5:1", false}, // a point is no decimal separator here
        {"4,5,0:1", false}, {"-:1", false},     {"Яркость", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isMonitorValue(c.text), c.valid) << '"' << c.text << '"';
    }
}

// The whole text must match, so a colon after the word already makes it no placeholder.
TEST(MonitorValue, PlaceholdersInAnyLetterCase) {
    const struct {
        const char* text;
        bool brightness, contrast;
    } cases[] = {
        {"Яркость", true, false},       {"ЯРКОСТЬ", true, false},
        {"яркость", true, false},       {"Контрастность", false, true},
        {"контрастность", false, true}, {"Яркость:", false, false},
        {"300:1", false, false},        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isBrightnessPlaceholder(c.text), c.brightness) << c.text;
        EXPECT_EQ(isContrastPlaceholder(c.text), c.contrast) << c.text;
    }
}

// Both ends are included when step divides the distance: 70 to 130 by 10 gives (130 - 70) / 10 + 1
// = 7 items.
std::vector<std::string> steps(int from, int to, int step) {
    std::vector<std::string> items;
    for (int v = from; v <= to; v += step) {
        items.push_back(std::to_string(v) + ":1");
    }
    return items;
}

// Copies the views into strings so that a list can be compared with the vector from steps().
std::vector<std::string> asStrings(std::span<const std::string_view> items) {
    return {items.begin(), items.end()};
}

TEST(MonitorLists, ItemsOfEachType) {
    EXPECT_EQ(asStrings(brightnessItems(MonitorType::Crt)), steps(70, 130, 10));
    EXPECT_EQ(asStrings(contrastItems(MonitorType::Crt)), steps(500, 600, 50));
    EXPECT_EQ(asStrings(brightnessItems(MonitorType::Lcd)), steps(200, 1200, 50));
    EXPECT_EQ(asStrings(contrastItems(MonitorType::Lcd)), steps(300, 1500, 100));
    EXPECT_EQ(brightnessItems(MonitorType::Crt).size(), 7u);
    EXPECT_EQ(contrastItems(MonitorType::Crt).size(), 3u);
    EXPECT_EQ(brightnessItems(MonitorType::Lcd).size(), 21u);
    EXPECT_EQ(contrastItems(MonitorType::Lcd).size(), 13u);
    EXPECT_TRUE(brightnessItems(MonitorType::None).empty());
    EXPECT_TRUE(contrastItems(MonitorType::None).empty());
}

TEST(MonitorLists, EveryItemIsAMonitorValue) {
    for (MonitorType type : {MonitorType::Crt, MonitorType::Lcd}) {
        for (auto item : brightnessItems(type)) {
            EXPECT_TRUE(isMonitorValue(item)) << item;
        }
        for (auto item : contrastItems(type)) {
            EXPECT_TRUE(isMonitorValue(item)) << item;
        }
    }
}

// From 2012 on the expected LCD brightness is 300 + 50 * (year - 2012): 2024 gives 300 + 600 =
// 900, and 2100 still follows the rule with 4700. For 2006 the same sum would be 0, and 300 is
// expected instead. The CRT values do not change with the year, and None has no value at all.
TEST(UnknownValues, ByTypeAndYear) {
    const struct {
        MonitorType type;
        int year;
        std::optional<std::string> brightness, contrast;
    } cases[] = {
        {MonitorType::Lcd, 2016, "500:1", "500:1"},
        {MonitorType::Lcd, 2024, "900:1", "500:1"},
        {MonitorType::Lcd, 2012, "300:1", "500:1"},
        {MonitorType::Lcd, 2013, "350:1", "500:1"},
        {MonitorType::Lcd, 2030, "1200:1", "500:1"},
        {MonitorType::Lcd, 2100, "4700:1", "500:1"},
        // A clock before 2012 would give a luminance of 0 or below.
        {MonitorType::Lcd, 2006, "300:1", "500:1"},
        {MonitorType::Lcd, 1970, "300:1", "500:1"},
        {MonitorType::Crt, 2016, "120:1", "500:1"},
        {MonitorType::Crt, 2024, "120:1", "500:1"},
        {MonitorType::None, 2024, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unknownBrightnessText(c.type, c.year), c.brightness)
            << static_cast<int>(c.type) << " " << c.year;
        EXPECT_EQ(unknownContrastText(c.type), c.contrast) << static_cast<int>(c.type);
    }
}

} // namespace
} // namespace glazolad
