/*
 * An address passes the isShellAddress() filter, then conversion to UTF-16, then goes to the
 * opener; failing either of the first two drops it silently, with no report to the caller.
 */
#include "platform/win32/shell_win32.h"

#include "platform/win32/wide_text.h"

#include <windows.h>
#include <shellapi.h>

#include <utility>

namespace glazolad::win32 {

Win32Shell::Win32Shell()
    : Win32Shell([](const std::wstring& address) {
          ::ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
      }) {}

Win32Shell::Win32Shell(Opener opener) : m_opener(std::move(opener)) {}

void Win32Shell::open(const std::string& address) {
    if (!isShellAddress(address)) {
        return;
    }
    if (const auto wide = widen(address)) {
        m_opener(*wide);
    }
}

} // namespace glazolad::win32
