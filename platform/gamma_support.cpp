// Whether the display lets the program change the screen's gamma at all: the
// rule every system shares. The sentences that name what is missing are the
// system's own (noGammaSentences() in its folder).

#include "core/gamma_support.h"

#include "platform/gamma_support_sentences.h"

#include <algorithm>

namespace glazolad {

std::optional<std::string> gammaUnavailableReason(const std::vector<CrtcInfo>& crtcs,
                                                  const std::string& refusal) {
    if (!refusal.empty()) {
        return refusal;
    }
    const std::string consequence =
        " Глазолад будет работать, но не сможет менять яркость и контрастность экрана.";
    const NoGammaSentences& sentences = noGammaSentences();
    if (crtcs.empty()) {
        return sentences.noDisplay + consequence;
    }
    const bool anyGamma =
        std::any_of(crtcs.begin(), crtcs.end(), [](const CrtcInfo& c) { return c.gammaSize > 0; });
    if (!anyGamma) {
        return sentences.noOutputTakesGamma + consequence;
    }
    return std::nullopt;
}

std::optional<std::string> gammaUnavailableReason(Display& display) {
    const std::string refusal = display.refusal();
    return gammaUnavailableReason(refusal.empty() ? display.crtcs() : std::vector<CrtcInfo>{},
                                  refusal);
}

} // namespace glazolad
