#pragma once
// The font of the help text, the same on the screen and on paper.

#include <QFont>

namespace glazolad {

// The printout's font: 12-point Times New Roman, or the system's serif
// font standing in for it, as the help window shows its text.
QFont printFont();

} // namespace glazolad
