#include "platform/linux/display_choice.h"

#include "platform/wayland/display_wlr.h"
#include "platform/wayland/wayland_probe.h"
#include "platform/x11/display_x11.h"

#include "platform/wayland/display_mutter.h"

#include <cstdlib>
#include <cstring>

namespace glazolad {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool isXwayland(const std::vector<CrtcInfo>& crtcs) {
    if (crtcs.empty()) {
        return false;
    }
    for (const CrtcInfo& crtc : crtcs) {
        if (crtc.name.rfind("XWAYLAND", 0) != 0) {
            return false;
        }
    }
    return true;
}

// The Wayland display to ask: $WAYLAND_DISPLAY, or libwayland's default when
// only the session type says Wayland; nullopt when nothing says Wayland.
std::optional<std::string> waylandSocket() {
    const std::string named = environment("WAYLAND_DISPLAY");
    if (!named.empty()) {
        return named;
    }
    if (environment("XDG_SESSION_TYPE") == "wayland") {
        return std::string();
    }
    return std::nullopt;
}

std::unique_ptr<Display> choose(DisplayChoice& choice, bool open) {
    const std::string desktop = desktopName(environment("XDG_CURRENT_DESKTOP"));
    bool waylandSession = false;
    bool xwayland = false;

    if (const auto socket = waylandSocket()) {
        const WaylandOffer offer = probeWayland(*socket);
        waylandSession = offer.reachable;
        if (offer.reachable && offer.gammaControl) {
            choice = {DisplayBackend::Wlr, true,
                      "Wayland, протокол wlr-gamma-control (" + offer.socket + ")"};
            return open ? std::make_unique<WlrDisplay>(*socket) : nullptr;
        }
    }

    // GNOME's own service, where it is on the session bus: in a Wayland
    // session, on its Xwayland, and on GNOME under Xorg too, where it keeps
    // the table it gets in step with its night light.
    bool mutterAsked = false;
    const auto mutter = [&]() -> std::unique_ptr<Display> {
        mutterAsked = true;
        std::string whyNot;
        return openMutterDisplay(whyNot);
    };
    if (waylandSession || desktop == "GNOME") {
        if (auto display = mutter()) {
            choice = {DisplayBackend::Mutter, true, "GNOME (Mutter), D-Bus"};
            return open ? std::move(display) : nullptr;
        }
    }

    std::unique_ptr<X11Display> x11;
    if (!waylandSession) {
        x11 = std::make_unique<X11Display>();
        xwayland = x11->connected() && isXwayland(x11->crtcs());
        if (x11->connected() && !xwayland) {
            choice = {DisplayBackend::X11, true, "X11 RandR"};
            return open ? std::move(x11) : nullptr;
        }
    }

    if (waylandSession || xwayland) {
        if (!mutterAsked) {
            if (auto display = mutter()) {
                choice = {DisplayBackend::Mutter, true, "GNOME (Mutter), D-Bus"};
                return open ? std::move(display) : nullptr;
            }
        }
        const std::string sentence = noRampSentence(desktop, xwayland);
        choice = {DisplayBackend::Null, true,
                  xwayland ? "нет (X-сервер Xwayland)" : "нет (сеанс Wayland)"};
        return open ? std::make_unique<NullDisplay>(sentence) : nullptr;
    }

    // No X display and no Wayland one: GNOME's service may still be on the
    // bus (a session whose display variables did not reach us).
    if (!mutterAsked) {
        if (auto display = mutter()) {
            choice = {DisplayBackend::Mutter, true, "GNOME (Mutter), D-Bus"};
            return open ? std::move(display) : nullptr;
        }
    }
    // Nothing reached: an X11 display that says so.
    choice = {DisplayBackend::X11, false, "X11 RandR (нет связи с дисплеем)"};
    return open ? std::move(x11) : nullptr;
}

} // namespace

std::string desktopName(const std::string& desktop) {
    struct Known {
        const char* token;
        const char* name;
    };
    static const Known known[] = {{"KDE", "KDE Plasma"},
                                  {"COSMIC", "COSMIC"},
                                  {"GNOME", "GNOME"},
                                  {"sway", "sway"},
                                  {"Hyprland", "Hyprland"}};
    std::string rest = desktop;
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string token = rest.substr(0, colon);
        for (const Known& k : known) {
            if (token == k.token) {
                return k.name;
            }
        }
        rest = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
    }
    // An unknown name is shown as it is, but only as a plain word: it comes
    // from the environment and goes into a message box.
    std::string name;
    for (char c : desktop.substr(0, desktop.find(':'))) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ' ';
        if (plain && name.size() < 40) {
            name.push_back(c);
        }
    }
    return name;
}

std::string noRampSentence(const std::string& desktop, bool xwayland) {
    const std::string named = desktop.empty() ? "" : " рабочего стола «" + desktop + "»";
    const std::string offered = "таблицу гаммы программам дают только композиторы на wlroots "
                                "(sway, Hyprland и другие) и GNOME, но не KDE Plasma и не COSMIC";
    const std::string consequence = ", поэтому Глазолад не может менять яркость и контрастность "
                                    "экрана.";
    if (xwayland) {
        return "Глазоладу виден только X-сервер Xwayland" + named +
               ", где гамма программы X11 изображения не меняет, а " + offered + consequence;
    }
    return (desktop.empty() ? std::string("Этот сеанс Wayland") : "Сеанс Wayland" + named) +
           " не даёт программам загружать таблицу гаммы (" + offered + ")" + consequence;
}

std::unique_ptr<Display> openDisplay(DisplayChoice* why) {
    DisplayChoice choice;
    std::unique_ptr<Display> display = choose(choice, true);
    if (why) {
        *why = choice;
    }
    return display;
}

DisplayChoice chooseDisplay() {
    DisplayChoice choice;
    choose(choice, false);
    return choice;
}

} // namespace glazolad
