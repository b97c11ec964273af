#pragma once
// Text helpers for the program's UTF-8 strings.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace glazolad {

// The small letter of an ASCII or Cyrillic capital letter (U+0400..U+052F:
// Russian, its neighbours' and the historic letters), or cp itself. A capital
// and its small letter take as many bytes in UTF-8.
char32_t smallLetter(char32_t cp);

// The text with every ASCII and Cyrillic capital letter turned into its small
// letter: "ЯРКОСТЬ" and "Яркость" both give "яркость". Every other character,
// and any byte that is not part of well-formed UTF-8, is kept as it is.
std::string foldCase(std::string_view text);

// Whether two texts are equal apart from the letter case of ASCII and
// Cyrillic letters: foldCase(a) == foldCase(b), without making either. The
// program compares its placeholders and the settings file its names so.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// The code point of the UTF-8 sequence that starts at text[i], advancing i
// past it; nullopt, and i past one byte, for a byte that starts no
// well-formed sequence: overlong forms, surrogates and code points above
// U+10FFFF are refused. i < text.size().
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& i);

// cp appended to out in UTF-8.
void appendUtf8(std::string& out, char32_t cp);

} // namespace glazolad
