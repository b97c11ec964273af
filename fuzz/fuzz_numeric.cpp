// Numeric over arbitrary text and bounds. Whatever the text, the result is a
// number within the bounds, or a lone sign, or the text unchanged together
// with the overflow failure naming Numeric; and the second check that the
// corrected text's own change raises leaves it as it is.
//
// Input: one byte saying which bounds are present, two 16-bit bounds, then
// the text.

#include "core/numbers.h"
#include "store/numeric.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace {

void require(bool condition, const char* what, const std::string& text, const std::string& out) {
    if (!condition) {
        std::fprintf(stderr, "Numeric: %s\n  text '%s'\n  result '%s'\n", what, text.c_str(),
                     out.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glazolad;
    if (size < 5) {
        return 0;
    }
    const auto int16At = [&](std::size_t i) {
        std::int16_t v = 0;
        std::memcpy(&v, data + i, sizeof v);
        return v;
    };
    std::int16_t low = int16At(1);
    std::int16_t high = int16At(3);
    if (low > high) {
        std::swap(low, high);
    }
    const std::optional<double> minimum = data[0] & 1 ? std::optional<double>(low) : std::nullopt;
    const std::optional<double> maximum = data[0] & 2 ? std::optional<double>(high) : std::nullopt;
    const std::string text(reinterpret_cast<const char*>(data) + 5, size - 5);
    const bool ranged = minimum && maximum;

    const auto r = Numeric(text, minimum, maximum);
    const std::string& s = r.value;
    if (!r.ok()) {
        require(r.failure->name == "Numeric", "failure names another operation", text, s);
        require(r.failure->number == ErrorNumber::Overflow, "failure is not an overflow", text, s);
        require(s == text, "a failure changed the text", text, s);
        return 0;
    }
    if (s == "-" || s == "+") {
        require(s == text, "a lone sign out of nowhere", text, s);
        return 0;
    }
    const auto value = parseRegional(s);
    require(value.has_value(), "the result is not a number", text, s);
    if (ranged) {
        require(*minimum <= *value && *value <= *maximum, "the result is out of range", text, s);
    }
    if (const auto typed = parseRegional(text)) {
        if (!ranged || (*minimum <= *typed && *typed <= *maximum)) {
            require(s == text, "a number in range was reformatted", text, s);
        }
    }
    const auto again = Numeric(s, minimum, maximum);
    require(again.ok() && again.value == s, "the corrected text is corrected again", text, s);
    return 0;
}
