#include "platform/win32/speaker_win32.h"

#include <windows.h>

#include <thread>

namespace glazolad::win32 {

void Win32Speaker::beep(int hz, int durationMs) {
    // Beep() takes 37..32767 Hz; anything else would sound nothing at all.
    if (hz < 37 || hz > 32767 || durationMs <= 0) {
        return;
    }
    const auto frequency = static_cast<DWORD>(hz);
    const auto duration = static_cast<DWORD>(durationMs);
    try {
        std::thread([frequency, duration] { ::Beep(frequency, duration); }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: no tone rather than a stalled caller.
    }
}

} // namespace glazolad::win32
