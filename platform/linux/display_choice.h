#pragma once
// Which display backend serves this session, learnt from what the session
// offers rather than from its environment variables alone:
//
//   a Wayland display whose compositor offers the wlroots gamma control
//       protocol                                        -> wlr
//   GNOME's display service (Mutter) on the session bus,
//       in a Wayland session                            -> GNOME
//   a Wayland session with neither, or an X server whose outputs are
//       Xwayland's (XWAYLAND0, ...)                     -> the null display
//   any other X server                                  -> X11 RandR
//
// A Wayland session is one whose Wayland display can be reached
// ($WAYLAND_DISPLAY, or wayland-0 when $XDG_SESSION_TYPE says wayland), or
// whose X server is Xwayland.

#include "core/display.h"

#include <memory>
#include <string>

namespace glazolad {

enum class DisplayBackend { X11, Wlr, Mutter, Null };

struct DisplayChoice {
    DisplayBackend backend = DisplayBackend::Null;
    // Whether a display of any kind could be reached at all.
    bool reachable = false;
    // The backend in use, in Russian, for glazolad-cli show.
    std::string description;
};

// Learns which backend serves the session and opens it. Never null: with no
// display at all it is an X11 display that is not connected (reachable false).
std::unique_ptr<Display> openDisplay(DisplayChoice* why = nullptr);

// Only learns which backend openDisplay() would open, holding nothing (no
// Wayland output is taken, so another client keeps its ramp).
DisplayChoice chooseDisplay();

// The desktop's name as users know it, from a value of $XDG_CURRENT_DESKTOP
// (which may list several, "ubuntu:GNOME"): "KDE" is "KDE Plasma"; a name it
// does not know is kept as a plain word (letters, digits, " ._-", at most 40).
std::string desktopName(const std::string& desktop);

// The null display's sentence: why the desktop named by desktop (a value of
// $XDG_CURRENT_DESKTOP; empty when unknown) lets no ramp change the picture.
// xwayland: the program reached the desktop only through Xwayland.
std::string noRampSentence(const std::string& desktop, bool xwayland);

// A display that loads nothing, for a desktop that offers programs no ramp.
class NullDisplay final : public Display {
public:
    explicit NullDisplay(std::string sentence) : m_sentence(std::move(sentence)) {}
    bool setRamp(const GammaRamp&) override { return false; }
    std::vector<CrtcInfo> crtcs() override { return {}; }
    bool rampsReadBack() const override { return false; }
    std::string refusal() const override { return m_sentence; }

private:
    std::string m_sentence;
};

} // namespace glazolad
