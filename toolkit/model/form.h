#pragma once
// A window of the program: its controls (made by create(), listed for the
// walks over them by addControls()), its layout table, its position in twips,
// a load step and an unload step, and the rules the program relies on:
// - a window is loaded once (Form_Load) before it is first shown, and its
//   native window exists from its load to its unload;
// - unloading runs Form_Unload once, hides the window, destroys its native
//   window and raises Unloaded; whoever owns the window then destroys it
//   (FormRef does) and a window once unloaded is never shown again;
// - the user's close (close box, the window manager's close request) unloads
//   the window, except while the window is disabled or a modal box is open;
// - a disabled window takes no input, and giving it the focus fails;
// - its geometry comes from its layout table and the native layer's text
//   measurements, and follows every change of a caption or font.

#include "toolkit/layout/layout.h"
#include "toolkit/model/control.h"
#include "toolkit/model/event.h"
#include "toolkit/model/native.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace glazolad::toolkit::model {

class Toolkit;

// The window's frame and buttons.
struct FormStyle {
    bool fixedBorder = true;     // the window cannot be resized: it keeps its layout's size
    bool minimizeButton = false; // a minimise box in the title bar
    bool maximizeButton = false; // a maximise box
    bool inTaskbar = false;      // a button in the task bar (false: a tool window)
    bool operator==(const FormStyle&) const = default;
};

class Form {
public:
    // name: the window's name (e.g. "Settings_form").
    Form(Toolkit& toolkit, std::string name);
    // Destroys the native window, if it still exists, without the unload step.
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    Toolkit& toolkit() const { return m_toolkit; }
    const std::string& name() const { return m_name; }

    const std::string& caption() const { return m_caption; }
    void setCaption(std::string caption);
    const FormStyle& style() const { return m_style; }
    void setFormStyle(const FormStyle& style);

    // Makes a control of this window, in container (nullptr: the window
    // itself). Names are unique within a window, and the container must be
    // one of this window's frames: anything else is a mistake in the
    // window's construction and throws std::logic_error.
    template <class T> T& create(std::string name, Frame* container = nullptr) {
        checkNewControl(name, container);
        auto control = std::make_unique<T>(*this, std::move(name), container);
        T& made = *control;
        m_all.push_back(control.get());
        m_owned.push_back(std::move(control));
        madeControl(made);
        return made;
    }

    // Lists a control at the end of the window's list; false (and nothing
    // listed) for a control already listed or of another window.
    bool addControl(Control& control);
    void addControls(std::initializer_list<Control*> controls);
    // The listed controls, in the order the window listed them.
    const std::vector<Control*>& controls() const { return m_listed; }
    // Every control made, in the order made.
    const std::vector<Control*>& allControls() const { return m_all; }
    Control* find(std::string_view name) const;

    // Runs Form_Load, once; nothing when the window is already loaded (or is
    // being loaded) or was unloaded.
    void load();
    bool isLoaded() const { return m_loaded; }
    // Runs Form_Unload, once, then hides the window, destroys its native
    // window and raises Unloaded. While Form_Unload runs the window is still
    // as it was (visible or not) and a second request does nothing.
    void unload();
    bool isUnloaded() const { return m_unloaded; }

    bool visible() const { return m_visible; }
    // Showing a window that is not loaded loads it first; false for a window
    // that was unloaded. A window placed by the program is shown wholly
    // inside the work area of its screen (moved the least distance there).
    bool setVisible(bool visible);
    bool show() { return setVisible(true); }
    void hide() { setVisible(false); }

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Whether the desktop shows the window minimised (still visible() to the
    // program); activate() shows it normal again.
    bool minimized() const { return m_minimized; }

    // Position of the window's outer frame, pixels; nullopt while nobody has
    // placed it (the native layer then places it as its desktop does).
    const std::optional<Point>& framePosition() const { return m_position; }
    // The same in twips from the left and top of the virtual desktop.
    double leftTwips() const;
    double topTwips() const;
    // Moves the window; false (and the window stays) when the value is not a
    // finite number or lies beyond what a window position can hold.
    bool setLeftTwips(double twips);
    bool setTopTwips(double twips);
    double dotsPerInch() const;
    // Twips per pixel on the window's screen (15 at 96 dots per inch).
    double twipsPerPixelX() const;
    double twipsPerPixelY() const;

    // Moves the window to the centre of owner, or of its screen's work area
    // when owner is null or hidden.
    void moveToCentre(const Form* owner = nullptr);
    // The outer frame's rectangle (position, or 0,0, and the client size with
    // the window frame).
    Rect frameRect();
    // The work area of the window's screen, the one its layout is fitted to
    // and it is placed inside. A window nobody has placed is on the screen
    // the desktop shows it on. A placed one belongs to the screen whose work
    // area holds most of its frame as it stands at the usual spacing: a
    // choice made from the position alone, never from the spacing that
    // choice led to, so a window across two screens of different sizes,
    // laid out tighter or looser, still belongs to the same one and is not
    // laid out again; a drag across the border changes it once.
    Rect workArea() const;

    // Brings the window to the front with the focus; false (and nothing done)
    // when it is hidden, disabled or unloaded.
    bool activate();
    // Shows the window transient for opener (kept above it), in front with
    // the focus. The caller disables the opener meanwhile; until this window
    // is hidden, an activation of the disabled opener (a click on it, the
    // task bar) brings this window to the front instead.
    void showOver(Form& opener);
    // The window this one was last shown over; nullptr when none.
    Form* opener() const { return m_opener; }
    // The window shown over this one and not hidden since; nullptr when none.
    Form* openChild() const;
    bool isActive() const;
    // The control that has, or last had, the focus in this window.
    Control* focused() const { return m_focus; }

    // ---- Layout ----
    void setLayout(layout::Table table);
    const layout::Table& layoutTable() const { return m_table; }
    // The client area's size, from the layout. A hidden window that the
    // program has not placed is laid out when it is shown or when its
    // geometry is asked for, not on every change before.
    Size clientSize() const;
    // Where the layout put the control (in its container's client area);
    // nullopt for a control not in the table, hidden, or before the window
    // exists.
    std::optional<Rect> placed(const Control& control) const;

    // ---- The keyboard ----
    // Tab runs through these controls in this order (Shift+Tab back);
    // controls not listed follow, in the order made. The window's list of
    // controls (controls()) keeps its own order. A control of another window
    // is a mistake in the window's construction and throws std::logic_error;
    // nullptr and repeats are left out.
    void setTabOrder(std::vector<Control*> order);
    const std::vector<Control*>& tabOrder() const { return m_tabOrder; }
    // Every control that can take the focus (not labels, frames, timers), in
    // the order Tab visits them: the tab order's, then the others as made.
    std::vector<Control*> tabChain() const;

    // Runs call once, after the window's first paint has returned, or earlier
    // when the user's input, a timer's tick or a descriptor's notification
    // comes first; never after the window is destroyed. A window not loaded
    // yet passes it on when its native window is made.
    void afterFirstPaint(std::function<void()> call);

    // The window has been loaded, or unloaded.
    Event<> Loaded;
    Event<> Unloaded;
    // Raised when a hidden window is about to be shown (before the native
    // window appears): a window fills what it shows only then (the help
    // text, the city list).
    Event<> Showing;

    // ---- Reports of the native layer ----
    // The user asked to close the window; false when refused.
    bool userClose();
    // The window manager moved the window's frame to position.
    void userMoved(Point position);
    // The desktop minimised the window, or showed it normal again.
    void userMinimized(bool minimized);
    // The window became the active window, or stopped being it.
    void userActivated();
    void userDeactivated();
    // The keyboard focus moved to control (one of this window's); nullptr:
    // the focus left the window's controls (the window was deactivated).
    void userFocus(Control* control);
    // The window moved to a screen of another resolution: laid out again.
    void userScaleChanged();

    // The native layer, while the native window exists.
    Native* native() const { return m_native; }
    bool takesUserInput() const;
    void* nativeData() const { return m_nativeData; }
    void setNativeData(void* data) { m_nativeData = data; }

protected:
    virtual void Form_Load() {}
    virtual void Form_Unload() {}

private:
    friend class Control;
    friend class Toolkit;
    void checkNewControl(const std::string& name, const Frame* container) const;
    void madeControl(Control& control);
    void moveFocus(Control* to, bool tellNative);
    void layoutChanged();
    void layoutNow();
    void fitToScreen();
    void layoutIfPending() const;
    void createNative();
    void destroyNative();
    void pushWindow(WindowProperty property);

    Toolkit& m_toolkit;
    std::string m_name;
    std::string m_caption;
    FormStyle m_style;
    std::vector<std::unique_ptr<Control>> m_owned;
    std::vector<Control*> m_all;
    std::vector<Control*> m_listed;
    layout::Table m_table;
    Size m_clientSize;
    Size m_laidOutFor;  // the work area the last layout was fitted to
    Size m_usualClient; // the client size at the usual spacing, by which the screen is chosen
    std::unordered_map<const Control*, Rect> m_placed;
    std::optional<Point> m_position;
    std::vector<Control*> m_tabOrder;
    std::vector<std::function<void()>> m_paintWaiters; // until the native window exists
    Control* m_focus = nullptr;
    Form* m_opener = nullptr;
    Form* m_openChild = nullptr;
    Native* m_native = nullptr;
    void* m_nativeData = nullptr;
    std::unique_ptr<TextMetrics> m_metrics; // the native layer's, remembered
    bool m_loaded = false;
    bool m_unloading = false;
    bool m_unloaded = false;
    bool m_visible = false;
    bool m_enabled = true;
    bool m_minimized = false;
    bool m_layingOut = false;
    bool m_layoutPending = false;  // a hidden window's layout, until it is needed
    bool m_creatingNative = false; // the native layer asks while it builds the window
    bool m_raisingShowing = false;
};

} // namespace glazolad::toolkit::model
