#pragma once
// Where Settings.ini is kept.

#include "core/file_access.h"

#include <optional>
#include <string>

namespace glazolad {

// One rule:
// - the program's folder followed by "Settings.ini" when that folder can be
//   written and is neither a system folder (isSystemFolder) nor one that
//   others may write to (a portable copy; a user install in ~/.local/bin);
// - otherwise $XDG_CONFIG_HOME/glazolad/Settings.ini, by default
//   ~/.config/glazolad/Settings.ini, the home taken from the user database
//   when HOME is unset; the folder is created on first save;
// - without any usable home (no absolute XDG_CONFIG_HOME, no existing home
//   folder): "", the program runs without saving.
std::string settingsPathFor(const std::string& executablePath);

// Whether folder (ending in "/") is where the system keeps installed programs
// (/usr, /opt, /snap and the like): never the settings' place, though root may
// write there.
bool isSystemFolder(const std::string& folder);

// What the program tells on standard error at start about its settings file:
// that it will not save (no home) or that the user's read-only file is left
// alone. nullopt when saving works as usual.
std::optional<std::string> settingsNotice(const std::string& settingsPath);

// The running program's executable, absolute (/proc/self/exe).
std::string currentExecutablePath();

} // namespace glazolad
