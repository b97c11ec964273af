/*
 * Keeps one per-user registry value that starts the program at logon. enable() turns the path into
 * a quoted command through runCommandFor() and hands it to write(), while disable() writes an
 * empty text through the same path. value() reads the text back for comparison or display.
 */
#include "platform/win32/autostart_win32.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <utility>

namespace glazolad::win32 {

std::optional<std::wstring> runCommandFor(const std::string& programPath) {
    const auto path = widen(programPath);
    if (!path || path->empty()) {
        return std::nullopt;
    }
    for (const wchar_t c : *path) {
        // A file name never holds a double quote, and one would end the
        // quoted path early.
        if (c == L'"' || c < 0x20) {
            return std::nullopt;
        }
    }
    return L"\"" + *path + L"\"";
}

Win32Autostart::Win32Autostart(std::wstring key) : m_key(std::move(key)) {}

bool Win32Autostart::enable(const std::string& programPath) {
    const auto command = runCommandFor(programPath);
    return command && write(*command);
}

// Afterwards value() gives an empty string, not nullopt, because the entry still exists.
bool Win32Autostart::disable() {
    return write(std::wstring());
}

bool Win32Autostart::write(const std::wstring& text) {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, m_key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                          &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // The size is in bytes and counts the terminator: the path C:\a.exe gives 10 characters with
    // its quotes, so (10 + 1) × 2 = 22.
    const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    const LONG written = ::RegSetValueExW(key, kRunValue, 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(text.c_str()), bytes);
    ::RegCloseKey(key);
    return written == ERROR_SUCCESS;
}

std::optional<std::wstring> Win32Autostart::value() const {
    DWORD type = 0;
    DWORD bytes = 0;
    if (::RegGetValueW(HKEY_CURRENT_USER, m_key.c_str(), kRunValue, RRF_RT_REG_SZ, &type, nullptr,
                       &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    // The text may have grown since its size was asked; the call then fails and the result is
    // nullopt.
    if (::RegGetValueW(HKEY_CURRENT_USER, m_key.c_str(), kRunValue, RRF_RT_REG_SZ, &type,
                       text.data(), &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // Cuts the terminator and the spare character: 22 bytes make a buffer of 12, trimmed to 10.
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
}

} // namespace glazolad::win32
