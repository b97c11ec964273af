// Runs a test program at each of the given resolutions: sets the logical
// dots per inch Wine and Windows give a new process (LogPixels, HKCU\Control
// Panel\Desktop), starts the program with GLAZOLAD_EXPECT_DPI telling it
// which, and puts the value back afterwards. Fails when any run failed.
//   toolkit_win32_dpi PROGRAM DPI...

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr wchar_t kDesktop[] = L"Control Panel\\Desktop";

bool readDpi(DWORD& value) {
    DWORD size = sizeof value;
    return RegGetValueW(HKEY_CURRENT_USER, kDesktop, L"LogPixels", RRF_RT_REG_DWORD, nullptr,
                        &value, &size) == ERROR_SUCCESS;
}

void writeDpi(const DWORD* value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kDesktop, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        return;
    }
    if (value) {
        RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(value),
                       sizeof *value);
    } else {
        RegDeleteValueW(key, L"LogPixels");
    }
    RegCloseKey(key);
}

int runAt(const std::wstring& program, DWORD dpi) {
    writeDpi(&dpi);
    SetEnvironmentVariableW(L"GLAZOLAD_EXPECT_DPI", std::to_wstring(dpi).c_str());
    std::wstring line = L"\"" + program + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &si, &pi)) {
        std::fwprintf(stderr, L"cannot start %ls: error %lu\n", program.c_str(), GetLastError());
        return 1;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return static_cast<int>(code);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fwprintf(stderr, L"usage: toolkit_win32_dpi PROGRAM DPI...\n");
        return 2;
    }
    DWORD saved = 0;
    const bool had = readDpi(saved);
    int failed = 0;
    for (int i = 2; i < argc; ++i) {
        const DWORD dpi = static_cast<DWORD>(std::wcstoul(argv[i], nullptr, 10));
        std::wprintf(L"== %lu dpi\n", dpi);
        std::fflush(stdout);
        if (runAt(argv[1], dpi) != 0) {
            std::wprintf(L"== %lu dpi: FAILED\n", dpi);
            ++failed;
        }
    }
    writeDpi(had ? &saved : nullptr);
    return failed == 0 ? 0 : 1;
}
