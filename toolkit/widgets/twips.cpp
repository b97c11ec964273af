/*
 * Converts positions both ways through twipsPerPixel(), so both directions share one fallback for
 * an unusable resolution.
 */
#include "toolkit/widgets/twips.h"

#include "core/numbers.h"

#include <cmath>

namespace glazolad::toolkit {
namespace {

// Qt's limit of widget coordinates and sizes (QWIDGETSIZE_MAX).
constexpr double kMaxPixels = 16777215.0;

double usableDpi(double dotsPerInch) {
    return std::isfinite(dotsPerInch) && dotsPerInch > 0 ? dotsPerInch : kDefaultDotsPerInch;
}

} // namespace

double twipsPerPixel(double dotsPerInch) {
    return kTwipsPerInch / usableDpi(dotsPerInch);
}

double pixelsToTwips(int pixels, double dotsPerInch) {
    return static_cast<double>(pixels) * twipsPerPixel(dotsPerInch);
}

std::optional<int> twipsToPixels(double twips, double dotsPerInch) {
    if (!std::isfinite(twips)) {
        return std::nullopt;
    }
    // At 96 dots per inch, 37.5 twips make 2.5 pixels, which round to 2.
    const double pixels = roundHalfEven(twips / twipsPerPixel(dotsPerInch));
    // Checked while still a double, since converting a value beyond int's range is undefined
    // behaviour.
    if (std::fabs(pixels) > kMaxPixels) {
        return std::nullopt;
    }
    return static_cast<int>(pixels);
}

} // namespace glazolad::toolkit
