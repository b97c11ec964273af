#pragma once
// Text helpers for the program's UTF-8 strings.

#include <string>
#include <string_view>

namespace glazolad {

// The text with every ASCII and Cyrillic capital letter (U+0400..U+052F)
// turned into its small letter: "ЯРКОСТЬ" and "Яркость" both give "яркость".
// Every other character, and any byte that is not part of well-formed UTF-8,
// is kept as it is.
std::string foldCase(std::string_view text);

// Whether two texts are equal apart from the letter case of ASCII and
// Cyrillic letters, as the program compares its placeholders.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

} // namespace glazolad
