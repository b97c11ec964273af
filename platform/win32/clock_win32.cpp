/*
 * Fills all fields from a single GetLocalTime call, so they belong to the same moment; weekday and
 * milliseconds are dropped.
 */
#include "platform/win32/clock_win32.h"

#include <windows.h>

namespace glazolad::win32 {

LocalDateTime Win32Clock::now() const {
    SYSTEMTIME local{};
    ::GetLocalTime(&local);
    LocalDateTime result;
    result.year = local.wYear;
    result.month = local.wMonth;
    result.day = local.wDay;
    result.hour = local.wHour;
    result.minute = local.wMinute;
    result.second = local.wSecond;
    return result;
}

} // namespace glazolad::win32
