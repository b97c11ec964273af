#pragma once
// The autostart entry of the current user, as freedesktop.org's autostart
// standard has it: a desktop entry named glazolad.desktop in
// $XDG_CONFIG_HOME/autostart (~/.config/autostart when XDG_CONFIG_HOME is
// unset, empty or not an absolute path).
//
// Enabled, the entry's Exec is the program's path quoted by the desktop entry
// standard's rules, so that a path with blanks, quotes, $, backquotes,
// backslashes or % still starts exactly that program. Disabled, the entry
// stays with Hidden=true and no Exec: the session starts nothing for it.
// The file is replaced whole (a temporary file renamed over it), so a
// failure never leaves half an entry behind; an entry that already says the
// same is not written again.

#include "core/autostart.h"

#include <optional>
#include <string>
#include <vector>

namespace glazolad {

class XdgAutostart final : public Autostart {
public:
    // The entry in the user's autostart folder, found from the environment.
    XdgAutostart();
    // The entry glazolad.desktop in the folder autostartDir (created, with
    // its parents, when missing).
    explicit XdgAutostart(std::string autostartDir);

    bool enable(const std::string& programPath) override;
    bool disable() override;

    // The entry's full path; empty when no folder could be found (no HOME).
    std::string entryPath() const;

private:
    bool write(const std::string& contents);

    std::string m_dir;
};

// The user's autostart folder from the environment: $XDG_CONFIG_HOME/autostart
// when that is an absolute path, else $HOME/.config/autostart (HOME from the
// password database when unset); empty when neither is known.
std::string userAutostartDir();

// One argument of an Exec line: in double quotes with ", `, $ and \ escaped
// by a backslash, then the value-level escapes (\ as \\, newline, tab and
// carriage return as \n, \t, \r) and % as %%. nullopt for a text that no
// desktop entry can carry: one that is not valid UTF-8, or holds a control
// character other than newline, tab or carriage return.
std::optional<std::string> quoteExecArgument(const std::string& argument);

// The entry's whole text for a program at programPath, or the disabled entry
// when programPath is nullopt; nullopt when the path cannot be carried. A path
// with % in it is started through /bin/sh, which GLib's launcher needs.
std::optional<std::string> autostartEntry(const std::optional<std::string>& programPath);

} // namespace glazolad
