// glazolad-guardian.exe: started by the program, never by hand. Gives the
// screen back when the program ends without its unload step (see
// platform/win32/guardian_win32.h).

#include "platform/win32/guardian_win32.h"

#include <windows.h>
#include <shellapi.h>

int main() {
    using namespace glazolad::win32;
    int count = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    GuardianHandles handles;
    const bool parsed = argv && parseGuardianArguments(count - 1, argv + 1, handles);
    if (argv) {
        ::LocalFree(argv);
    }
    if (!parsed) {
        ::MessageBoxW(nullptr, L"glazolad-guardian запускается самим Глазоладом и отдельно не нужен.",
                      L"Глазолад", MB_OK | MB_ICONINFORMATION);
        return 2;
    }
    // Hold no folder of the program's: it may be moved or removed meanwhile.
    wchar_t system[MAX_PATH];
    if (::GetSystemDirectoryW(system, MAX_PATH)) {
        ::SetCurrentDirectoryW(system);
    }
    GdiGammaDevices devices;
    switch (watchProgram(handles, devices)) {
    case GuardianEnd::Finished:
    case GuardianEnd::Restored:
        return 0;
    case GuardianEnd::RestoreFailed:
    case GuardianEnd::WatchFailed:
        return 1;
    }
    return 1;
}
