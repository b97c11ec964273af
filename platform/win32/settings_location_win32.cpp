// Where Settings.ini is kept on Windows: in the program's own folder, beside
// the executable, wherever that is.

#include "core/settings_location.h"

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

// On Windows the program's folder is the settings' place wherever it is:
// the per-user install puts the program in a folder of the user's own.
bool isSystemFolder(const std::string&) {
    return false;
}

std::optional<std::string> settingsNotice(const std::string& settingsPath) {
    if (settingsPath.empty()) {
        return "не найдена папка программы: настройки не сохраняются.";
    }
    const auto path = win32::widen(settingsPath);
    const DWORD attributes = path ? ::GetFileAttributesW(path->c_str()) : INVALID_FILE_ATTRIBUTES;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return "файл настроек " + settingsPath +
               " защищён от записи: программа его не меняет, настройки не сохраняются.";
    }
    return std::nullopt;
}

std::string settingsPathFor(const std::string& executablePath) {
    return folderOf(executablePath) + "Settings.ini";
}

} // namespace glazolad
