#pragma once
// Where Settings.ini is kept.

#include "core/file_access.h"

#include <string>

namespace glazolad {

// The program's folder followed by "Settings.ini" when that folder is
// writable (a portable install); otherwise, and always for a program
// installed system-wide (under /usr, /opt, or the build's install folder),
// $XDG_CONFIG_HOME/glazolad/Settings.ini, by default
// ~/.config/glazolad/Settings.ini. The folder is created on first save.
std::string settingsPathFor(const std::string& executablePath);

// Whether folder (ending in "/") is where installed programs live.
bool isInstalledFolder(const std::string& folder);

// The running program's executable, absolute (/proc/self/exe).
std::string currentExecutablePath();

} // namespace glazolad
