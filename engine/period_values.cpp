#include "engine/period_values.h"

#include "core/numbers.h"

#include <optional>
#include <string_view>

namespace glazolad {

namespace {

// The statements of Change_Sliders, numbered as the failure's line reports
// them:
//   1      the norms of the monitor type
//   2, 3   no daylight and no artificial light: day brightness, day contrast
//   4, 5   office lamps: day brightness, day contrast
//   6, 7   office lamps near a window: +5 on day brightness, on day contrast
//   8      any other room: both day values start at 100
//   9..24  ...then each situation k (0 natural close, 1 natural far,
//          2 artificial close, 3 artificial far, 4 chandelier, 5 desk lamp,
//          6 natural off, 7 artificial off) subtracts its brightness amount
//          at 9 + 2k and its contrast amount at 10 + 2k
//   25, 26 night brightness, night contrast
//   27, 28 evening brightness, evening contrast
//   29, 30 morning brightness, morning contrast
//   31     reading the rated luminance; 32..35 scaling day, night, morning,
//          evening brightness
//   36     reading the rated contrast; 37..40 scaling the contrast values
//   41..44 the brightness sliders, morning, day, evening, night
//   45..48 the contrast sliders, in the same order
constexpr int kDarkRoomLine = 2;
constexpr int kOfficeLine = 4;
constexpr int kOfficeWindowLine = 6;
constexpr int kSituationLine = 9;
constexpr int kNightLine = 25;
constexpr int kEveningLine = 27;
constexpr int kMorningLine = 29;
constexpr int kLuminanceLine = 31;
constexpr int kContrastRatioLine = 36;
constexpr int kBrightnessSliderLine = 41;
constexpr int kContrastSliderLine = 45;

constexpr std::int16_t kCrtBrightnessNorm = 120;
constexpr std::int16_t kLcdBrightnessNorm = 300;
constexpr std::int16_t kContrastNorm = 500;
constexpr std::int16_t kDayStart = 100;
constexpr std::int16_t kOfficeWindowBonus = 5;
constexpr double kNightBrightnessDivisor = 1.8;
constexpr double kNightContrastDivisor = 1.1;
constexpr double kEveningOffset = 5.0;

// A brightness and a contrast value of one period, in percent.
struct Pair {
    std::int16_t brightness = 0;
    std::int16_t contrast = 0;
};

class Derivation {
public:
    explicit Derivation(const PeriodInputs& in) : m_in(in) {}

    Outcome<SliderPositions> run() {
        // Each step returns false once it has recorded the failure that stops
        // the rest; what was reached stays in m_out.
        [[maybe_unused]] const bool complete =
            norms() && dayValues() && periodValues() &&
            scale(m_in.rated_brightness, isBrightnessPlaceholder(m_in.rated_brightness),
                  m_norm.brightness, &Pair::brightness, kLuminanceLine) &&
            scale(m_in.rated_contrast, isContrastPlaceholder(m_in.rated_contrast), m_norm.contrast,
                  &Pair::contrast, kContrastRatioLine) &&
            sliders(m_in.global_brightness, &Pair::brightness, kBrightnessSliderLine) &&
            sliders(m_in.global_contrast, &Pair::contrast, kContrastSliderLine);
        return m_out;
    }

private:
    bool fail(ErrorNumber number, int line) {
        m_out.failure = Failure::make("Change_Sliders", number, line);
        return false;
    }

    bool norms() {
        switch (m_in.monitor) {
        case MonitorType::Crt:
            m_norm = {kCrtBrightnessNorm, kContrastNorm};
            break;
        case MonitorType::Lcd:
            m_norm = {kLcdBrightnessNorm, kContrastNorm};
            break;
        case MonitorType::None:
            m_norm = {0, 0};
            break;
        }
        return true;
    }

    // value -= the amount in text, read as a whole number (halves to even),
    // in 16-bit arithmetic.
    bool subtract(std::int16_t& value, std::string_view text, int line) {
        const auto number = parseRegional(text);
        if (!number) {
            return fail(ErrorNumber::TypeMismatch, line);
        }
        const auto amount = toInt16(*number);
        if (!amount) {
            return fail(ErrorNumber::Overflow, line);
        }
        const auto difference = narrowInt16(std::int64_t{value} - *amount);
        if (!difference) {
            return fail(ErrorNumber::Overflow, line);
        }
        value = *difference;
        return true;
    }

    bool dayValues() {
        const LightingOptions& o = m_in.options;
        const CorrectionTexts& t = m_in.corrections;
        if (o.natural == NaturalLight::Off && o.artificial == ArtificialLight::Off) {
            m_day = {kDayStart, kDayStart};
            return subtract(m_day.brightness, t.brightness_natural_off, kDarkRoomLine) &&
                   subtract(m_day.brightness, t.brightness_artificial_off, kDarkRoomLine) &&
                   subtract(m_day.contrast, t.contrast_natural_off, kDarkRoomLine + 1) &&
                   subtract(m_day.contrast, t.contrast_artificial_off, kDarkRoomLine + 1);
        }
        if (o.intensity == LightIntensity::Office) {
            m_day = {kDayStart, kDayStart};
            if (!subtract(m_day.brightness, t.brightness_intensity_office, kOfficeLine) ||
                !subtract(m_day.contrast, t.contrast_intensity_office, kOfficeLine + 1)) {
                return false;
            }
            if (o.natural == NaturalLight::Close) {
                return add(m_day.brightness, kOfficeWindowBonus, kOfficeWindowLine) &&
                       add(m_day.contrast, kOfficeWindowBonus, kOfficeWindowLine + 1);
            }
            return true;
        }
        m_day = {kDayStart, kDayStart};
        const struct {
            bool chosen;
            const std::string& brightness;
            const std::string& contrast;
        } situations[] = {
            {o.natural == NaturalLight::Close, t.brightness_natural_close,
             t.contrast_natural_close},
            {o.natural == NaturalLight::Far, t.brightness_natural_far, t.contrast_natural_far},
            {o.artificial == ArtificialLight::Close, t.brightness_artificial_close,
             t.contrast_artificial_close},
            {o.artificial == ArtificialLight::Far, t.brightness_artificial_far,
             t.contrast_artificial_far},
            {o.intensity == LightIntensity::Chandelier, t.brightness_intensity_chandelier,
             t.contrast_intensity_chandelier},
            {o.intensity == LightIntensity::Lamp, t.brightness_intensity_lamp,
             t.contrast_intensity_lamp},
            {o.natural == NaturalLight::Off, t.brightness_natural_off, t.contrast_natural_off},
            {o.artificial == ArtificialLight::Off, t.brightness_artificial_off,
             t.contrast_artificial_off},
        };
        int line = kSituationLine;
        for (const auto& s : situations) {
            if (s.chosen && (!subtract(m_day.brightness, s.brightness, line) ||
                             !subtract(m_day.contrast, s.contrast, line + 1))) {
                return false;
            }
            line += 2;
        }
        return true;
    }

    bool add(std::int16_t& value, std::int16_t amount, int line) {
        const auto sum = narrowInt16(std::int64_t{value} + amount);
        if (!sum) {
            return fail(ErrorNumber::Overflow, line);
        }
        value = *sum;
        return true;
    }

    // A value computed in double precision, rounded half to even into 16 bits.
    bool assign(std::int16_t& value, double x, int line) {
        const auto rounded = toInt16(x);
        if (!rounded) {
            return fail(ErrorNumber::Overflow, line);
        }
        value = *rounded;
        return true;
    }

    // night + day as a 16-bit sum, then halved (and for the evening, raised)
    // in double precision.
    bool halfSum(std::int16_t& value, std::int16_t night, std::int16_t day, double offset,
                 int line) {
        const auto sum = narrowInt16(std::int64_t{night} + day);
        if (!sum) {
            return fail(ErrorNumber::Overflow, line);
        }
        return assign(value, static_cast<double>(*sum) / 2.0 + offset, line);
    }

    bool periodValues() {
        return assign(m_night.brightness, m_day.brightness / kNightBrightnessDivisor, kNightLine) &&
               assign(m_night.contrast, m_day.contrast / kNightContrastDivisor, kNightLine + 1) &&
               halfSum(m_evening.brightness, m_night.brightness, m_day.brightness, kEveningOffset,
                       kEveningLine) &&
               halfSum(m_evening.contrast, m_night.contrast, m_day.contrast, kEveningOffset,
                       kEveningLine + 1) &&
               halfSum(m_morning.brightness, m_night.brightness, m_day.brightness, 0.0,
                       kMorningLine) &&
               halfSum(m_morning.contrast, m_night.contrast, m_day.contrast, 0.0, kMorningLine + 1);
    }

    // Scales one quantity of the four periods by norm / rated value. A rated
    // text without a colon is read whole.
    bool scale(const std::string& rated, bool placeholder, std::int16_t norm,
               std::int16_t Pair::*quantity, int line) {
        if (placeholder) {
            return true;
        }
        const std::string_view text = std::string_view(rated).substr(0, rated.find(':'));
        const auto rating = parseRegional(text);
        if (!rating) {
            return fail(ErrorNumber::TypeMismatch, line);
        }
        for (Pair* p : {&m_day, &m_night, &m_morning, &m_evening}) {
            ++line;
            if (*rating == 0.0) {
                return fail(ErrorNumber::DivisionByZero, line);
            }
            // The division comes first: v / X * norm, not v * norm / X.
            if (!assign(p->*quantity, static_cast<double>(p->*quantity) / *rating * norm, line)) {
                return false;
            }
        }
        return true;
    }

    // Sets the four sliders of one quantity, morning to night: the global
    // correction, read as a double, plus the period's value, rounded half to
    // even. A slider position is a 32-bit integer.
    bool sliders(const std::string& global, std::int16_t Pair::*quantity, int line) {
        // The text is the same for all four: a correction that does not read
        // stops at the first slider.
        const auto correction = parseRegional(global);
        if (!correction) {
            return fail(ErrorNumber::TypeMismatch, line);
        }
        for (const Pair* p : {&m_morning, &m_day, &m_evening, &m_night}) {
            const auto position = toInt32(*correction + static_cast<double>(p->*quantity));
            if (!position) {
                return fail(ErrorNumber::Overflow, line);
            }
            m_out.value.position[m_out.value.reached++] = *position;
            ++line;
        }
        return true;
    }

    const PeriodInputs& m_in;
    Pair m_norm;
    Pair m_day;
    Pair m_night;
    Pair m_morning;
    Pair m_evening;
    Outcome<SliderPositions> m_out;
};

} // namespace

Outcome<SliderPositions> derivePeriodPositions(const PeriodInputs& inputs) {
    return Derivation(inputs).run();
}

} // namespace glazolad
