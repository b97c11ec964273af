/*
 * Decides whether the user must be told that gamma control is unavailable, and words the reason in
 * Russian. The verdict depends on the arguments alone; isWaylandSession() reads the environment
 * separately and can supply the second one.
 */
#include "platform/gamma_support.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace glazolad {

std::optional<std::string> gammaUnavailableReason(const std::vector<CrtcInfo>& crtcs,
                                                  bool waylandSession) {
    const std::string consequence =
        " Глазолад будет работать, но не сможет менять яркость и контрастность экрана.";
    // Tested first, since Xwayland can list CRTCs with a gamma size, which would pass the checks
    // below.
    if (waylandSession) {
        return "Это сеанс Wayland: гамма, которую загружает программа X11, не меняет изображение."
               " Чтобы Глазолад управлял экраном, войдите в сеанс X11 (Xorg)." +
               consequence;
    }
    if (crtcs.empty()) {
        return "Дисплей не даёт управлять гаммой: нет расширения RandR 1.2 или ни одного "
               "включённого выхода." +
               consequence;
    }
    const bool anyGamma =
        std::any_of(crtcs.begin(), crtcs.end(), [](const CrtcInfo& c) { return c.gammaSize > 0; });
    if (!anyGamma) {
        return "Дисплей не даёт управлять гаммой: ни один выход не принимает таблицу гаммы." +
               consequence;
    }
    return std::nullopt;
}

bool isWaylandSession() {
    const char* type = std::getenv("XDG_SESSION_TYPE");
    if (type && std::strcmp(type, "wayland") == 0) {
        return true;
    }
    // Another session type, or none, still counts as Wayland when WAYLAND_DISPLAY is set and not
    // empty.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland && wayland[0] != '\0';
}

} // namespace glazolad
