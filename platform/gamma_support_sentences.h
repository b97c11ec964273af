#pragma once
// What a system says when its display offers no gamma at all, for the rule of
// platform/gamma_support.cpp. Each system's folder defines noGammaSentences().

#include <string>

namespace glazolad {

struct NoGammaSentences {
    std::string noDisplay;          // no display, or none with an output switched on
    std::string noOutputTakesGamma; // displays, but none takes a ramp
};

const NoGammaSentences& noGammaSentences();

} // namespace glazolad
