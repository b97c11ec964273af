/*
 * Checks how the text of a number field is corrected. Text that reads as a number stays exactly as
 * typed while it is within the bounds and becomes the nearer bound outside them, a lone sign
 * stays, and other text is cut down to its leading number without the sign. The tables go through
 * expectAll and corrected, which feeds the result to Numeric a second time; the overflow cases
 * call Numeric directly, because corrected expects success. leadingNumber is also tested alone: it
 * reads a point as the decimal separator, while the corrected text is written with a comma.
 */
#include "store/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace glazolad {
namespace {

using Bound = std::optional<double>;

struct Case {
    const char* text;
    // The range applies only when both are given: 250 with an empty minimum and a maximum of 200
    // stays 250.
    Bound minimum, maximum;
    const char* expected;
};

// The corrected text, with the check that the field's second call, which the
// text's own change raises, finds it valid and leaves it alone.
std::string corrected(std::string_view text, Bound minimum, Bound maximum) {
    const auto first = Numeric(text, minimum, maximum);
    EXPECT_TRUE(first.ok()) << "'" << text << "'";
    const auto second = Numeric(first.value, minimum, maximum);
    EXPECT_TRUE(second.ok()) << "'" << first.value << "'";
    EXPECT_EQ(second.value, first.value) << "not stable: '" << text << "'";
    return first.value;
}

void expectAll(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        // An empty bound shows as nan in the failure message.
        EXPECT_EQ(corrected(c->text, c->minimum, c->maximum), c->expected)
            << "'" << c->text << "' in " << c->minimum.value_or(NAN) << ".."
            << c->maximum.value_or(NAN);
    }
}

TEST(Numeric, WorkedExamples) {
    // "-7x" is not a number as a whole, so it loses its sign along with the x and gives 7, while
    // "-5" is one and is raised to the minimum 0. "1.5" counts as other text too, since the
    // separator is a comma, and is rewritten as "1,5".
    const Case cases[] = {
        {"150", -200, 200, "150"}, {"250", -200, 200, "200"}, {"-250", -200, 200, "-200"},
        {"", -200, 200, "0"},      {"-", -12, 12, "-"},       {"+3", -12, 12, "+3"},
        {"13", -12, 12, "12"},     {"abc", 0, 100, "0"},      {"12abc", 0, 100, "12"},
        {"-7x", -12, 12, "7"},     {"1.5", -90, 90, "1,5"},   {"37,62", -180, 180, "37,62"},
        {"-5", 0, 100, "0"},
    };
    expectAll(std::begin(cases), std::end(cases));
}

TEST(Numeric, InRangeNumbersAreNeverReformatted) {
    // The characters must survive, not just the value: turning "5," into "5" would take the comma
    // away before the next digit could be typed.
    const Case cases[] = {
        {"007", -200, 200, "007"},    {"+3", -12, 12, "+3"},  {"-0", -12, 12, "-0"},
        {"5,", -12, 12, "5,"},        {",5", -12, 12, ",5"},  {"-5,", -12, 12, "-5,"},
        {"0,50", 0, 100, "0,50"},     {" 5 ", 0, 100, " 5 "}, {"1E2", -200, 200, "1E2"},
        {"\t3\n", 0, 100, "\t3\n"},   {"12", -12, 12, "12"},  {"-12", -12, 12, "-12"},
        {"1,5e-3", 0, 100, "1,5e-3"},
    };
    expectAll(std::begin(cases), std::end(cases));
}

TEST(Numeric, NumbersOutOfRangeTakeTheNearerBound) {
    const Case cases[] = {
        {"12,0001", -12, 12, "12"}, {"-12,5", -12, 12, "-12"}, {"1E3", -200, 200, "200"},
        {"0100", 0, 99, "99"},      {"-0,1", 0, 100, "0"},     {"+300", -200, 200, "200"},
    };
    expectAll(std::begin(cases), std::end(cases));
}

TEST(Numeric, OtherTextBecomesItsLeadingNumberWithoutSign) {
    // Blanks inside the number are skipped ("1 2x" gives 12), a second point ends it, and an
    // exponent without digits is dropped ("2ex" gives 2). The range still holds afterwards:
    // "-500abc" ends as 200, not -200, because the sign is gone.
    const Case cases[] = {
        {"1 2x", 0, 100, "12"},       {"2.5.3", 0, 100, "2,5"},     {"-.5", -12, 12, "0,5"},
        {"\t3\nx", 0, 100, "3"},      {"--5", -12, 12, "0"},        {"+-5", -12, 12, "0"},
        {"5-", -12, 12, "5"},         {",", -12, 12, "0"},          {"-,", -12, 12, "0"},
        {"x5", 0, 100, "0"},          {"2e1x", 0, 100, "20"},       {"2ex", 0, 100, "2"},
        {"2e+x", 0, 100, "2"},        {"1e-5x", 0, 100, "1E-05"},   {"-1e-5x", -12, 12, "1E-05"},
        {"&H10", 0, 100, "0"},        {"500abc", -200, 200, "200"}, {"-500abc", -200, 200, "200"},
        {"Москва", -180, 180, "0"},   {"3°", -90, 90, "3"},         {"12.", 0, 100, "12"},
        {"0.000001x", 0, 1, "1E-06"},
    };
    expectAll(std::begin(cases), std::end(cases));
}

TEST(Numeric, NoRangeCheckWithoutBothBounds) {
    const Case cases[] = {
        {"250", std::nullopt, 200, "250"},
        {"-250", -200, std::nullopt, "-250"},
        {"99999", std::nullopt, std::nullopt, "99999"},
        {"-7x", std::nullopt, std::nullopt, "7"},
        {"1e20x", std::nullopt, std::nullopt, "1E+20"},
        {"", std::nullopt, std::nullopt, "0"},
    };
    expectAll(std::begin(cases), std::end(cases));
}

TEST(Numeric, MinimumIsAppliedBeforeMaximum) {
    // Crossed bounds never come from the program; the order of the two tests
    // then decides, and the maximum, tested last, wins.
    EXPECT_EQ(corrected("7", 10, 5), "5");
    // 3 is raised to 10 and then lowered to 5. The second call inside corrected takes 5 the same
    // way, up to 10 and back to 5, so the result is stable.
    EXPECT_EQ(corrected("3", 10, 5), "5");
}

TEST(Numeric, TypingKeyByKey) {
    struct Typing {
        double minimum, maximum;
        std::vector<std::pair<const char*, const char*>> steps; // typed text, shown text
    };
    // A step is the whole text after a key, not something added to the text shown before. A lone
    // "-" stays even in 0..100, where "-5" then becomes 0; without that no negative number could
    // be typed in the other ranges.
    const Typing typings[] = {
        {-180,
         180,
         {{"3", "3"}, {"37", "37"}, {"37,", "37,"}, {"37,6", "37,6"}, {"37,62", "37,62"}}},
        {-200, 200, {{"-", "-"}, {"-5", "-5"}}},
        {-200, 200, {{"2", "2"}, {"29", "29"}, {"293", "200"}}},
        {-12, 12, {{"+", "+"}, {"+3", "+3"}, {"+3,", "+3,"}, {"+3,5", "+3,5"}}},
        {0, 100, {{"-", "-"}, {"-5", "0"}}},
        {-200, 200, {{"5", "5"}, {"", "0"}}}, // deleting the last character
    };
    for (const auto& t : typings) {
        for (const auto& [typed, shown] : t.steps) {
            EXPECT_EQ(corrected(typed, t.minimum, t.maximum), shown) << "'" << typed << "'";
        }
    }
}

TEST(Numeric, LeadingNumberThatDoesNotFitADoubleIsAnOverflow) {
    const struct {
        std::string text;
        // Tells the two overflows apart: 4 when the leading number does not fit a double, 5 when
        // it fits but its text, rounded up to 1.79769313486232E+308, does not.
        int line;
    } cases[] = {
        {"1e400", 4},
        {"1E400", 4},
        {"-1e309abc", 4},
        {std::string(400, '9'), 4},
        {"1 e 4 0 0", 4},
        // Fits a double, but its 15-digit text is beyond the largest one.
        {"1.7976931348623157e308", 5},
    };
    for (const auto& c : cases) {
        // Run with the range 0..100 and with no range, since the bounds must not hide an overflow
        // by cutting the number to 100.
        for (const Bound bound : {Bound(100), Bound()}) {
            const auto r = Numeric(c.text, bound ? Bound(0) : Bound(), bound);
            ASSERT_FALSE(r.ok()) << c.text;
            EXPECT_EQ(r.failure->name, "Numeric");
            EXPECT_EQ(r.failure->number, ErrorNumber::Overflow);
            EXPECT_EQ(r.failure->line, c.line) << c.text;
            EXPECT_EQ(r.value, c.text); // the field keeps its text
        }
    }
    // Large but representable is simply held to the range.
    EXPECT_EQ(corrected("1e300x", 0, 100), "100");
    // Too small is no failure: 1e-400 reads as 0.
    EXPECT_EQ(corrected("1e-400x", 0, 100), "0");
}

TEST(Numeric, LeadingNumberRule) {
    // An empty value stands for an overflow. Unlike the corrected text, the number keeps its sign,
    // so "- 7" is -7. A comma ends it ("1,5" gives 1), and a carriage return in front is not
    // skipped as a tab or a line feed is.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"", 0.0},
        {"abc", 0.0},
        {"-", 0.0},
        {".", 0.0},
        {"1 2x", 12.0},
        {"1.5.3", 1.5},
        {"2e3", 2000.0},
        {"2E-1", 0.2},
        {"2e", 2.0},
        {"2e+", 2.0},
        {"- 7", -7.0},
        {"+ 7", 7.0},
        {"\n\t1", 1.0},
        {"1,5", 1.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"\r1", 0.0},
        {"0x10", 0.0},
        {"1e1e1", 10.0},
        {"00012", 12.0},
        {"1e400", std::nullopt},
        {"-1e400", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(leadingNumber(c.text), c.value) << "'" << c.text << "'";
    }
}

} // namespace
} // namespace glazolad
