#pragma once
// The stored texts of the persisted kinds of control in the settings file, and
// the main window's position there. A failure names the persisting operation,
// "Settings", as the message box shows it.

#include "core/failure.h"

#include <string>
#include <string_view>

namespace glazolad {

inline constexpr const char* kSettingsName = "Settings";

// Option button: "True" when selected, "False" otherwise.
std::string storedOption(bool selected);
// Reads "True" or "False" in any letter case, or a number (non-zero selects).
// Anything else is a type mismatch.
Outcome<bool> optionFromStored(std::string_view text, int line);

// Check box: "0" unticked, "1" ticked.
std::string storedCheck(int value);
// A number that rounds to 0 or 1; another number is an invalid property value,
// a text that is not a number a type mismatch, a number beyond 16 bits an overflow.
Outcome<int> checkFromStored(std::string_view text, int line);

// Slider: the position as a decimal integer.
std::string storedSlider(int value);
// A number rounded half to even to a 32-bit integer (the slider itself holds
// it within its range); a type mismatch or an overflow otherwise.
Outcome<int> sliderFromStored(std::string_view text, int line);

// Form_Left and Form_Top: twips as a single-precision number in the regional
// format ("1725", "4567,5").
std::string storedTwips(double twips);
Outcome<double> twipsFromStored(std::string_view text, int line);

} // namespace glazolad
