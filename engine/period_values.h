#pragma once
// Slider_Functions: the proposed brightness and contrast of each period of the
// day, worked out from the description of the room and the monitor, the
// correction table and the global corrections. Pure: the settings window reads
// its controls into PeriodInputs and sets its eight period sliders from the
// result.

#include "core/failure.h"
#include "engine/monitor_rules.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace glazolad {

// The selected option of each lighting group, or none selected. An option
// that is selected but disabled counts as selected.
enum class NaturalLight { None, Close, Far, Off };
enum class ArtificialLight { None, Close, Far, Off };
enum class LightIntensity { None, Office, Chandelier, Lamp };

struct LightingOptions {
    NaturalLight natural = NaturalLight::None;
    ArtificialLight artificial = ArtificialLight::None;
    LightIntensity intensity = LightIntensity::None;
};

// The eighteen texts of the correction window: the percent of the norm that
// each lighting situation subtracts, in the regional number format. Each holds
// the window's initial text unless set.
struct CorrectionTexts {
    std::string brightness_natural_close = "0";
    std::string brightness_natural_far = "10";
    std::string brightness_natural_off = "25";
    std::string brightness_artificial_close = "3";
    std::string brightness_artificial_far = "10";
    std::string brightness_artificial_off = "25";
    std::string brightness_intensity_office = "0";
    std::string brightness_intensity_chandelier = "5";
    std::string brightness_intensity_lamp = "9";
    std::string contrast_natural_close = "0";
    std::string contrast_natural_far = "3";
    std::string contrast_natural_off = "5";
    std::string contrast_artificial_close = "1";
    std::string contrast_artificial_far = "3";
    std::string contrast_artificial_off = "5";
    std::string contrast_intensity_office = "0";
    std::string contrast_intensity_chandelier = "3";
    std::string contrast_intensity_lamp = "4";
};

// Everything the derivation reads, as the controls hold it.
struct PeriodInputs {
    LightingOptions options;
    MonitorType monitor = MonitorType::None;
    // Rated luminance (cd/m²) and static contrast ratio: "number:1" or the
    // placeholder, in any letter case, when not set.
    std::string rated_brightness{kBrightnessPlaceholder};
    std::string rated_contrast{kContrastPlaceholder};
    CorrectionTexts corrections;
    // Percent added to every brightness (respectively contrast) slider, in the
    // regional number format.
    std::string global_brightness = "0";
    std::string global_contrast = "0";
};

// The eight period sliders, in the order in which they are set.
enum PeriodSlider : std::size_t {
    MorningBrightness,
    DayBrightness,
    EveningBrightness,
    NightBrightness,
    MorningContrast,
    DayContrast,
    EveningContrast,
    NightContrast,
    kPeriodSliderCount
};

// Positions asked of the period sliders, in percent, not held to the sliders'
// ranges (brightness 0..200, contrast 0..300): a global correction of -200
// may ask for -172. Only the first `reached` positions were computed; the
// caller sets exactly those, in order.
struct SliderPositions {
    std::array<std::int32_t, kPeriodSliderCount> position{};
    std::size_t reached = 0;
};

// Works out the eight positions. On a failure (it names Change_Sliders) the
// derivation stops where it stands and the value holds the positions reached
// so far:
// - 13 type mismatch: a correction amount the chosen options use, a rated
//   text that is not a placeholder, or a global correction does not read as
//   a number (an empty text, a lone "-" or "+", junk);
// - 11 division by zero: a rated value of 0;
// - 6 overflow: a value leaves 16 bits, or a position 32 bits.
// The failure's line is the number of the failing statement, listed in the
// .cpp beside the statements.
Outcome<SliderPositions> derivePeriodPositions(const PeriodInputs& inputs);

} // namespace glazolad
