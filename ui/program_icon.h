#pragma once
// The program's icon: an eye whose iris is half light, half shade. Every
// window and the notification area show it.

#include <QIcon>
#include <QString>

#include <array>

namespace glazolad::ui {

// The sizes the icon is drawn at, px (square).
inline constexpr std::array<int, 8> kProgramIconSizes{16, 22, 24, 32, 48, 64, 128, 256};

// The path of the icon's SVG picture in the program's resources.
QString programIconResource();

// The icon, drawn from its SVG picture at each of kProgramIconSizes (without
// needing Qt's SVG image plugins at run time). A null icon if the picture
// cannot be read.
QIcon programIcon();

} // namespace glazolad::ui
