// Whether Windows lets the program change the screen's gamma at all.

#include "core/gamma_support.h"

#include <algorithm>

namespace glazolad {

std::optional<std::string> gammaUnavailableReason(const std::vector<CrtcInfo>& crtcs,
                                                  const std::string& refusal) {
    if (!refusal.empty()) {
        return refusal;
    }
    const std::string consequence =
        " Глазолад будет работать, но не сможет менять яркость и контрастность экрана.";
    if (crtcs.empty()) {
        return "Windows не сообщает ни одного дисплея, подключённого к рабочему столу." +
               consequence;
    }
    const bool anyGamma =
        std::any_of(crtcs.begin(), crtcs.end(), [](const CrtcInfo& c) { return c.gammaSize > 0; });
    if (!anyGamma) {
        return "Дисплей не даёт управлять гаммой: драйвер ни одного дисплея не принимает таблицу "
               "гаммы." +
               consequence;
    }
    return std::nullopt;
}

std::optional<std::string> gammaUnavailableReason(Display& display) {
    const std::string refusal = display.refusal();
    return gammaUnavailableReason(refusal.empty() ? display.crtcs() : std::vector<CrtcInfo>{},
                                  refusal);
}

} // namespace glazolad
