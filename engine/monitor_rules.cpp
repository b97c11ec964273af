/*
 * Decides what counts as a monitor's rated value and supplies the ready-made ones. Texts from the
 * combo boxes are tested either against a placeholder, ignoring letter case, or for the "number:1"
 * form. The list and typical-value functions depend on the monitor type alone, except that an
 * LCD's typical luminance also depends on the year. No state is kept, so calls may come in any
 * order.
 */
#include "engine/monitor_rules.h"

#include "core/numbers.h"
#include "core/text.h"

#include <array>

namespace glazolad {

namespace {

// The declared size must follow the list: a larger one would leave empty texts at the end of the
// returned span.
constexpr std::array<std::string_view, 7> kCrtBrightness = {"70:1",  "80:1",  "90:1", "100:1",
                                                            "110:1", "120:1", "130:1"};
constexpr std::array<std::string_view, 3> kCrtContrast = {"500:1", "550:1", "600:1"};
constexpr std::array<std::string_view, 21> kLcdBrightness = {
    "200:1", "250:1", "300:1",  "350:1",  "400:1",  "450:1",  "500:1",
    "550:1", "600:1", "650:1",  "700:1",  "750:1",  "800:1",  "850:1",
    "900:1", "950:1", "1000:1", "1050:1", "1100:1", "1150:1", "1200:1"};
constexpr std::array<std::string_view, 13> kLcdContrast = {
    "300:1",  "400:1",  "500:1",  "600:1",  "700:1",  "800:1", "900:1",
    "1000:1", "1100:1", "1200:1", "1300:1", "1400:1", "1500:1"};

} // namespace

bool isBrightnessPlaceholder(std::string_view text) {
    return equalsIgnoringCase(text, kBrightnessPlaceholder);
}

bool isContrastPlaceholder(std::string_view text) {
    return equalsIgnoringCase(text, kContrastPlaceholder);
}

bool isMonitorValue(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    const std::string_view number = text.substr(0, colon);
    // A colon at the very end is fine here: substr at the text's length gives an empty rest, which
    // then fails the comparison with "1".
    const std::string_view rest = text.substr(colon + 1);
    // A second colon would make three pieces; "1" excludes it already.
    return rest == "1" && parseRegional(number).has_value();
}

std::span<const std::string_view> brightnessItems(MonitorType type) {
    switch (type) {
    case MonitorType::Crt:
        return kCrtBrightness;
    case MonitorType::Lcd:
        return kLcdBrightness;
    case MonitorType::None:
        break;
    }
    // None ends up here and gives an empty span; the other spans view constants that live as long
    // as the program.
    return {};
}

std::span<const std::string_view> contrastItems(MonitorType type) {
    switch (type) {
    case MonitorType::Crt:
        return kCrtContrast;
    case MonitorType::Lcd:
        return kLcdContrast;
    case MonitorType::None:
        break;
    }
    return {};
}

std::optional<std::string> unknownBrightnessText(MonitorType type, int year) {
    switch (type) {
    case MonitorType::Crt:
        return "120:1";
    case MonitorType::Lcd: {
        // A clock standing before 2012 (a flat clock battery reads 1970 or
        // 2000) would give a luminance of zero or below, which darkens every
        // period or stops the derivation; such a year counts as 2012.
        const long long years = year > 2012 ? static_cast<long long>(year) - 2012 : 0;
        // The result may lie outside kLcdBrightness: 2030 gives 300 + 50 * 18 = 1200, its last
        // item, but 2031 gives "1250:1".
        return std::to_string(300 + 50 * years) + ":1";
    }
    case MonitorType::None:
        break;
    }
    return std::nullopt;
}

std::optional<std::string> unknownContrastText(MonitorType type) {
    if (type == MonitorType::None) {
        return std::nullopt;
    }
    // This text is an item of both contrast lists, so a change here should be checked against
    // each.
    return "500:1";
}

} // namespace glazolad
