#pragma once
// Where a window's frame may stand: wholly inside the work area of a screen
// (the screen less the panels and docks the desktop keeps for itself).
// Pure arithmetic over rectangles.

#include <QPoint>
#include <QRect>

#include <cstddef>
#include <vector>

namespace glazolad::toolkit {

// The top-left corner for frame, moved the least distance that puts the whole
// frame inside the work area of its screen: the area it overlaps most, or
// areas[primary] when it overlaps none (a position saved on a screen that is
// gone, or at another scale). The frame keeps its size; one larger than the
// area keeps its top-left corner (title bar, close box) inside. frame itself
// when there is no area at all.
QPoint placeInsideWorkArea(const QRect& frame, const std::vector<QRect>& areas,
                           std::size_t primary);

} // namespace glazolad::toolkit
