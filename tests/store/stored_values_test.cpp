/*
 * Checks how option buttons, check boxes, sliders and twips are read back from stored text, and
 * how options and twips are written. The readers return a value or a failure with an error number,
 * and optionFromStored passes its second argument on as the failure's line. In the tables an empty
 * expected value means that the reading must fail.
 */
#include "store/window_state.h"

#include <gtest/gtest.h>

namespace glazolad {
namespace {

TEST(StoredValues, OptionButtons) {
    const struct {
        const char* text;
        // Words are taken in either case and numbers by being nonzero, so "-1" is true; a trailing
        // blank already makes "True " a mismatch.
        std::optional<bool> value; // nullopt: a type mismatch
    } cases[] = {{"True", true},
                 {"False", false},
                 {"true", true},
                 {"FALSE", false},
                 {"1", true},
                 {"0", false},
                 {"-1", true},
                 {"", std::nullopt},
                 {"Да", std::nullopt},
                 {"Truee", std::nullopt},
                 {"True ", std::nullopt}};
    for (const auto& c : cases) {
        const auto r = optionFromStored(c.text, 3);
        if (c.value) {
            ASSERT_TRUE(r.ok()) << c.text;
            EXPECT_EQ(r.value, *c.value) << c.text;
        } else {
            ASSERT_FALSE(r.ok()) << c.text;
            EXPECT_EQ(r.failure->name, "Settings");
            EXPECT_EQ(r.failure->number, ErrorNumber::TypeMismatch);
            EXPECT_EQ(r.failure->line, 3);
        }
    }
    EXPECT_EQ(storedOption(true), "True");
    EXPECT_EQ(storedOption(false), "False");
}

TEST(StoredValues, CheckBoxesAndSliders) {
    // One text can suit one control and not the other. "1,5" rounds to 2, which a slider takes but
    // a check box refuses as a property value; 99999 already overflows for the check box, while
    // the slider overflows only at 1E+12.
    const struct {
        const char* text;
        std::optional<int> check;
        // Compared only when check is empty; {} merely fills the place.
        ErrorNumber checkError;
        std::optional<int> slider;
        ErrorNumber sliderError;
    } cases[] = {
        {"0", 0, {}, 0, {}},
        {"1", 1, {}, 1, {}},
        {"2", std::nullopt, ErrorNumber::InvalidPropertyValue, 2, {}},
        {"150", std::nullopt, ErrorNumber::InvalidPropertyValue, 150, {}},
        {"0,5", 0, {}, 0, {}}, // halves to even
        {"1,5", std::nullopt, ErrorNumber::InvalidPropertyValue, 2, {}},
        {"", std::nullopt, ErrorNumber::TypeMismatch, std::nullopt, ErrorNumber::TypeMismatch},
        {"abc", std::nullopt, ErrorNumber::TypeMismatch, std::nullopt, ErrorNumber::TypeMismatch},
        {"99999", std::nullopt, ErrorNumber::Overflow, 99999, {}},
        {"1E+12", std::nullopt, ErrorNumber::Overflow, std::nullopt, ErrorNumber::Overflow},
    };
    for (const auto& c : cases) {
        const auto check = checkFromStored(c.text, 4);
        EXPECT_EQ(check.ok(), c.check.has_value()) << c.text;
        if (c.check) {
            EXPECT_EQ(check.value, *c.check) << c.text;
        } else if (!check.ok()) {
            // Reached only after a real failure: had the reading succeeded against expectation,
            // failure would be empty and must not be followed.
            EXPECT_EQ(check.failure->number, c.checkError) << c.text;
        }
        const auto slider = sliderFromStored(c.text, 5);
        EXPECT_EQ(slider.ok(), c.slider.has_value()) << c.text;
        if (c.slider) {
            EXPECT_EQ(slider.value, *c.slider) << c.text;
        } else if (!slider.ok()) {
            EXPECT_EQ(slider.failure->number, c.sliderError) << c.text;
        }
    }
}

TEST(StoredValues, TwipsReadBackWhatWasWritten) {
    for (double twips : {0.0, 1725.0, 4567.5, -300.0, 28800.0, 123.456}) {
        const std::string text = storedTwips(twips);
        const auto back = twipsFromStored(text, 6);
        ASSERT_TRUE(back.ok()) << text;
        // The value passes through a float, so 123.456 comes back as the nearest float, while
        // 4567.5 comes back exactly.
        EXPECT_EQ(back.value, static_cast<double>(static_cast<float>(twips))) << text;
    }
    EXPECT_EQ(storedTwips(4567.5), "4567,5");
    EXPECT_EQ(storedTwips(1725), "1725");
    EXPECT_FALSE(twipsFromStored("", 6).ok());
    // The separator is a comma, so a point makes the text unreadable.
    EXPECT_FALSE(twipsFromStored("12.5", 6).ok());
}

} // namespace
} // namespace glazolad
