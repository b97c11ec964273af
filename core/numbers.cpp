#include "core/numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace glazolad {

double roundHalfEven(double x) {
    // Adding and taking away 2^52 leaves an integer rounded by the FPU's
    // round-to-nearest-even mode, which the program never changes; beyond 2^52
    // every double is whole already. Without -ffast-math the compiler keeps
    // both steps (x + c - c is not x in IEEE arithmetic).
    constexpr double kTwo52 = 4503599627370496.0;
    if (!(std::fabs(x) < kTwo52)) {
        return x; // whole, infinite or NaN
    }
    const double shift = std::copysign(kTwo52, x);
    const double shifted = x + shift;
    const double r = shifted - shift;
    return r == 0.0 ? std::copysign(0.0, x) : r;
}

std::optional<std::int16_t> toInt16(double x) {
    const double r = roundHalfEven(x);
    if (!(r >= -32768.0 && r <= 32767.0)) { // NaN fails too
        return std::nullopt;
    }
    return static_cast<std::int16_t>(r);
}

std::optional<std::int32_t> toInt32(double x) {
    const double r = roundHalfEven(x);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(r);
}

std::optional<std::int16_t> narrowInt16(std::int64_t x) {
    if (x < std::numeric_limits<std::int16_t>::min() ||
        x > std::numeric_limits<std::int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(x);
}

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<double> parseRegional(std::string_view text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && isBlank(text[b])) {
        ++b;
    }
    while (e > b && isBlank(text[e - 1])) {
        --e;
    }
    std::string_view s = text.substr(b, e - b);

    // Rebuild the number in the C form (decimal point) so that strtod, in the
    // "C" locale the program never leaves, does the correctly rounded conversion.
    std::string c;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        c += s[i++];
    }
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) {
        c += s[i++];
        ++digits;
    }
    if (i < s.size() && s[i] == ',') {
        c += '.';
        ++i;
        while (i < s.size() && isDigit(s[i])) {
            c += s[i++];
            ++digits;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        c += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            c += s[i++];
        }
        std::size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i])) {
            c += s[i++];
            ++expDigits;
        }
        if (expDigits == 0) {
            return std::nullopt;
        }
    }
    if (i != s.size()) {
        return std::nullopt;
    }
    double value = std::strtod(c.c_str(), nullptr);
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string formatRegional(double x) {
    if (x == 0.0) {
        return "0"; // also for -0
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", x);
    std::string s(buf);
    // "%.15G" writes "1E+20" for large numbers, "1.5" for ordinary ones; two-digit
    // exponents stay as they are.
    for (char& ch : s) {
        if (ch == '.') {
            ch = ',';
        }
    }
    return s;
}

} // namespace glazolad
