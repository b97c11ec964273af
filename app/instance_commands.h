#pragma once
// What the running program answers on its single-instance channel, the same
// on every system: a second start's "show", and glazolad-cli's ramp commands
// (ramp_commands.h), which it loads itself while it runs.

#include "core/display.h"
#include "ui/program.h"

#include <string>

namespace glazolad {

// Answers one line that reached program's channel. "show" is answered "ok"
// and brings the main window back as a left click on the tray icon does,
// unless the start still runs (starting: the main window's load step has not
// returned; it ends by showing the main window) or the main window has been
// unloaded. Any other line is a ramp command, loaded through program's
// monitor on display.
std::string answerInstanceCommand(const std::string& line, ui::Program& program, bool starting,
                                  Display& display);

} // namespace glazolad
