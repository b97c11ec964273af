#pragma once
// What the control model asks of a native layer (Qt, Win32, or a test's
// recording fake). A native layer does three things only:
// - it draws the model's state: it creates a window and its controls from
//   what the model holds, and redraws one property when the model says it
//   changed;
// - it measures text (and the frame each kind of control draws around its
//   text), so that the shared layout can size every control;
// - it reports the user's actions to the model through the controls' and
//   windows' user...() calls: one native action gives one report.
//
// Its rules, which every native layer keeps:
// - Nothing the model draws comes back as a report: a value, text, check or
//   selection set by update() raises no user...() call (block the toolkit's
//   own notifications while applying it, and use the non-automatic styles of
//   check boxes and option buttons, whose state the model keeps).
// - Reports carry what the user asked for; the model decides what follows
//   (whether an event is raised, whether the state is drawn back).
// - Escape closes no window (it is the first key of the program's restore
//   hotkey), and no window has a default button: Return and Enter press only
//   the button (or open only the link) that has the focus, as Space does.
// - A combo box's own drop-down list is a part of the combo box: focus moving
//   into it is no focus change of the window.
// - Every call happens on the user-interface thread; timers, descriptor
//   watches and posted calls are delivered between events, and also inside
//   the modal loops of run...() (message boxes, menus, dialogs).

#include "toolkit/model/types.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glazolad::toolkit::model {

class Control;
class Form;
class PopupMenu;
class Timer;

// The frame a control draws around its text, in pixels at the given scale:
// the text sits inside these insets, and the control is never lower than
// minHeight. For a check box or option button `left` holds the indicator and
// its gap; for a frame the insets are those around the controls it holds.
struct Chrome {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int minHeight = 0;
};

// Line height and average character width of a font, pixels.
struct FontMetrics {
    int lineHeight = 0;
    int averageCharWidth = 0;
};

// The measuring half of a native layer, all that the layout needs. scale is
// the window's resolution over 96 dots per inch (1 at 96, 2 at 192).
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // The size of text drawn in font; wrapWidth > 0: broken into lines at
    // word boundaries to fit that width (a word wider than it is broken too).
    virtual Size measureText(const Font& font, std::string_view text, int wrapWidth,
                             double scale) = 0;
    virtual FontMetrics fontMetrics(const Font& font, double scale) = 0;
    // The frame of this control (its kind, and flags such as a multi-line
    // text box's scroll bar).
    virtual Chrome chrome(const Control& control, double scale) = 0;
};

class Native : public TextMetrics {
public:
    // ---- Windows and controls ----
    // Creates the native window, hidden, from the model's state (caption,
    // style, enabled, opener, position when it has one); createControl()
    // follows for each of its controls in the order the window made them
    // (containers before what they hold), which is also the keyboard's tab
    // order unless updateWindow(TabOrder) gives another, then place().
    virtual void createWindow(Form& form) = 0;
    virtual void createControl(Control& control) = 0;
    // Destroys the window with all its controls. No report follows.
    virtual void destroyWindow(Form& form) = 0;
    virtual void updateWindow(Form& form, WindowProperty property) = 0;
    virtual void update(Control& control, Property property) = 0;
    // Items from index `first` on were added to a combo or list box.
    virtual void itemsAppended(Control& control, std::size_t first) = 0;
    // A control's rectangle in its container's client area (a frame's, or
    // the window's), in pixels.
    virtual void place(Control& control, const Rect& rect) = 0;
    // Gives the control the keyboard focus, without a report.
    virtual void setFocus(Control& control) = 0;
    // Brings the window to the front and activates it, shown normal if the
    // desktop had minimised it. The native layer reports the activation
    // (Form::userActivated) when it happens.
    virtual void activate(Form& form) = 0;

    // ---- The screen ----
    // Logical dots per inch of the window's screen (96 when it has none).
    virtual double dotsPerInch(const Form& form) = 0;
    // The part of the window's screen that windows may take (the screen the
    // desktop shows the window on).
    virtual Rect workArea(const Form& form) = 0;
    // The work areas of all screens, the primary screen's first; empty when
    // the desktop tells none. A window the program or the user has placed
    // belongs to one of these by the model's rule (Form::workArea).
    virtual std::vector<Rect> workAreas() = 0;
    // The width of the window frame around the client area.
    virtual Chrome windowFrame(const Form& form) = 0;

    // ---- Modal loops ----
    // A message box with only OK, titled with the program's name; returns
    // when the user has pressed OK.
    virtual void runMessageBox(const std::string& text) = 0;
    // Shows the menu at `at` (screen pixels) or at the pointer; returns the
    // chosen item's index, nullopt when the menu was dismissed.
    virtual std::optional<std::size_t> runPopupMenu(const PopupMenu& menu,
                                                    std::optional<Point> at) = 0;

    // ---- Time and descriptors ----
    // Ticks timer.nativeTick() every milliseconds ms until stopTimer; a
    // second startTimer restarts the count.
    virtual void startTimer(Timer& timer, int milliseconds) = 0;
    virtual void stopTimer(Timer& timer) = 0;
    // Calls Toolkit::descriptorReadable(id) whenever fd has data to read,
    // until unwatchDescriptor(id).
    virtual void watchDescriptor(int id, int fd) = 0;
    virtual void unwatchDescriptor(int id) = 0;
    // Runs call once, from the event loop, after the current event.
    virtual void post(std::function<void()> call) = 0;
    // Runs call once, right after the window's first paint has returned to
    // the event loop, or earlier, before the program handles whichever comes
    // first: the user's input, a timer's tick or a descriptor's notification
    // (call runs, then that event is delivered). A window painted already
    // runs it at its next paint or event.
    virtual void whenPainted(Form& form, std::function<void()> call) = 0;
};

} // namespace glazolad::toolkit::model
