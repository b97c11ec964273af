#include "store/numeric.h"

#include "core/numbers.h"

#include <cmath>
#include <cstdlib>

namespace glazolad {

// Statements of Numeric, as the "строка" of its failure counts them:
//   1 take the field's text
//   2 a number: hold it to the bounds
//   3 a lone sign stays as it is
//   4 read the leading number
//   5 write it without its sign in the regional format
//   6 hold that to the bounds
//   7 set the field's text
// Only 4 (the leading number does not fit a double) and 5 (its regional text,
// rounded to 15 digits, no longer reads as a double: just below the largest
// double) can fail.
//
// What counts as a number is exactly what parseRegional reads, so that every
// text Numeric lets through is one the rest of the program can convert. In
// particular "5," and ",5" are numbers: "37,62" is typed key by key as "3",
// "37", "37,", "37,6", "37,62" and no step may be corrected away. A lone ","
// (or "-,") is not a number: it becomes "0" ("0" then ",", or "0,", is how a
// fraction below one is begun).

namespace {

constexpr int kLineLeadingNumber = 4;
constexpr int kLineWrite = 5;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Step 2 and step 6: the minimum first, then the maximum, each compared with
// the value of the text as it stands.
std::string holdToBounds(std::string s, double value, std::optional<double> minimum,
                         std::optional<double> maximum) {
    if (!minimum || !maximum) {
        return s;
    }
    if (*minimum > value) {
        s = formatRegional(*minimum);
        value = parseRegional(s).value_or(*minimum);
    }
    if (value > *maximum) {
        s = formatRegional(*maximum);
    }
    return s;
}

} // namespace

std::optional<double> leadingNumber(std::string_view text) {
    // The runtime skips these three anywhere in the text, and nothing else.
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') {
            compact += c;
        }
    }

    // Rebuilt in the C form for strtod, which rounds correctly; the program
    // never leaves the "C" locale, so its decimal point is ".".
    std::string c;
    std::size_t i = 0;
    const std::size_t n = compact.size();
    if (i < n && (compact[i] == '+' || compact[i] == '-')) {
        c += compact[i++];
    }
    std::size_t digits = 0;
    while (i < n && isDigit(compact[i])) {
        c += compact[i++];
        ++digits;
    }
    if (i < n && compact[i] == '.') {
        c += '.';
        ++i;
        while (i < n && isDigit(compact[i])) {
            c += compact[i++];
            ++digits;
        }
    }
    if (digits == 0) {
        return 0.0;
    }
    // An exponent counts only with at least one digit: "2e" and "2e+" are 2.
    if (i < n && (compact[i] == 'e' || compact[i] == 'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < n && (compact[j] == '+' || compact[j] == '-')) {
            exponent += compact[j++];
        }
        if (j < n && isDigit(compact[j])) {
            while (j < n && isDigit(compact[j])) {
                exponent += compact[j++];
            }
            c += exponent;
        }
    }
    const double value = std::strtod(c.c_str(), nullptr);
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

Outcome<std::string> Numeric(std::string_view text, std::optional<double> minimum,
                             std::optional<double> maximum) {
    std::string s(text);

    if (const auto value = parseRegional(s)) {
        return {holdToBounds(std::move(s), *value, minimum, maximum), std::nullopt};
    }

    if (s == "-" || s == "+") {
        return {std::move(s), std::nullopt};
    }

    const auto leading = leadingNumber(s);
    if (!leading) {
        return {std::move(s), Failure::make("Numeric", ErrorNumber::Overflow, kLineLeadingNumber)};
    }
    // Written without its sign. The absolute value is taken before writing
    // rather than the "-" struck out of the written text: striking it out
    // would also turn a small number's "1E-05" into "1E05", 10^10 times larger.
    std::string written = formatRegional(std::fabs(*leading));
    const auto writtenValue = parseRegional(written);
    if (!writtenValue) {
        return {std::move(s), Failure::make("Numeric", ErrorNumber::Overflow, kLineWrite)};
    }
    return {holdToBounds(std::move(written), *writtenValue, minimum, maximum), std::nullopt};
}

} // namespace glazolad
