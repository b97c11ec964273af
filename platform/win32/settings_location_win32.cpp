// Where Settings.ini is kept on Windows: in the program's own folder, beside
// the executable, wherever that is.

#include "platform/settings_location.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace glazolad {

std::string currentExecutablePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return std::string();
        }
        if (length < buffer.size()) {
            buffer.resize(length);
            return win32::narrow(buffer);
        }
        if (buffer.size() >= 32768) {
            return std::string();
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool isInstalledFolder(const std::string&) {
    return false;
}

std::string settingsPathFor(const std::string& executablePath) {
    return folderOf(executablePath) + "Settings.ini";
}

} // namespace glazolad
