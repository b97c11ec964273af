#pragma once
// The program's icon: an eye whose iris is half light, half shade. Every
// window and the notification area show it.

#include <QIcon>
#include <QString>

#include <array>

namespace glazolad::toolkit::qt {

// The sizes the icon offers, px (square): what title bars, task bars, task
// switchers and the notification area show. A window hands every offered
// size to the window manager when it is first shown, so the list stops
// where those stop; any other size is drawn when asked for.
inline constexpr std::array<int, 7> kProgramIconSizes{16, 22, 24, 32, 48, 64, 128};

// The path of the icon's SVG picture in the program's resources.
QString programIconResource();

// The icon, drawn from its SVG picture at the size asked for, once per size
// (without needing Qt's SVG image plugins at run time). A null icon if the
// picture cannot be read.
QIcon programIcon();

} // namespace glazolad::toolkit::qt
