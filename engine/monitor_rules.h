#pragma once
// The monitor's type and its two rated values as the settings window holds
// them: the "number:1" texts of the two combo boxes, their placeholders, the
// lists each monitor type offers, and the typical values that "Неизвестно"
// puts in.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace glazolad {

// The selected monitor type option ("ЭЛТ", "ЖК"), or none selected.
enum class MonitorType { None, Crt, Lcd };

// The texts of the combo boxes that mean "not set".
inline constexpr std::string_view kBrightnessPlaceholder = "Яркость";
inline constexpr std::string_view kContrastPlaceholder = "Контрастность";

// Whether a combo's text is its placeholder, in any letter case.
bool isBrightnessPlaceholder(std::string_view text);
bool isContrastPlaceholder(std::string_view text);

// Whether a typed monitor value has the form "number:1": exactly one colon,
// before it a number in the program's regional format ("450", "37,5", "-5"),
// after it exactly "1". "450:2", "abc:1", ":1", "450:1:1", "450" and an empty
// text are not monitor values.
bool isMonitorValue(std::string_view text);

// The items of the rated luminance (cd/m²) and static contrast combo boxes for
// a monitor type, in list order; empty when no type is selected.
std::span<const std::string_view> brightnessItems(MonitorType type);
std::span<const std::string_view> contrastItems(MonitorType type);

// The typical rated luminance that "Неизвестно" beside the luminance puts in:
// "120:1" for a CRT; for an LCD 300 + 50 cd/m² for every year after 2012
// ("500:1" in 2016, "900:1" in 2024). nullopt when no type is selected (the
// text stays as it is).
std::optional<std::string> unknownBrightnessText(MonitorType type, int year);

// The typical static contrast ratio: "500:1" for either type; nullopt when no
// type is selected.
std::optional<std::string> unknownContrastText(MonitorType type);

} // namespace glazolad
