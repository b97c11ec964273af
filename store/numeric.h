#pragma once
// The silent correction of a numeric text field (module Public_Functions).
// Every numeric field of the program passes its text through Numeric after
// each change, keystroke by keystroke, and shows what comes back.

#include "core/failure.h"

#include <optional>
#include <string>
#include <string_view>

namespace glazolad {

// The field's text after correction, for a field whose value must lie within
// minimum..maximum (both bounds, or no range check at all when either is
// absent):
// - a number in the program's regional format (optional sign, digits, at most
//   one decimal comma, an optional exponent, blanks around it) is kept exactly
//   as typed when it lies in the range ("007", "+3", "37,62", "5,"), and is
//   replaced by the nearer bound, written as decimal text, when it does not;
// - a lone "-" or "+" is kept, so that a signed number can be typed;
// - anything else becomes the absolute value of its leading number (see
//   leadingNumber) in the regional format, then held to the range:
//   "" -> "0", "12abc" -> "12", "-7x" -> "7", "1.5" -> "1,5".
// When the leading number does not fit a double, the failure names Numeric
// (overflow) and the value is the text unchanged: the field keeps it.
Outcome<std::string> Numeric(std::string_view text, std::optional<double> minimum,
                             std::optional<double> maximum);

// The number at the start of a text, read the way the program's runtime reads
// one whatever the regional settings: blanks, tabs and line feeds are skipped
// anywhere; then an optional sign, digits, an optional point "." with digits
// and an optional exponent ("E" or "e", an optional sign, digits); reading
// stops at the first character that cannot continue the number. 0 when no
// digit was read ("abc", "-", "."); "1 2x" -> 12, "1.5.3" -> 1.5, "2e3" ->
// 2000, "2e" -> 2. nullopt when the number does not fit a double ("1e999").
// No hexadecimal or octal prefixes.
std::optional<double> leadingNumber(std::string_view text);

} // namespace glazolad
