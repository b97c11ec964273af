// Probe ops of the solar schedule: one sunrise or sunset, the scheduler's
// pair with its captions and messages, the period of day, and the two
// time-zone rules of the location panel.

#include "probe/probe.h"
#include "sun/day_schedule.h"
#include "sun/period_of_day.h"
#include "sun/sun_times.h"
#include "sun/time_zone_rules.h"

#include <climits>

namespace glazolad::probe {

namespace {

// Carries the parts of a date from dateField() to the solar functions, which take them as separate
// numbers.
struct Date {
    int year, month, day;
};

std::string stringField(const Json& request, const char* name) {
    const Json& v = field(request, name);
    if (!v.is_string()) {
        throw ProbeError{std::string("\"") + name + "\" is a text"};
    }
    return v.get<std::string>();
}

// The bounds are tested on the long long value, so 2147483648 is refused instead of turning
// negative in the 32-bit result.
std::int32_t int32Field(const Json& request, const char* name) {
    const Json& v = field(request, name);
    if (!v.is_number_integer() || v.get<long long>() < INT32_MIN ||
        v.get<long long>() > INT32_MAX) {
        throw ProbeError{std::string("\"") + name + "\" is a 32-bit integer"};
    }
    return v.get<std::int32_t>();
}

// Reads "N1-N2-N3" or "N1:N2:N3" exactly: three groups of one to four digits
// between two separators, nothing else.
bool readTriple(const std::string& text, char separator, int& a, int& b, int& c) {
    // The pointers let one loop fill the three results. On a false return some of them may already
    // be written, so callers use them only after true.
    int* parts[] = {&a, &b, &c};
    std::size_t i = 0;
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            if (i >= text.size() || text[i] != separator) {
                return false;
            }
            ++i;
        }
        int value = 0;
        std::size_t digits = 0;
        // At most four digits are taken, which keeps value within 9999. In "12345-1-1" the group
        // stops at 1234, and the 5 then stands where the separator should be, so the text is
        // refused.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
            value = value * 10 + (text[i] - '0');
            ++i;
            ++digits;
        }
        // An empty group, as in "2024--05", is refused here.
        if (digits == 0) {
            return false;
        }
        *parts[k] = value;
    }
    // Text left after the third group, even a space, makes the whole string invalid.
    return i == text.size();
}

Date dateField(const Json& request) {
    Date d{};
    if (!readTriple(stringField(request, "date"), '-', d.year, d.month, d.day) || d.year < 1 ||
        d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) {
        throw ProbeError{"\"date\" is YYYY-MM-DD"};
    }
    return d;
}

// Gives 0 for 00:00:00 and 86399 for 23:59:59; 06:30:15 is 21600 + 1800 + 15 = 23415.
std::int32_t secondOfDayField(const Json& request) {
    int h = 0;
    int m = 0;
    int s = 0;
    if (!readTriple(stringField(request, "time"), ':', h, m, s) || h < 0 || h > 23 || m < 0 ||
        m > 59 || s < 0 || s > 59) {
        throw ProbeError{"\"time\" is HH:MM:SS"};
    }
    return h * 3600 + m * 60 + s;
}

// The value and the error are copied independently of each other, so the answer shows just what
// GetSunRiseSet() returned. A null value means it gave none.
Json sun(const Json& request) {
    const Date d = dateField(request);
    const auto r = GetSunRiseSet(stringField(request, "latitude"),
                                 stringField(request, "longitude"), stringField(request, "zone"),
                                 stringField(request, "which"), d.year, d.month, d.day);
    Json answer{{"value", nullptr}};
    if (r.value) {
        answer["value"] = *r.value;
    }
    if (r.failure) {
        answer["error"] = failureJson(*r.failure);
    }
    return answer;
}

// Failures do not replace the schedule: they are listed in order under "messages", and the times
// and captions are given beside them. An empty list means that none was recorded.
Json day(const Json& request) {
    const Date d = dateField(request);
    const DaySchedule s =
        daySchedule(stringField(request, "latitude"), stringField(request, "longitude"),
                    stringField(request, "zone"), d.year, d.month, d.day);
    Json messages = Json::array();
    for (const auto& f : s.failures) {
        messages.push_back(failureJson(f));
    }
    return Json{{"sunrise", s.sunrise},
                {"sunset", s.sunset},
                {"captions", {s.morningCaption, s.eveningCaption}},
                {"messages", messages}};
}

// sunrise and sunset may be any 32-bit integers, while the time is limited to the seconds of one
// day.
Json period(const Json& request) {
    const std::int32_t sunrise = int32Field(request, "sunrise");
    const std::int32_t sunset = int32Field(request, "sunset");
    return Json{{"code", Period_of_day(sunrise, sunset, secondOfDayField(request))}};
}

Json bias(const Json& request) {
    return Json{{"text", zoneTextFromBias(int32Field(request, "bias"))}};
}

// On failure the text is null and the error is given, so a caller does not take a leftover text
// for an estimate.
Json zoneEstimate(const Json& request) {
    const auto r = zoneEstimateText(stringField(request, "longitude"));
    if (r.failure) {
        return Json{{"text", nullptr}, {"error", failureJson(*r.failure)}};
    }
    return Json{{"text", r.value}};
}

// Initialising this constant registers the ops; a new handler in this file cannot be reached by
// requests until it is listed here.
[[maybe_unused]] const bool registered = registerOps({{"sun", sun},
                                                      {"day", day},
                                                      {"period", period},
                                                      {"bias", bias},
                                                      {"zone_estimate", zoneEstimate}});

} // namespace

} // namespace glazolad::probe
