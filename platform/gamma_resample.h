#pragma once
// A 256-entry channel at another gamma size: shared by every display
// service, on every system.

#include <cstdint>
#include <vector>

namespace glazolad {

// A 256-entry channel resampled to size entries by linear interpolation; exact
// (a copy) when size is 256.
std::vector<std::uint16_t> resampleChannel(const std::uint16_t* channel256, int size);

} // namespace glazolad
