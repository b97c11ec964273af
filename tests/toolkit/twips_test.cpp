/*
 * Checks the conversion between twips, 1440 to the inch, and pixels at a given resolution,
 * including unusable resolutions and positions too large for a window.
 */
#include "toolkit/widgets/twips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace glazolad::toolkit {
namespace {

TEST(Twips, PerPixelFollowsTheLogicalResolution) {
    const struct {
        double dpi, twipsPerPixel;
    } cases[] = {{96, 15},
                 {144, 10},
                 {120, 12},
                 {192, 7.5},
                 {72, 20},
                 // no usable resolution: 96 DPI
                 {0, 15},
                 {-96, 15},
                 {std::nan(""), 15}};
    for (const auto& c : cases) {
        // The expected values are 1440 / dpi, such as 1440 / 192 = 7.5.
        EXPECT_DOUBLE_EQ(twipsPerPixel(c.dpi), c.twipsPerPixel) << c.dpi;
    }
}

TEST(Twips, PixelsAndTwipsBothWays) {
    // Halves go to the even pixel: at 15 twips per pixel, 22.5 is 1.5 and gives 2, 37.5 is 2.5 and
    // also gives 2, and 52.5 is 3.5 and gives 4.
    const struct {
        double twips, dpi;
        int pixels;
    } cases[] = {
        {1500, 96, 100},
        {0, 96, 0},
        {-450, 96, -30},
        {1500, 144, 150},
        {22.5, 96, 2},
        {37.5, 96, 2},
        {52.5, 96, 4},
        {7, 96, 0},
        {8, 96, 1},
        {-22.5, 96, -2},
        {251658225, 96, 16777215},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(twipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " at " << c.dpi;
    }
    EXPECT_DOUBLE_EQ(pixelsToTwips(100, 96), 1500);
    EXPECT_DOUBLE_EQ(pixelsToTwips(-30, 96), -450);
    EXPECT_DOUBLE_EQ(pixelsToTwips(150, 144), 1500);
}

TEST(Twips, PositionsAWindowCannotHoldAreRefused) {
    // The first value is 16777217 pixels at 96 DPI, two more than the largest position accepted
    // above.
    const double refused[] = {
        251658255, -251658255, 1e30, -1e30, std::numeric_limits<double>::infinity(), std::nan("")};
    for (double t : refused) {
        EXPECT_FALSE(twipsToPixels(t, 96).has_value()) << t;
    }
}

} // namespace
} // namespace glazolad::toolkit
