#pragma once
// The commands that reach whoever keeps the user's ramp (the program, or the
// holder glazolad-cli leaves behind), one line each, answered with one line.

#include "core/display.h"
#include "engine/monitor_functions.h"

#include <string>

namespace glazolad {

// "set B C" loads the ramp of B/C (percent) with monitor, "reset" the
// neutral one: "ok" when the display took it, "failed <Russian sentence>"
// when not (an overflow included, told here rather than in a message box
// nobody who asked would see). "unknown" for any other line.
std::string answerRampCommand(const std::string& line, MonitorFunctions& monitor, Display& display);

} // namespace glazolad
