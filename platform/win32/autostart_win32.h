#pragma once
// The autostart entry of the current user: the value "Глазолад v.1.0" under
// HKCU\Software\Microsoft\Windows\CurrentVersion\Run, a REG_SZ holding the
// program's path in double quotes (so a path with blanks starts that very
// program), or an empty text when switched off (the value stays, and starts
// nothing). One RegSetValueExW writes it whole.

#include "core/autostart.h"

#include <optional>
#include <string>

namespace glazolad::win32 {

inline constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kRunValue[] = L"Глазолад v.1.0";

class Win32Autostart final : public Autostart {
public:
    // The value kRunValue under HKEY_CURRENT_USER\key.
    explicit Win32Autostart(std::wstring key = kRunKey);

    bool enable(const std::string& programPath) override;
    bool disable() override;

    // The value's text now; nullopt when it is missing or not a text.
    std::optional<std::wstring> value() const;

private:
    bool write(const std::wstring& text);

    std::wstring m_key;
};

// The Run value's text for programPath: the path in double quotes; nullopt
// for a path no command line can carry (empty, a double quote, a control
// character, not UTF-8).
std::optional<std::wstring> runCommandFor(const std::string& programPath);

} // namespace glazolad::win32
