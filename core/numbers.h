#pragma once
// Numbers as the program computes and writes them: IEEE doubles, rounding of
// halves to even, 16-bit integers that fail on overflow, and the Russian
// regional text form (decimal comma), whatever the host's locale is.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glazolad {

// Nearest integer, halves to even (126.5 -> 126, 127.5 -> 128, -63.5 -> -64).
double roundHalfEven(double x);

// Conversion of a double to a signed 16-bit integer, halves to even;
// nullopt when the rounded value lies outside -32768..32767 (an overflow).
std::optional<std::int16_t> toInt16(double x);

// The same for a signed 32-bit integer.
std::optional<std::int32_t> toInt32(double x);

// A whole number narrowed to 16 bits; nullopt on overflow.
std::optional<std::int16_t> narrowInt16(std::int64_t x);

// Reads a number in the program's regional format: blanks around it, an
// optional sign, digits with at most one decimal comma ("55,75", "+3", ",5",
// "5,"), an optional exponent ("1,5E+3"). nullopt for anything else, an empty
// text or a lone sign among them. A decimal point is not a separator here.
std::optional<double> parseRegional(std::string_view text);

// Writes a double as the regional text: up to 15 significant digits, no
// trailing zeros, decimal comma ("5,5", "-330", "1E+20").
std::string formatRegional(double x);

} // namespace glazolad
