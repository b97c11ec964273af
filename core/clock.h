#pragma once
// The local date and time. Injected wherever the program reads the clock, so
// that tests can stand at 23:59 on 21 June.

namespace glazolad {

// A local calendar date and time of day, to the second.
struct LocalDateTime {
    int year = 2000;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0; // 0..59
    int second = 0; // 0..59

    // Seconds after local midnight, 0..86399.
    int secondOfDay() const { return hour * 3600 + minute * 60 + second; }
    bool operator==(const LocalDateTime&) const = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
};

} // namespace glazolad
