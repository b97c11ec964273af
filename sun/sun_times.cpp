#include "sun/sun_times.h"

#include "core/numbers.h"

#include <cmath>
#include <cstdint>

// Failures count the statements of each operation this way:
//   GetSunRiseSet    1 reads the latitude, 2 reads the longitude;
//   GetMilitaryTime  1 reads the zone.
// Nothing after those readings can fail: every division has a divisor that a
// finite double cannot make zero, and the square roots see only 0..1.

namespace glazolad {

namespace {

constexpr double kDegreesToRadians = kSunPi / 180.0;
constexpr double kRadiansToDegrees = 180.0 / kSunPi;
constexpr double kDegreesPerHour = 15.0;

} // namespace

double GetRange(double angle) {
    const double r = angle / kSunTwoPi;
    double p = (r - std::trunc(r)) * kSunTwoPi;
    if (p < 0.0) {
        p = p + kSunTwoPi;
    }
    return p;
}

double sunDayNumber(int year, int month, int day) {
    // Whole-number divisions that drop the remainder, as the formula was
    // written for; 64 bits so that no year of a clock can overflow it.
    const std::int64_t y = year;
    const std::int64_t m = month;
    const std::int64_t whole =
        367 * y - 7 * (y + (m + 9) / 12) / 4 + 275 * m / 9 + static_cast<std::int64_t>(day);
    return static_cast<double>(whole) - 730531.5;
}

double sunHourAngle(double c) {
    if (c > 1.0) {
        return 0.0;
    }
    if (c < -1.0) {
        return kSunPi;
    }
    if (c == 0.0) {
        // The arctangent form divides by c. Its limit from above, π/2, is also
        // arccos 0, so the sun's position stays continuous with c > 0 instead
        // of the pass failing on a division by zero.
        return kSunPi / 2.0;
    }
    // Not arccos c: for c < 0 this is arccos c − π, and the scheduler's
    // twelve-hour correction relies on exactly that.
    return std::atan(std::sqrt(1.0 - c * c) / c);
}

SunPasses sunPasses(double latitude, double longitude, bool sunset, int year, int month, int day) {
    const double phi = latitude * kDegreesToRadians;
    const double lambdaG = longitude * kDegreesToRadians;
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double sinH0 = std::sin(kSunRiseAltitude * kDegreesToRadians);
    const double s = sunset ? -1.0 : 1.0;

    SunPasses out;
    out.dayNumber = sunDayNumber(year, month, day);
    const double d = out.dayNumber;

    double utOld = kSunPi;
    double utNew = 0.0;
    int n = 0;
    // The test comes before every pass, so the first pass always runs.
    while (std::fabs(utOld - utNew) > kSunConvergence && n < kSunMaxPasses) {
        n = n + 1;
        utOld = utNew;
        const double t = (d + utOld / kSunTwoPi) / 36525.0;
        const double l = GetRange(4.8949504201433 + 628.331969753199 * t);
        const double g = GetRange(6.2400408 + 628.3019501 * t);
        const double c = 0.033423 * std::sin(g) + 0.00034907 * std::sin(2.0 * g);
        const double lambda = l + c;
        const double e =
            -c + 0.0430398 * std::sin(2.0 * lambda) - 0.00092502 * std::sin(4.0 * lambda);
        const double epsilon = 0.409093 - 0.0002269 * t;
        // The declination: the arcsine of x in its arctangent form.
        const double x = std::sin(lambda) * std::sin(epsilon);
        const double delta = std::atan(x / std::sqrt(1.0 - x * x));
        const double gha = utOld - kSunPi + e;
        const double cosH = (sinH0 - sinPhi * std::sin(delta)) / (cosPhi * std::cos(delta));
        const double h = sunHourAngle(cosH);
        utNew = GetRange(utOld - (gha + lambdaG + s * h));
    }

    out.passes = n;
    out.utNew = utNew;
    out.hours = utNew * kRadiansToDegrees / kDegreesPerHour;
    return out;
}

double militaryMinutes(double hours, double zone) {
    double t = hours;
    if (t + zone < 0.0) {
        t = t + 24.0;
    }
    if (t + zone > 24.0) {
        t = t - 24.0;
    }
    const double a = t + zone;
    const double hh = std::floor(a);
    const double mm = (a - hh) * 60.0;
    // The clock reading hhmm with the minutes rounded half up; a minute part
    // of 60 is carried by the digits themselves (07:60 reads as 480 minutes).
    const double reading = std::floor(100.0 * hh + mm + 0.5);
    // Only the last four digits of the reading count, whatever its sign.
    const double digits = std::fmod(std::fabs(reading), 10000.0);
    const double clockHours = std::floor(digits / 100.0);
    const double clockMinutes = digits - 100.0 * clockHours;
    return 60.0 * clockHours + clockMinutes;
}

Outcome<OptionalMinutes> GetMilitaryTime(double hours, std::string_view zone) {
    Outcome<OptionalMinutes> out;
    const auto z = parseRegional(zone);
    if (!z) {
        out.failure = Failure::make("GetMilitaryTime", ErrorNumber::TypeMismatch, 1);
        return out;
    }
    out.value = militaryMinutes(hours, *z);
    return out;
}

Outcome<OptionalMinutes> GetSunRiseSet(std::string_view latitude, std::string_view longitude,
                                       std::string_view zone, std::string_view selector, int year,
                                       int month, int day) {
    Outcome<OptionalMinutes> out;
    const auto lat = parseRegional(latitude);
    if (!lat) {
        out.failure = Failure::make("GetSunRiseSet", ErrorNumber::TypeMismatch, 1);
        return out;
    }
    const auto lon = parseRegional(longitude);
    if (!lon) {
        out.failure = Failure::make("GetSunRiseSet", ErrorNumber::TypeMismatch, 2);
        return out;
    }
    const bool sunset = selector == "S" || selector == "s";
    const SunPasses passes = sunPasses(*lat, *lon, sunset, year, month, day);
    // The zone is read only here, so its failure is GetMilitaryTime's own.
    return GetMilitaryTime(passes.hours, zone);
}

} // namespace glazolad
