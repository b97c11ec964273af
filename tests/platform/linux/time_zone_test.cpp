// The time-zone bias and the local clock, with the zone set through TZ (POSIX
// zone rules, so no zone database is needed) and the instant injected.

#include "platform/linux/clock_linux.h"
#include "platform/linux/time_zone_bias_linux.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <sys/stat.h>

namespace glazolad {
namespace {

// Seconds since the epoch of a UTC date and time.
std::time_t utc(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return ::timegm(&t);
}

// Sets TZ for one test and puts the process's own back afterwards.
class InZone : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) {
            m_saved = tz;
        }
    }
    void TearDown() override {
        if (m_saved) {
            ::setenv("TZ", m_saved->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    static void zone(const std::string& tz) { ::setenv("TZ", tz.c_str(), 1); }

private:
    std::optional<std::string> m_saved;
};

using TimeZoneBiasTest = InZone;

TEST_F(TimeZoneBiasTest, BiasInForceIncludingDaylightSaving) {
    const struct {
        const char* tz;
        std::time_t at;
        int bias;
    } cases[] = {
        {"MSK-3", utc(2024, 6, 21), -180},
        {"UTC0", utc(2024, 6, 21), 0},
        {"EST5EDT,M3.2.0,M11.1.0", utc(2024, 1, 15), 300},
        {"EST5EDT,M3.2.0,M11.1.0", utc(2024, 7, 15), 240},
        // Either side of the spring change: 2024-03-10 02:00 local = 07:00 UTC.
        {"EST5EDT,M3.2.0,M11.1.0", utc(2024, 3, 10, 6, 59, 59), 300},
        {"EST5EDT,M3.2.0,M11.1.0", utc(2024, 3, 10, 7, 0, 0), 240},
        {"IST-5:30", utc(2024, 6, 21), -330},
        {"NPT-5:45", utc(2024, 6, 21), -345},
        {"NST3:30NDT,M3.2.0,M11.1.0", utc(2024, 1, 15), 210},
        {"NST3:30NDT,M3.2.0,M11.1.0", utc(2024, 7, 15), 150},
        // Southern summer: daylight saving in January.
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", utc(2024, 1, 15), -660},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", utc(2024, 7, 15), -600},
        {"<-12>12", utc(2024, 6, 21), 720},
        {"<+14>-14", utc(2024, 6, 21), -840},
        // Offsets with seconds round to the minute, halves to even.
        {"AMT-0:19:32", utc(1930, 6, 1), -20},
        {"XMT-0:01:30", utc(2024, 6, 21), -2},
        {"XMT-0:02:30", utc(2024, 6, 21), -2},
        {"XMT-0:00:29", utc(2024, 6, 21), 0},
    };
    for (const auto& c : cases) {
        zone(c.tz);
        EXPECT_EQ(timeZoneBiasAt(c.at), std::optional<int>(c.bias)) << c.tz << " at " << c.at;
    }
}

TEST_F(TimeZoneBiasTest, UnreadableInstantGivesNothing) {
    zone("MSK-3");
    EXPECT_EQ(timeZoneBiasAt(static_cast<std::time_t>(-1)), std::nullopt);
    // Past any year an int holds: the C library cannot convert it.
    EXPECT_EQ(timeZoneBiasAt(std::numeric_limits<std::time_t>::max()), std::nullopt);
    LocalTimeZoneBias unknown([] { return static_cast<std::time_t>(-1); });
    EXPECT_EQ(unknown.currentBias(), std::nullopt);
}

TEST_F(TimeZoneBiasTest, ReadsAtTheInjectedNowAndFollowsAZoneChange) {
    std::time_t now = utc(2024, 1, 15);
    LocalTimeZoneBias bias([&] { return now; });
    zone("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(bias.currentBias(), 300);
    now = utc(2024, 7, 15);
    EXPECT_EQ(bias.currentBias(), 240);
    zone("MSK-3");
    EXPECT_EQ(bias.currentBias(), -180);
}

using SystemClockTest = InZone;

TEST_F(SystemClockTest, LocalDateAndTimeOfAnInstant) {
    const struct {
        const char* tz;
        std::time_t at;
        LocalDateTime local;
    } cases[] = {
        {"MSK-3", utc(2024, 6, 21, 20, 59, 59), {2024, 6, 21, 23, 59, 59}},
        {"MSK-3", utc(2024, 6, 21, 21, 0, 0), {2024, 6, 22, 0, 0, 0}},
        {"UTC0", utc(2000, 2, 29, 0, 0, 0), {2000, 2, 29, 0, 0, 0}},
        {"EST5EDT,M3.2.0,M11.1.0", utc(2024, 3, 10, 6, 59, 59), {2024, 3, 10, 1, 59, 59}},
        {"EST5EDT,M3.2.0,M11.1.0", utc(2024, 3, 10, 7, 0, 0), {2024, 3, 10, 3, 0, 0}},
        {"EST5EDT,M3.2.0,M11.1.0", utc(2024, 1, 1, 2, 30, 0), {2023, 12, 31, 21, 30, 0}},
    };
    for (const auto& c : cases) {
        zone(c.tz);
        EXPECT_EQ(localDateTimeAt(c.at), c.local) << c.tz << " at " << c.at;
    }
    EXPECT_EQ(localDateTimeAt(static_cast<std::time_t>(-1)), LocalDateTime{});
}

TEST_F(SystemClockTest, LeapSecondReadsAsTheSecondBefore) {
    struct stat info {};
    if (::stat("/usr/share/zoneinfo/right/UTC", &info) != 0) {
        GTEST_SKIP() << "no zone with leap seconds (right/UTC) installed";
    }
    // 2017-01-01 00:00:00 UTC in POSIX seconds, as a constant: with a right/
    // zone loaded the C library's timegm counts leap seconds too.
    constexpr std::time_t newYear2017 = 1483228800;
    // In a right/ zone time_t counts the leap seconds: 26 were inserted
    // before the one at 2016-12-31 23:59:60, which is therefore this instant.
    const std::time_t leap = newYear2017 + 26;
    zone("right/UTC");
    EXPECT_EQ(localDateTimeAt(leap), (LocalDateTime{2016, 12, 31, 23, 59, 59}));
    EXPECT_EQ(localDateTimeAt(leap + 1), (LocalDateTime{2017, 1, 1, 0, 0, 0}));
}

} // namespace
} // namespace glazolad
