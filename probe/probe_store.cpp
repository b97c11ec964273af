// Probe ops of the settings store: the numeric field check and contrast ageing.

#include "probe/probe.h"
#include "store/contrast_ageing.h"
#include "store/numeric.h"

namespace glazolad::probe {

namespace {

// The field is required: a missing one throws from field(), and null is refused as not being a
// text.
std::string textField(const Json& request, const char* name) {
    const Json& v = field(request, name);
    if (!v.is_string()) {
        throw ProbeError{std::string("\"") + name + "\" is a text"};
    }
    return v.get<std::string>();
}

// A bound given as a number, or null (or left out) when it is absent.
std::optional<double> boundField(const Json& request, const char* name) {
    const auto it = request.find(name);
    if (it == request.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_number()) {
        throw ProbeError{std::string("\"") + name + "\" is a number or null"};
    }
    return it->get<double>();
}

// The resulting text is given even when the check fails, with the error beside it, so a caller can
// see what the field would hold after a refused input.
Json numeric(const Json& request) {
    const std::string text = textField(request, "text");
    const auto r = Numeric(text, boundField(request, "min"), boundField(request, "max"));
    Json answer{{"text", r.value}};
    if (!r.ok()) {
        answer["error"] = failureJson(*r.failure);
    }
    return answer;
}

// A bad "today" is a malformed request, and parseShortDate() also refuses days the month lacks,
// such as 31.02.2024. The stored date goes on as raw text instead, because ageContrast() reports a
// bad one as its own failure.
Json ageing(const Json& request) {
    const auto today = parseShortDate(textField(request, "today"));
    if (!today) {
        throw ProbeError{"\"today\" is a date dd.MM.yyyy"};
    }
    const Json& enabled = field(request, "enabled");
    if (!enabled.is_boolean()) {
        throw ProbeError{"\"enabled\" is true or false"};
    }
    const auto r = ageContrast(textField(request, "stored"), *today, textField(request, "persent"),
                               textField(request, "contrast"), enabled.get<bool>());
    // new_date stays null unless the ageing ran to its end. If the second raise fails, contrast
    // holds the result of the first, new_date is null and the error is set.
    Json answer{{"contrast", r.value.contrast}, {"new_date", nullptr}};
    if (r.value.newDate) {
        answer["new_date"] = *r.value.newDate;
    }
    if (!r.ok()) {
        answer["error"] = failureJson(*r.failure);
    }
    return answer;
}

[[maybe_unused]] const bool registered = registerOps({{"numeric", numeric}, {"ageing", ageing}});

} // namespace

} // namespace glazolad::probe
