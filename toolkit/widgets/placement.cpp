#include "toolkit/widgets/placement.h"

#include <algorithm>

namespace glazolad::toolkit {

namespace {

long long overlap(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
}

// The least move along one axis that puts [start, start + length) inside
// [low, low + room); the start itself when it does not fit.
int clampAxis(int start, int length, int low, int room) {
    if (length >= room) {
        return low;
    }
    return std::clamp(start, low, low + room - length);
}

} // namespace

QPoint placeInsideWorkArea(const QRect& frame, const std::vector<QRect>& areas,
                           std::size_t primary) {
    const QRect* area = nullptr;
    long long best = 0;
    for (const QRect& candidate : areas) {
        const long long common = overlap(frame, candidate);
        if (common > best) {
            best = common;
            area = &candidate;
        }
    }
    if (!area) {
        if (areas.empty()) {
            return frame.topLeft();
        }
        area = &areas[primary < areas.size() ? primary : 0];
    }
    return {clampAxis(frame.x(), frame.width(), area->x(), area->width()),
            clampAxis(frame.y(), frame.height(), area->y(), area->height())};
}

} // namespace glazolad::toolkit
