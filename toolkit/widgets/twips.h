#pragma once
// Window positions in twips, 1/1440 inch at the screen's logical resolution:
// 15 twips per pixel at 96 dots per inch, 10 at 144. Pure arithmetic.

#include <optional>

namespace glazolad::toolkit {

inline constexpr double kTwipsPerInch = 1440.0;
// Resolution assumed when the screen gives none (no screen, or 0 DPI).
inline constexpr double kDefaultDotsPerInch = 96.0;

// Twips per pixel at dotsPerInch logical dots per inch.
double twipsPerPixel(double dotsPerInch);

// A position in pixels as twips.
double pixelsToTwips(int pixels, double dotsPerInch);

// A position in twips as whole pixels, rounded to the nearest (halves to
// even); nullopt when twips is not a finite number or the pixels lie beyond
// what a window position can hold (more than 16 777 215 from 0).
std::optional<int> twipsToPixels(double twips, double dotsPerInch);

} // namespace glazolad::toolkit
