#include "app/ramp_commands.h"

#include "core/gamma_support.h"

#include <algorithm>
#include <charconv>

namespace glazolad {

namespace {

bool parsePercent(const std::string& text, std::int16_t& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

// An answer is a single line.
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

} // namespace

std::string answerRampCommand(const std::string& line, MonitorFunctions& monitor,
                              Display& display) {
    std::int16_t brightness = 100;
    std::int16_t contrast = 100;
    const std::string set = "set ";
    if (line.rfind(set, 0) == 0) {
        const std::string rest = line.substr(set.size());
        const auto space = rest.find(' ');
        if (space == std::string::npos || !parsePercent(rest.substr(0, space), brightness) ||
            !parsePercent(rest.substr(space + 1), contrast)) {
            return "unknown";
        }
    } else if (line != "reset") {
        return "unknown";
    }
    // An overflow is told to the asker, not in a message box of the
    // listener's, where nobody who asked would see it.
    const auto ramp = computeRamp(brightness, contrast);
    if (!ramp.ok()) {
        return "failed " + oneLine(messageText(*ramp.failure));
    }
    if (monitor.SetBrightAndCont(brightness, contrast)) {
        return "ok";
    }
    const auto reason = gammaUnavailableReason(display);
    return "failed " + oneLine(reason ? *reason : std::string("дисплей не принял гамму."));
}

} // namespace glazolad
