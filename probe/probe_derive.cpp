// Probe ops of the period values and the monitor rules: derive,
// monitor_value, monitor_lists, unknown_brightness, unknown_contrast.

#include "engine/monitor_rules.h"
#include "engine/period_values.h"
#include "probe/probe.h"

#include <map>
#include <string>

namespace glazolad::probe {

namespace {

// A monitor left out and a null one both mean None. The names are matched exactly, so "LCD" is
// refused, as is a value that is not a string.
MonitorType monitorField(const Json& request) {
    const auto it = request.find("monitor");
    if (it == request.end() || it->is_null()) {
        return MonitorType::None;
    }
    if (*it == "lcd") {
        return MonitorType::Lcd;
    }
    if (*it == "crt") {
        return MonitorType::Crt;
    }
    throw ProbeError{"\"monitor\" is \"lcd\", \"crt\" or null"};
}

// Only a field that is left out takes the absent text. A field present as null or as a number is
// refused, so numeric settings must be sent as strings, "50" rather than 50.
std::string textField(const Json& request, const char* name, std::string_view absent) {
    const auto it = request.find(name);
    if (it == request.end()) {
        return std::string(absent);
    }
    if (!it->is_string()) {
        throw ProbeError{std::string("\"") + name + "\" is a text"};
    }
    return it->get<std::string>();
}

// Sets the one option of its group; a second option of the same group is a
// malformed request, since the options of a group exclude each other.
template <class Group> void choose(Group& group, Group option, const std::string& name) {
    // None marks a group not chosen yet, so naming the same option twice is refused just like
    // naming two different ones.
    if (group != Group::None) {
        throw ProbeError{"\"" + name + "\": one option per group"};
    }
    group = option;
}

// Fills up to three independent groups: natural light, artificial light and intensity. For
// example, ["natural_far", "intensity_lamp"] sets two of them and leaves the artificial group at
// its default. The order of the names has no effect on an accepted list, because choose() lets a
// group be set once.
LightingOptions optionsField(const Json& request) {
    LightingOptions o;
    const auto it = request.find("options");
    if (it == request.end()) {
        return o;
    }
    if (!it->is_array()) {
        throw ProbeError{"\"options\" is a list of option names"};
    }
    for (const Json& item : *it) {
        // An item that is not a string is turned into its JSON text, which matches no option name:
        // 5 ends as "unknown option 5" instead of a type error from the JSON library.
        const std::string name = item.is_string() ? item.get<std::string>() : item.dump();
        if (name == "natural_close") {
            choose(o.natural, NaturalLight::Close, name);
        } else if (name == "natural_far") {
            choose(o.natural, NaturalLight::Far, name);
        } else if (name == "natural_off") {
            choose(o.natural, NaturalLight::Off, name);
        } else if (name == "artificial_close") {
            choose(o.artificial, ArtificialLight::Close, name);
        } else if (name == "artificial_far") {
            choose(o.artificial, ArtificialLight::Far, name);
        } else if (name == "artificial_off") {
            choose(o.artificial, ArtificialLight::Off, name);
        } else if (name == "intensity_office") {
            choose(o.intensity, LightIntensity::Office, name);
        } else if (name == "intensity_chandelier") {
            choose(o.intensity, LightIntensity::Chandelier, name);
        } else if (name == "intensity_lamp") {
            choose(o.intensity, LightIntensity::Lamp, name);
        } else {
            throw ProbeError{"unknown option " + name};
        }
    }
    return o;
}

// Corrections that are not named keep the default text of CorrectionTexts. The texts are not
// checked here for being numbers; that is left to the derivation, so a request can try malformed
// ones.
CorrectionTexts correctionsField(const Json& request) {
    CorrectionTexts t;
    const auto it = request.find("corrections");
    if (it == request.end()) {
        return t;
    }
    if (!it->is_object()) {
        throw ProbeError{"\"corrections\" is an object of texts"};
    }
    // Each JSON key is spelled like the member it sets, and the map turns the key into a pointer
    // to that member. A new correction needs its entry here, or requests that name it are refused
    // as unknown.
    const std::map<std::string, std::string CorrectionTexts::*> fields = {
        {"brightness_natural_close", &CorrectionTexts::brightness_natural_close},
        {"brightness_natural_far", &CorrectionTexts::brightness_natural_far},
        {"brightness_natural_off", &CorrectionTexts::brightness_natural_off},
        {"brightness_artificial_close", &CorrectionTexts::brightness_artificial_close},
        {"brightness_artificial_far", &CorrectionTexts::brightness_artificial_far},
        {"brightness_artificial_off", &CorrectionTexts::brightness_artificial_off},
        {"brightness_intensity_office", &CorrectionTexts::brightness_intensity_office},
        {"brightness_intensity_chandelier", &CorrectionTexts::brightness_intensity_chandelier},
        {"brightness_intensity_lamp", &CorrectionTexts::brightness_intensity_lamp},
        {"contrast_natural_close", &CorrectionTexts::contrast_natural_close},
        {"contrast_natural_far", &CorrectionTexts::contrast_natural_far},
        {"contrast_natural_off", &CorrectionTexts::contrast_natural_off},
        {"contrast_artificial_close", &CorrectionTexts::contrast_artificial_close},
        {"contrast_artificial_far", &CorrectionTexts::contrast_artificial_far},
        {"contrast_artificial_off", &CorrectionTexts::contrast_artificial_off},
        {"contrast_intensity_office", &CorrectionTexts::contrast_intensity_office},
        {"contrast_intensity_chandelier", &CorrectionTexts::contrast_intensity_chandelier},
        {"contrast_intensity_lamp", &CorrectionTexts::contrast_intensity_lamp},
    };
    for (const auto& [key, value] : it->items()) {
        const auto f = fields.find(key);
        if (f == fields.end()) {
            throw ProbeError{"unknown correction \"" + key + "\""};
        }
        if (!value.is_string()) {
            throw ProbeError{"correction \"" + key + "\" is a text"};
        }
        // The pointer to member picks the field of t: "contrast_natural_far" writes
        // t.contrast_natural_far.
        t.*(f->second) = value.get<std::string>();
    }
    return t;
}

// Gathers the inputs from the request, with a default for each one left out, and runs the
// derivation once. A malformed request throws before the derivation starts, while a failure of the
// derivation itself is part of the answer, next to the positions it had reached.
Json derive(const Json& request) {
    PeriodInputs in;
    in.options = optionsField(request);
    in.monitor = monitorField(request);
    // A rated value left out becomes the placeholder text of its list, whereas the global
    // corrections below start from "0".
    in.rated_brightness = textField(request, "rated_brightness", kBrightnessPlaceholder);
    in.rated_contrast = textField(request, "rated_contrast", kContrastPlaceholder);
    in.corrections = correctionsField(request);
    in.global_brightness = textField(request, "global_brightness", "0");
    in.global_contrast = textField(request, "global_contrast", "0");

    const auto out = derivePeriodPositions(in);
    Json positions = Json::array();
    for (std::size_t i = 0; i < kPeriodSliderCount; ++i) {
        // The array has kPeriodSliderCount entries whatever happens, so an index means the same
        // slider in each answer. Positions from reached on are null: with reached at 2, entries 0
        // and 1 carry numbers and the rest are null, which keeps a slider that was not computed
        // apart from one at 0.
        positions.push_back(i < out.value.reached ? Json(out.value.position[i]) : Json(nullptr));
    }
    Json answer{{"positions", positions}};
    // The error is added to the positions rather than replacing them, so a caller must look for
    // "error" to know whether the derivation ran to its end.
    if (!out.ok()) {
        answer["error"] = failureJson(*out.failure);
    }
    return answer;
}

// A text that is no monitor value is a normal answer with "valid" false; only a missing or
// non-string "text" is an error of the request.
Json monitorValue(const Json& request) {
    const Json& text = field(request, "text");
    if (!text.is_string()) {
        throw ProbeError{"\"text\" is a text"};
    }
    return Json{{"valid", isMonitorValue(text.get<std::string>())}};
}

// Without a "monitor" field the answer holds the lists for MonitorType::None, since monitorField()
// reads its absence that way.
Json monitorLists(const Json& request) {
    const MonitorType type = monitorField(request);
    Json brightness = Json::array();
    for (auto item : brightnessItems(type)) {
        brightness.push_back(std::string(item));
    }
    Json contrast = Json::array();
    for (auto item : contrastItems(type)) {
        contrast.push_back(std::string(item));
    }
    return Json{{"brightness", brightness}, {"contrast", contrast}};
}

// Null stands for no text at all, which keeps it distinct from an empty text.
Json optionalText(const std::optional<std::string>& text) {
    return Json{{"text", text ? Json(*text) : Json(nullptr)}};
}

Json unknownBrightness(const Json& request) {
    const Json& year = field(request, "year");
    // The range is checked on the wide value, before get<int>() narrows it: 4294967298 is refused
    // here, where a cut to 32 bits would leave 2. A year written as 2024.0 is a floating-point
    // number in JSON and is refused too.
    if (!year.is_number_integer() || year.get<long long>() < 1 || year.get<long long>() > 9999) {
        throw ProbeError{"\"year\" is a whole number of 1..9999"};
    }
    return optionalText(unknownBrightnessText(monitorField(request), year.get<int>()));
}

// Unlike the brightness op this one takes no year; the monitor type alone decides the text.
Json unknownContrast(const Json& request) {
    return optionalText(unknownContrastText(monitorField(request)));
}

// The constant exists for its initialiser: running registerOps() is what puts these ops in the
// table. The names on the left are what requests send as "op".
[[maybe_unused]] const bool registered = registerOps({{"derive", derive},
                                                      {"monitor_value", monitorValue},
                                                      {"monitor_lists", monitorLists},
                                                      {"unknown_brightness", unknownBrightness},
                                                      {"unknown_contrast", unknownContrast}});

} // namespace

} // namespace glazolad::probe
