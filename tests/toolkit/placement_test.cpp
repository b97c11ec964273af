// Where a window's frame is put: inside the work area of its screen, moved the
// least distance, never resized.

#include "toolkit/widgets/placement.h"

#include <gtest/gtest.h>

namespace glazolad::toolkit {
namespace {

// Two screens side by side, the right one primary, each with a panel: the
// left one's at its top, the right one's at its bottom.
const QRect kLeft(0, 30, 1280, 770);     // screen 0,0 1280x800
const QRect kRight(1280, 0, 1920, 1040); // screen 1280,0 1920x1080
const std::vector<QRect> kAreas{kLeft, kRight};
constexpr std::size_t kPrimary = 1;

TEST(Placement, MovesTheFrameTheLeastDistanceIntoItsScreensWorkArea) {
    const struct {
        const char* name;
        QRect frame;
        QPoint expected;
    } cases[] = {
        {"inside stays", {100, 100, 500, 300}, {100, 100}},
        {"touching every edge stays", {0, 30, 1280, 770}, {0, 30}},
        {"title bar under the top panel", {100, 10, 500, 300}, {100, 30}},
        {"above the screen", {100, -93, 500, 300}, {100, 30}},
        {"past the left edge", {-40, 200, 500, 300}, {0, 200}},
        {"past the bottom", {100, 700, 500, 300}, {100, 500}},
        {"past the right edge of the right screen", {3000, 500, 500, 300}, {2700, 500}},
        {"below the right screen's panel", {1500, 900, 500, 300}, {1500, 740}},
        {"mostly on the right screen goes there", {1180, 100, 500, 300}, {1280, 100}},
        {"mostly on the left screen stays there", {1000, 100, 500, 300}, {780, 100}},
        {"off every screen goes to the primary", {5000, 5000, 500, 300}, {2700, 740}},
        {"far above every screen", {100, -5000, 500, 300}, {1280, 0}},
        {"wider than the area keeps its left edge in", {-100, 100, 1400, 300}, {0, 100}},
        {"taller than the area keeps its title bar in", {100, -50, 500, 900}, {100, 30}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(placeInsideWorkArea(c.frame, kAreas, kPrimary), c.expected) << c.name;
    }
}

TEST(Placement, WithoutScreensTheFrameStays) {
    EXPECT_EQ(placeInsideWorkArea({-10, -10, 100, 100}, {}, 0), QPoint(-10, -10));
    // A primary index past the list falls back to the first area.
    EXPECT_EQ(placeInsideWorkArea({5000, 5000, 100, 100}, {kLeft}, 3), QPoint(1180, 700));
}

} // namespace
} // namespace glazolad::toolkit
