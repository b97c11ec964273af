/*
 * Checks derivePeriodPositions, which turns room options, a monitor type and correction texts into
 * eight slider positions. The day value starts at 100, less the amounts the room takes; night,
 * morning and evening follow from it, the results are scaled by the monitor's rated values, and
 * the global corrections are added last. The success tables expect all eight positions, while the
 * failure table expects a step number and the positions already set at that moment. The helpers
 * take the inputs by value and return a changed copy, so their calls can be nested inside a table
 * row.
 */
#include "engine/period_values.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace glazolad {
namespace {

using N = NaturalLight;
using A = ArtificialLight;
using I = LightIntensity;
using M = MonitorType;

// Positions in slider order: brightness morning, day, evening, night, then
// contrast in the same order.
using Positions = std::vector<std::int32_t>;

// Only the first reached entries have been set when a derivation stops early, so the rest are left
// out of the comparison.
Positions reachedOf(const SliderPositions& p) {
    return Positions(p.position.begin(), p.position.begin() + static_cast<long>(p.reached));
}

// The default rated texts are the placeholders, which switch scaling off, so a case that omits
// them shows the unscaled values. The corrections and the global texts keep the initial values of
// PeriodInputs.
PeriodInputs inputs(N natural, A artificial, I intensity, M monitor = M::None,
                    std::string rated_brightness = "Яркость",
                    std::string rated_contrast = "Контрастность") {
    PeriodInputs in;
    in.options = {natural, artificial, intensity};
    in.monitor = monitor;
    in.rated_brightness = std::move(rated_brightness);
    in.rated_contrast = std::move(rated_contrast);
    return in;
}

// Replaces both global texts at once; a case that is about one of them passes "0" for the other,
// which adds nothing.
PeriodInputs withGlobals(PeriodInputs in, std::string brightness, std::string contrast) {
    in.global_brightness = std::move(brightness);
    in.global_contrast = std::move(contrast);
    return in;
}

// set edits the copy held here, so a case changes just the amounts it names and the others keep
// their initial values.
PeriodInputs withCorrections(PeriodInputs in, const std::function<void(CorrectionTexts&)>& set) {
    set(in.corrections);
    return in;
}

struct Case {
    const char* what;
    PeriodInputs in;
    Positions positions;
};

// The checks are non-fatal, so one wrong case does not hide the next. failure is read only when
// r.ok() is false, because a success has none to print. The reached count is checked apart from
// the positions to show that the derivation went through to the last slider.
void expectPositions(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        const auto r = derivePeriodPositions(c.in);
        EXPECT_TRUE(r.ok()) << c.what << ": " << (r.ok() ? "" : messageText(*r.failure));
        EXPECT_EQ(r.value.reached, kPeriodSliderCount) << c.what;
        EXPECT_EQ(reachedOf(r.value), c.positions) << c.what;
    }
}

// The worked values with the correction table at its initial values and
// global corrections 0, and the fourth row again with -10 and +20.
TEST(PeriodValues, WorkedTable) {
    // The unscaled brightness rows fit night = day / 1.8, morning = (day + night) / 2 and evening
    // = (day + night) / 2 + 5, each rounded half to even. Day 75 gives 41.67 -> 42, then 117 / 2 =
    // 58.5 -> 58 and 63.5 -> 64. Contrast fits the same steps with the divisor 1.1: day 91 gives
    // 82.7 -> 83, then 87 and 92. An LCD rated 500:1 scales brightness by 300 / 500, so 58 becomes
    // 34.8 -> 35.
    expectPositions({
        {"no option, no monitor",
         inputs(N::None, A::None, I::None),
         {78, 100, 83, 56, 96, 100, 100, 91}},
        {"far, far, chandelier; LCD 300:1 500:1",
         inputs(N::Far, A::Far, I::Chandelier, M::Lcd, "300:1", "500:1"),
         {58, 75, 64, 42, 87, 91, 92, 83}},
        {"far, far, chandelier; LCD 500:1 500:1",
         inputs(N::Far, A::Far, I::Chandelier, M::Lcd, "500:1", "500:1"),
         {35, 45, 38, 25, 87, 91, 92, 83}},
        {"close, close, desk lamp; CRT 120:1 500:1",
         inputs(N::Close, A::Close, I::Lamp, M::Crt, "120:1", "500:1"),
         {68, 88, 74, 49, 90, 95, 96, 86}},
        {"natural off, artificial off",
         inputs(N::Off, A::Off, I::None),
         {39, 50, 44, 28, 86, 90, 91, 82}},
        {"office, natural close, artificial close",
         inputs(N::Close, A::Close, I::Office),
         {82, 105, 86, 58, 100, 105, 105, 95}},
        {"close, close, desk lamp; CRT; globals -10 and +20",
         withGlobals(inputs(N::Close, A::Close, I::Lamp, M::Crt, "120:1", "500:1"), "-10", "+20"),
         {58, 78, 64, 39, 110, 115, 116, 106}},
    });
}

// Three rules choose the amounts. With both lights off only the two off amounts count: 100 - 25 -
// 25 = 50 and 100 - 5 - 5 = 90. With office lamps the office amount counts, and natural light
// close by adds 5: 100 - 0 + 5 = 105. Otherwise the amounts of the chosen natural, artificial and
// intensity options are all taken from 100.
TEST(PeriodValues, WhichAmountsTheRoomTakes) {
    expectPositions({
        // The intensity options do not count in a room without any light.
        {"off, off with a desk lamp",
         inputs(N::Off, A::Off, I::Lamp),
         {39, 50, 44, 28, 86, 90, 91, 82}},
        {"off, off with office lamps",
         inputs(N::Off, A::Off, I::Office),
         {39, 50, 44, 28, 86, 90, 91, 82}},
        // Natural off alone is one subtraction among others: 100-3-5-25, 100-1-3-5.
        {"natural off, artificial close, chandelier",
         inputs(N::Off, A::Close, I::Chandelier),
         {52, 67, 57, 37, 87, 91, 92, 83}},
        // Artificial off with daylight near a window: 100-0-25, 100-0-5.
        {"natural close, artificial off",
         inputs(N::Close, A::Off, I::None),
         {58, 75, 64, 42, 90, 95, 96, 86}},
        // Office lamps look at no distance option but a window near by; an
        // office option left selected and disabled under "far" still counts.
        {"office, far, far",
         inputs(N::Far, A::Far, I::Office),
         {78, 100, 83, 56, 96, 100, 100, 91}},
        {"office alone", inputs(N::None, A::None, I::Office), {78, 100, 83, 56, 96, 100, 100, 91}},
        {"office amounts 7 and 2, natural close",
         withCorrections(inputs(N::Close, A::Far, I::Office),
                         [](CorrectionTexts& t) {
                             // The day values become 100 - 7 + 5 = 98 for brightness and 100 - 2 +
                             // 5 = 103 for contrast.
                             t.brightness_intensity_office = "7";
                             t.contrast_intensity_office = "2";
                             // Far is the selected artificial option, yet the lone minus causes no
                             // failure because office lamps leave that amount unread.
                             t.brightness_artificial_far = "-";
                         }),
         {76, 98, 81, 54, 98, 103, 104, 94}},
        // Amounts the options do not use are never read, signs or junk alike.
        {"unused amounts hold signs",
         withCorrections(inputs(N::Far, A::Far, I::Chandelier, M::Lcd, "300:1", "500:1"),
                         [](CorrectionTexts& t) {
                             // Far, far and chandelier are chosen, so these four texts belong to
                             // other options and the result equals the same row of the worked
                             // table.
                             t.brightness_natural_close = "-";
                             t.contrast_natural_off = "+";
                             t.brightness_intensity_lamp = "";
                             t.contrast_intensity_office = "abc";
                         }),
         {58, 75, 64, 42, 87, 91, 92, 83}},
        // Each amount is read as a whole number, halves to even: 2,5 -> 2,
        // 3,5 -> 4; the day values are then 98 and 96.
        {"amounts with a decimal comma",
         withCorrections(inputs(N::Far, A::None, I::None),
                         [](CorrectionTexts& t) {
                             t.brightness_natural_far = "2,5";
                             t.contrast_natural_far = "3,5";
                         }),
         {76, 98, 81, 54, 92, 96, 96, 87}},
        {"negative amounts add",
         withCorrections(inputs(N::Far, A::None, I::None),
                         [](CorrectionTexts& t) {
                             // Subtracting -100 gives a day value of 200, and no upper limit cuts
                             // it: night is 200 / 1.8 = 111, morning 155.5 -> 156 and evening
                             // 160.5 -> 160.
                             t.brightness_natural_far = "-100";
                             // -0,5 rounds to 0, its even neighbour, so the contrast stays at 100.
                             t.contrast_natural_far = "-0,5";
                         }),
         {156, 200, 160, 111, 96, 100, 100, 91}},
    });
}

TEST(PeriodValues, ScalingByTheRatedValues) {
    // Each value, already rounded, is divided by the rated number and multiplied by a norm: 300
    // for LCD brightness, 120 for CRT brightness, 500 for contrast. A rating of 375,0 gives 78 /
    // 375 * 300 = 62.4 -> 62. Brightness and contrast are scaled independently, so a placeholder
    // in one does not stop the other.
    expectPositions({
        // The placeholders, in any letter case, leave the values unscaled.
        {"placeholders in capitals",
         inputs(N::Far, A::Far, I::Chandelier, M::Lcd, "ЯРКОСТЬ", "КОНТРАСТНОСТЬ"),
         {58, 75, 64, 42, 87, 91, 92, 83}},
        {"placeholders in small letters",
         inputs(N::Far, A::Far, I::Chandelier, M::Crt, "яркость", "контрастность"),
         {58, 75, 64, 42, 87, 91, 92, 83}},
        // A monitor twice as bright as the norm halves the brightness values,
        // each rounded half to even: 75 / 600 * 300 = 37,5 -> 38.
        {"LCD 600:1",
         inputs(N::Far, A::Far, I::Chandelier, M::Lcd, "600:1", "500:1"),
         {29, 38, 32, 21, 87, 91, 92, 83}},
        {"CRT 60:1 doubles",
         inputs(N::None, A::None, I::None, M::Crt, "60:1", "Контрастность"),
         {156, 200, 166, 112, 96, 100, 100, 91}},
        // The contrast norm 500 against a ratio of 1000 halves the contrast.
        {"LCD contrast 1000:1",
         inputs(N::None, A::None, I::None, M::Lcd, "Яркость", "1000:1"),
         {78, 100, 83, 56, 48, 50, 50, 46}},
        // A rated luminance with no monitor type: the norm is 0.
        {"rated values without a type",
         inputs(N::Off, A::Off, I::None, M::None, "300:1", "500:1"),
         {0, 0, 0, 0, 0, 0, 0, 0}},
        // The number before the first colon, or the whole text without one.
        {"rated text without a colon",
         inputs(N::Far, A::Far, I::Chandelier, M::Lcd, "600", "500:1"),
         {29, 38, 32, 21, 87, 91, 92, 83}},
        {"rated text with a decimal comma",
         inputs(N::None, A::None, I::None, M::Lcd, "375,0:1", "Контрастность"),
         {62, 80, 66, 45, 96, 100, 100, 91}},
    });
}

TEST(PeriodValues, GlobalCorrectionsAreAddedUnclamped) {
    // Positions below 0 or above 100 are passed on as they are. The sum is rounded after the
    // addition, not the correction before it: 83 + 0.5 = 83.5 -> 84 but 78.5 -> 78, and 91 - 1.5 =
    // 89.5 -> 90.
    expectPositions({
        // Night brightness 28 with -200 asks for -172.
        {"-200 in a dark room",
         withGlobals(inputs(N::Off, A::Off, I::None), "-200", "0"),
         {-161, -150, -156, -172, 86, 90, 91, 82}},
        {"+300 on contrast",
         withGlobals(inputs(N::None, A::None, I::None), "0", "300"),
         {78, 100, 83, 56, 396, 400, 400, 391}},
        // The correction is read as a double and the sum rounded half to even.
        {"half a percent",
         withGlobals(inputs(N::None, A::None, I::None), "0,5", "-1,5"),
         {78, 100, 84, 56, 94, 98, 98, 90}},
    });
}

// line is the number of the step that fails, and reached lists the positions set before it, which
// stay in the result beside the failure.
struct FailureCase {
    const char* what;
    PeriodInputs in;
    ErrorNumber number;
    int line;
    Positions reached;
};

// The step numbers rise with the order of the work: 2 and 3 for a dark room, 4 to 6 for office
// lamps, 11 to 24 for the other amounts, 27 and 28 for the sums behind the evening values, 31 to
// 37 for the rated texts and 41 to 48 for the sliders in their order.
TEST(PeriodValues, FailuresStopWhereTheyStand) {
    // The global contrast text is read only after the four brightness sliders are set, so its
    // failures leave these values behind.
    const Positions brightnessOfNoOption = {78, 100, 83, 56};
    // Several amounts sit close to the 16-bit limit of 32767. -32700 gives 100 + 32700 = 32800 in
    // the subtraction itself. -32667 gives exactly 32767, and the window bonus of 5 is what
    // overflows. -32000 gives a day value of 32100, which fits, but its sum with the night value
    // 17833 does not. In the last case the night contrast asks for 91 - 2147483740 = -2147483649,
    // one below the 32-bit minimum, after seven sliders have been set.
    const FailureCase cases[] = {
        // The correction amounts, at the statement that reads them.
        {"lone minus in a chosen amount",
         withCorrections(inputs(N::Far, A::None, I::None),
                         [](CorrectionTexts& t) { t.brightness_natural_far = "-"; }),
         ErrorNumber::TypeMismatch,
         11,
         {}},
        {"lone plus in a chosen contrast amount",
         withCorrections(inputs(N::Far, A::None, I::None),
                         [](CorrectionTexts& t) { t.contrast_natural_far = "+"; }),
         ErrorNumber::TypeMismatch,
         12,
         {}},
        {"empty desk lamp amount",
         withCorrections(inputs(N::Close, A::Close, I::Lamp),
                         [](CorrectionTexts& t) { t.brightness_intensity_lamp = ""; }),
         ErrorNumber::TypeMismatch,
         19,
         {}},
        {"artificial off contrast, last of the sum",
         withCorrections(inputs(N::Close, A::Off, I::None),
                         [](CorrectionTexts& t) { t.contrast_artificial_off = "x"; }),
         ErrorNumber::TypeMismatch,
         24,
         {}},
        {"dark room brightness",
         withCorrections(inputs(N::Off, A::Off, I::None),
                         [](CorrectionTexts& t) { t.brightness_artificial_off = "-"; }),
         ErrorNumber::TypeMismatch,
         2,
         {}},
        {"dark room contrast",
         withCorrections(inputs(N::Off, A::Off, I::None),
                         [](CorrectionTexts& t) { t.contrast_natural_off = "+"; }),
         ErrorNumber::TypeMismatch,
         3,
         {}},
        {"office brightness",
         withCorrections(inputs(N::Close, A::Close, I::Office),
                         [](CorrectionTexts& t) { t.brightness_intensity_office = "-"; }),
         ErrorNumber::TypeMismatch,
         4,
         {}},
        {"office contrast",
         withCorrections(inputs(N::None, A::Close, I::Office),
                         [](CorrectionTexts& t) { t.contrast_intensity_office = "5a"; }),
         ErrorNumber::TypeMismatch,
         5,
         {}},
        // 16-bit overflow of an amount, a difference and the window bonus.
        {"amount beyond 16 bits",
         withCorrections(inputs(N::Far, A::None, I::None),
                         [](CorrectionTexts& t) { t.brightness_natural_far = "40000"; }),
         ErrorNumber::Overflow,
         11,
         {}},
        {"difference beyond 16 bits",
         withCorrections(inputs(N::Far, A::None, I::None),
                         [](CorrectionTexts& t) { t.brightness_natural_far = "-32700"; }),
         ErrorNumber::Overflow,
         11,
         {}},
        {"window bonus beyond 16 bits",
         withCorrections(inputs(N::Close, A::Close, I::Office),
                         [](CorrectionTexts& t) { t.brightness_intensity_office = "-32667"; }),
         ErrorNumber::Overflow,
         6,
         {}},
        {"night plus day beyond 16 bits for the evening",
         withCorrections(inputs(N::Far, A::None, I::None),
                         [](CorrectionTexts& t) { t.brightness_natural_far = "-32000"; }),
         ErrorNumber::Overflow,
         27,
         {}},
        {"contrast night plus day beyond 16 bits",
         withCorrections(inputs(N::Far, A::None, I::None),
                         [](CorrectionTexts& t) { t.contrast_natural_far = "-32000"; }),
         ErrorNumber::Overflow,
         28,
         {}},
        // The rated texts.
        {"empty rated luminance",
         inputs(N::None, A::None, I::None, M::Lcd, "", "500:1"),
         ErrorNumber::TypeMismatch,
         31,
         {}},
        {"rated luminance not a number",
         inputs(N::None, A::None, I::None, M::Lcd, "abc:1", "500:1"),
         ErrorNumber::TypeMismatch,
         31,
         {}},
        {"placeholder with a blank is no placeholder",
         inputs(N::None, A::None, I::None, M::Lcd, "Яркость ", "500:1"),
         ErrorNumber::TypeMismatch,
         31,
         {}},
        {"rated luminance 0",
         inputs(N::None, A::None, I::None, M::Lcd, "0:1", "500:1"),
         ErrorNumber::DivisionByZero,
         32,
         {}},
        {"rated luminance 0 without a type",
         inputs(N::None, A::None, I::None, M::None, "0,0:1", "Контрастность"),
         ErrorNumber::DivisionByZero,
         32,
         {}},
        {"absurd rated luminance",
         inputs(N::None, A::None, I::None, M::Lcd, "0,001:1", "500:1"),
         ErrorNumber::Overflow,
         32,
         {}},
        {"rated contrast empty before the colon",
         inputs(N::None, A::None, I::None, M::Lcd, "300:1", ":1"),
         ErrorNumber::TypeMismatch,
         36,
         {}},
        {"rated contrast 0",
         inputs(N::None, A::None, I::None, M::Lcd, "300:1", "-0:1"),
         ErrorNumber::DivisionByZero,
         37,
         {}},
        // 100 / 0,01 * 500: the day contrast, scaled first, leaves 16 bits.
        {"absurd rated contrast",
         inputs(N::None, A::None, I::None, M::Crt, "120:1", "0,01:1"),
         ErrorNumber::Overflow,
         37,
         {}},
        // The global corrections: the brightness sliders are set before the
        // contrast sliders, and what was set stays set.
        {"global brightness lone minus",
         withGlobals(inputs(N::None, A::None, I::None), "-", "0"),
         ErrorNumber::TypeMismatch,
         41,
         {}},
        {"global brightness empty",
         withGlobals(inputs(N::None, A::None, I::None), "", "0"),
         ErrorNumber::TypeMismatch,
         41,
         {}},
        {"global contrast lone plus", withGlobals(inputs(N::None, A::None, I::None), "0", "+"),
         ErrorNumber::TypeMismatch, 45, brightnessOfNoOption},
        {"global contrast beyond 32 bits",
         withGlobals(inputs(N::None, A::None, I::None), "0", "1E10"), ErrorNumber::Overflow, 45,
         brightnessOfNoOption},
        // 2147483550 + 78 fits a slider position, + 100 does not.
        {"day brightness position beyond 32 bits",
         withGlobals(inputs(N::None, A::None, I::None), "2147483550", "0"),
         ErrorNumber::Overflow,
         42,
         {2147483628}},
        {"night contrast position beyond 32 bits",
         withGlobals(inputs(N::None, A::None, I::None), "0", "-2147483740"),
         ErrorNumber::Overflow,
         48,
         {78, 100, 83, 56, -2147483644, -2147483640, -2147483640}},
    };
    for (const auto& c : cases) {
        const auto r = derivePeriodPositions(c.in);
        // Fatal, because the checks below read through failure, which a success does not set.
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.failure->name, "Change_Sliders") << c.what;
        EXPECT_EQ(r.failure->number, c.number) << c.what;
        EXPECT_EQ(r.failure->line, c.line) << c.what;
        // The value is read although the call failed: positions set before the failing step must
        // be kept, and none after it may be counted.
        EXPECT_EQ(reachedOf(r.value), c.reached) << c.what;
    }
}

TEST(PeriodValues, FailureMessage) {
    // The lone minus is the contrast text, so the failure arises at step 45, the fifth slider, and
    // the message must show that number.
    const auto r = derivePeriodPositions(withGlobals(inputs(N::None, A::None, I::None), "0", "-"));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(messageText(*r.failure),
              "Ошибка функции Change_Sliders №13, 'Несоответствие типа', строка 45");
}

} // namespace
} // namespace glazolad
