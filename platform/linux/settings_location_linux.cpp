/*
 * Picks the path of the settings file and words the notice shown when settings cannot be kept.
 * settingsPathFor tries the executable's own folder, then XDG_CONFIG_HOME, then the home folder,
 * and returns an empty string when none serves, which settingsNotice turns into a message. Nothing
 * is cached or created here: the answers follow the environment and file system at the time of the
 * call.
 */
#include "core/settings_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace glazolad {

namespace {

bool isExistingFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The user's home: HOME when it names a folder, else the user database's.
std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/' && isExistingFolder(home)) {
        return home;
    }
    // The strings of entry point into this buffer, so it must outlive the copy made by the return
    // below.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/' && isExistingFolder(found->pw_dir)) {
        return found->pw_dir;
    }
    return {};
}

// A world-writable folder (/tmp and the like) is no place for the settings:
// another user could put a file of his there first.
bool isWorldWritable(const std::string& folder) {
    struct stat st {};
    // A folder that cannot be examined counts as world-writable, which rules it out.
    return ::stat(folder.empty() ? "." : folder.c_str(), &st) != 0 || (st.st_mode & S_IWOTH) != 0;
}

} // namespace

std::string currentExecutablePath() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

bool isSystemFolder(const std::string& folder) {
    // The closing slash keeps whole names apart: "/usr/bin/" matches "/usr/", "/usrdata/" does
    // not.
    for (const char* system : {"/usr/", "/bin/", "/sbin/", "/lib/", "/lib64/", "/opt/", "/snap/",
                               "/nix/store/", "/gnu/store/"}) {
        if (folder.rfind(system, 0) == 0) {
            return true;
        }
    }
    return false;
}

std::string settingsPathFor(const std::string& executablePath) {
    const std::string folder = folderOf(executablePath);
    // Root passes the access check almost anywhere, so system folders must be excluded by name as
    // well.
    if (!executablePath.empty() && !isSystemFolder(folder) && !isWorldWritable(folder) &&
        ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0) {
        return folder + "Settings.ini";
    }
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        return std::string(xdg) + "/glazolad/Settings.ini";
    }
    const std::string home = homeFolder();
    if (home.empty()) {
        return {};
    }
    return home + "/.config/glazolad/Settings.ini";
}

std::optional<std::string> settingsNotice(const std::string& settingsPath) {
    if (settingsPath.empty()) {
        return std::string("не найдена домашняя папка пользователя (нет ни XDG_CONFIG_HOME, ни "
                           "HOME, ни папки в базе пользователей): настройки не сохраняются.");
    }
    struct stat st {};
    // A file that does not exist yet gives no notice; mode 0444 does, 0644 does not.
    if (::stat(settingsPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        (st.st_mode & S_IWUSR) == 0) {
        return "файл настроек " + settingsPath +
               " защищён от записи: программа его не меняет, настройки не сохраняются.";
    }
    return std::nullopt;
}

} // namespace glazolad
