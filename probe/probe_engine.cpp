// Probe ops of the engine: the ramp and Lng2Int.

#include "engine/gamma_ramp.h"
#include "probe/probe.h"

namespace glazolad::probe {

namespace {

// The value is compared as a long long before the cast, so 40000 is refused instead of wrapping to
// -25536. A missing field throws from field().
std::int16_t int16Field(const Json& request, const char* name) {
    const Json& v = field(request, name);
    if (!v.is_number_integer() || v.get<long long>() < -32768 || v.get<long long>() > 32767) {
        throw ProbeError{std::string("\"") + name + "\" is a 16-bit integer"};
    }
    return static_cast<std::int16_t>(v.get<int>());
}

// A failed computation answers with the error alone, without words or beep. Whether the tone
// sounds is asked separately and depends on the contrast, not on the brightness.
Json ramp(const Json& request) {
    const std::int16_t brightness = int16Field(request, "brightness");
    const std::int16_t contrast = int16Field(request, "contrast");
    const auto built = computeRamp(brightness, contrast);
    if (!built.ok()) {
        return Json{{"error", failureJson(*built.failure)}};
    }
    return Json{{"words", built.value}, {"beep", rampSoundsTone(contrast)}};
}

Json lng2int(const Json& request) {
    const Json& v = field(request, "value");
    // Checked before narrowing, so 2147483648 is refused rather than reaching Lng2Int as a
    // negative number.
    if (!v.is_number_integer() || v.get<long long>() < INT32_MIN ||
        v.get<long long>() > INT32_MAX) {
        throw ProbeError{"\"value\" is a 32-bit integer"};
    }
    const std::int32_t value = v.get<std::int32_t>();
    return Json{{"result", Lng2Int(value)}};
}

[[maybe_unused]] const bool registered = registerOps({{"ramp", ramp}, {"lng2int", lng2int}});

} // namespace

} // namespace glazolad::probe
