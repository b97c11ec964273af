/*
 * Converts window settings between their in-memory values and the text stored for them. Each
 * reader parses text through parseRegional, narrows the number to the setting's type and reports
 * failures under kSettingsName at the line its caller passes in. The writers cannot report
 * failure.
 */
#include "store/window_state.h"

#include "core/numbers.h"
#include "core/text.h"

#include <cmath>
#include <cstdio>

namespace glazolad {

namespace {

// Sets only the failure; the value stays as default construction leaves it, so check the failure
// first.
template <class T> Outcome<T> failed(ErrorNumber number, int line) {
    Outcome<T> out;
    out.failure = Failure::make(kSettingsName, number, line);
    return out;
}

} // namespace

std::string storedOption(bool selected) {
    return selected ? "True" : "False";
}

Outcome<bool> optionFromStored(std::string_view text, int line) {
    const std::string folded = foldCase(std::string(text));
    if (folded == "true") {
        return {true, {}};
    }
    if (folded == "false") {
        return {false, {}};
    }
    // Texts other than the two words count as numbers: "0" gives false, any nonzero number such as
    // "-1" true.
    if (auto number = parseRegional(text)) {
        return {*number != 0.0, {}};
    }
    return failed<bool>(ErrorNumber::TypeMismatch, line);
}

std::string storedCheck(int value) {
    return std::to_string(value);
}

Outcome<int> checkFromStored(std::string_view text, int line) {
    const auto number = parseRegional(text);
    if (!number) {
        return failed<int>(ErrorNumber::TypeMismatch, line);
    }
    const auto value = toInt16(*number);
    if (!value) {
        return failed<int>(ErrorNumber::Overflow, line);
    }
    // Range comes before meaning: 40000 is an Overflow, while 2 fits 16 bits and fails here.
    if (*value != 0 && *value != 1) {
        return failed<int>(ErrorNumber::InvalidPropertyValue, line);
    }
    return {*value, {}};
}

std::string storedSlider(int value) {
    return std::to_string(value);
}

Outcome<int> sliderFromStored(std::string_view text, int line) {
    const auto number = parseRegional(text);
    if (!number) {
        return failed<int>(ErrorNumber::TypeMismatch, line);
    }
    const auto value = toInt32(*number);
    if (!value) {
        return failed<int>(ErrorNumber::Overflow, line);
    }
    return {*value, {}};
}

std::string storedTwips(double twips) {
    // Seven significant digits: what a single-precision number holds.
    const float single = static_cast<float>(twips);
    char buf[32];
    // 1234.5678 becomes "1234,568"; from 10^7 up the text takes an exponent, 12345678 giving
    // "1,234568E+07".
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(single));
    std::string s(buf);
    for (char& c : s) {
        if (c == '.') {
            c = ',';
        }
    }
    // Negative zero prints as "-0", so its sign is dropped here.
    return s == "-0" ? "0" : s;
}

Outcome<double> twipsFromStored(std::string_view text, int line) {
    const auto number = parseRegional(text);
    if (!number) {
        return failed<double>(ErrorNumber::TypeMismatch, line);
    }
    // Keeps the cast below within float's range, which ends near 3.4028e38.
    if (std::fabs(*number) > 3.4e38) {
        return failed<double>(ErrorNumber::Overflow, line);
    }
    return {static_cast<double>(static_cast<float>(*number)), {}};
}

} // namespace glazolad
