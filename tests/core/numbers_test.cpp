/*
 * Pins down rounding, range-checked narrowing, and the parsing and formatting of decimals with a
 * comma, using tables of cases whose loops print the failing input.
 */
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace glazolad {
namespace {

TEST(Numbers, RoundHalfEven) {
    // Ties go to the even neighbour: 126.5 gives 126 but 127.5 gives 128. A result of -0.0 for
    // -0.5 would pass too, since it compares equal to 0.
    const struct {
        double x, rounded;
    } cases[] = {{126.5, 126}, {127.5, 128}, {64.5, 64},    {-63.5, -64}, {-0.5, 0},
                 {0.5, 0},     {1.5, 2},     {2.4999, 2},   {-2.5, -2},   {95.5, 96},
                 {100.5, 100}, {-1.2, -1},   {1e300, 1e300}};
    for (const auto& c : cases) {
        EXPECT_EQ(roundHalfEven(c.x), c.rounded) << c.x;
    }
}

TEST(Numbers, Int16ConversionFailsOutsideItsRange) {
    // The tie rule makes the two ends differ: 32767.5 goes up to 32768 and fails, while -32768.5
    // goes to the even -32768 and still fits.
    EXPECT_EQ(toInt16(32767.4), std::optional<std::int16_t>(32767));
    EXPECT_EQ(toInt16(32767.5), std::nullopt); // rounds to 32768
    EXPECT_EQ(toInt16(-32768.5), std::optional<std::int16_t>(-32768));
    EXPECT_EQ(toInt16(-32769), std::nullopt);
    EXPECT_EQ(toInt16(NAN), std::nullopt);
    EXPECT_EQ(toInt16(INFINITY), std::nullopt);
    EXPECT_EQ(narrowInt16(40000), std::nullopt);
    EXPECT_EQ(narrowInt16(-5), std::optional<std::int16_t>(-5));
}

TEST(Numbers, ParseRegional) {
    // Leftover text, a decimal point or an overflow such as 1e999 must give nullopt, not a partial
    // value.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"55,75", 55.75},
        {"+3", 3.0},
        {"-73,94", -73.94},
        {" 37,62 ", 37.62},
        {",5", 0.5},
        {"5,", 5.0},
        {"1,5E+3", 1500.0},
        {"2e-1", 0.2},
        {"0", 0.0},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {",", std::nullopt},
        {"55.75", std::nullopt},
        {"1,2,3", std::nullopt},
        {"12x", std::nullopt},
        {"1e", std::nullopt},
        {"1e999", std::nullopt},
        {"- 5", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseRegional(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(Numbers, FormatRegional) {
    // Negative zero must lose its sign, and 15 digits must print without an exponent.
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {5.5, "5,5"},     {-330, "-330"},  {0.0, "0"},   {-0.0, "0"},
        {55.75, "55,75"}, {1e20, "1E+20"}, {0.1, "0,1"}, {123456789012345.0, "123456789012345"}};
    for (const auto& c : cases) {
        EXPECT_EQ(formatRegional(c.x), c.text) << c.x;
    }
}

} // namespace
} // namespace glazolad
