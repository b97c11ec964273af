#pragma once
// What the program's windows ask of the desktop's window manager beyond what
// Qt's window flags say.

class QWidget;

namespace glazolad::toolkit::qt {

// Asks, for a shown top-level window, that the task bar and the pager show
// no button for it (the window manager's state "skip taskbar"), or that they
// do again. Nothing where the platform has no such state.
void askNoTaskbarButton(QWidget& window, bool noButton);

} // namespace glazolad::toolkit::qt
