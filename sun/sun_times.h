#pragma once
// Sun_Functions: the local clock time of sunrise and sunset for a place and a
// date, in whole minutes after local midnight.
//
// The sun's centre is taken to rise and set at 0.833 degrees below the horizon
// (refraction and the sun's radius). Its position comes from the low-precision
// formulas of the mean longitude, mean anomaly, equation of centre, equation of
// time and obliquity of the ecliptic; the universal time of the event is found
// by fixed-point passes and then turned into the local time of the zone.
//
// On days longer than twelve hours the passes settle half a day away from the
// events (sunrise comes out later than sunset); the scheduler moves both values
// back by twelve hours (see day_schedule.h). The hour angle below is computed
// with the arctangent form precisely so that this correction holds.

#include "core/failure.h"

#include <optional>
#include <string_view>

namespace glazolad {

// π to fifteen significant digits, as the computation has always used it (not
// the full double value), and 2π written to the same precision. Every degree
// and radian factor of the module is derived from kSunPi.
inline constexpr double kSunPi = 3.14159265358979;
inline constexpr double kSunTwoPi = 6.28318530717958;

// Altitude of the sun's centre at rise and set, degrees.
inline constexpr double kSunRiseAltitude = -0.833;

// The passes stop once two successive universal times differ by at most this
// many radians, or after kSunMaxPasses passes.
inline constexpr double kSunConvergence = 0.001;
inline constexpr int kSunMaxPasses = 35;

// A time that may be missing: empty when its computation failed (the
// scheduler reads that as 0).
using OptionalMinutes = std::optional<double>;

// An angle in radians brought into [0, 2π) with the 15-digit 2π.
double GetRange(double angle);

// Days from 2000-01-01 12:00 UT to 0:00 UT of the given calendar date
// (6015.5 for 2016-06-21). Year, month 1..12, day 1..31.
double sunDayNumber(int year, int month, int day);

// The hour angle of the event, radians, from its cosine c: 0 when c > 1 (the
// sun stays below), π when c < -1 (it stays above), otherwise
// arctan(√(1 − c²) / c), which lies in [-π/2, π/2] and is negative for c < 0.
double sunHourAngle(double c);

// What the passes of one sunrise or sunset computation arrived at.
struct SunPasses {
    double dayNumber = 0; // as sunDayNumber
    int passes = 0;       // passes run, 1..kSunMaxPasses
    double utNew = 0;     // universal time of the event, radians in [0, 2π)
    double hours = 0;     // the same in decimal hours, [0, 24)
};

// The passes for a latitude and longitude in degrees (north and east
// positive); sunset when `sunset` is true, otherwise sunrise.
SunPasses sunPasses(double latitude, double longitude, bool sunset, int year, int month, int day);

// Minutes after local midnight (a whole number, normally 0..1440) of a
// universal time of day `hours` (decimal hours, 0 up to 24) in a zone `zone`
// hours east of UTC. The local time is brought back into the day by ±24 hours
// and rounded to the nearest minute, halves upward; 24:00 gives 1440.
double militaryMinutes(double hours, double zone);

// GetMilitaryTime with the zone as the settings field holds it ("+3",
// "-5", "+5,5"). A zone that is not a number fails naming GetMilitaryTime
// (type mismatch) and the result is empty.
Outcome<OptionalMinutes> GetMilitaryTime(double hours, std::string_view zone);

// Minutes after local midnight of sunrise, or of sunset when `selector` is
// "S" or "s", on the date year-month-day at the place given by the texts of
// the settings fields: latitude in degrees north, longitude in degrees east,
// zone in hours east of UTC, each a number in the regional format (decimal
// comma, optional sign). The result is a whole number, normally 0..1440.
// A latitude or longitude that is not a number fails naming GetSunRiseSet, a
// zone that is not a number fails naming GetMilitaryTime (type mismatch both);
// the result is then empty.
Outcome<OptionalMinutes> GetSunRiseSet(std::string_view latitude, std::string_view longitude,
                                       std::string_view zone, std::string_view selector, int year,
                                       int month, int day);

} // namespace glazolad
