/*
 * Chooses the path of Settings.ini from the program's own path: beside a portable program, else in
 * the user's configuration folder. Nothing is created here.
 */
#include "platform/settings_location.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace glazolad {

std::string currentExecutablePath() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

// The closing slashes matter: "/opt/" does not match "/opt-tools/". The build's install folder
// must match exactly, not just as a beginning.
bool isInstalledFolder(const std::string& folder) {
    // Installed system-wide (by a package or cmake --install): never the
    // program's folder, though root may write there.
    for (const char* system : {"/usr/", "/bin/", "/sbin/", "/opt/", "/snap/"}) {
        if (folder.rfind(system, 0) == 0) {
            return true;
        }
    }
    return folder == std::string(GLAZOLAD_INSTALL_BINDIR) + "/";
}

std::string settingsPathFor(const std::string& executablePath) {
    const std::string folder = folderOf(executablePath);
    // An unknown program path, empty after a failed currentExecutablePath, goes to the
    // configuration folder. A bare file name has an empty folder, so "." is tested instead.
    if (!executablePath.empty() && !isInstalledFolder(folder) &&
        ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0) {
        return folder + "Settings.ini";
    }
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        config = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0]) {
        config = std::string(home) + "/.config";
    } else {
        config = "/tmp";
    }
    return config + "/glazolad/Settings.ini";
}

} // namespace glazolad
