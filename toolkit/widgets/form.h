#pragma once
// A window of the program: a top-level Qt widget with a load step and an
// unload step, its controls listed in a declared order, its position in
// twips, and the rules the program relies on:
// - a window is loaded once (Form_Load) before it is first shown;
// - unloading runs Form_Unload once, hides the window and raises unloaded();
//   whoever owns the window then destroys it (FormRef does);
// - the user's close (close box, the window manager's close request) unloads
//   the window, except while the window is disabled: a disabled window takes
//   no input, its close box included;
// - Escape closes no window;
// - a window is shown wholly inside the work area of its screen, moved the
//   least distance there from where it was asked to stand, never resized;
// - no window asks for a button in the task bar unless its style says so;
// - a window opened over another (showOver) is transient for it: the window
//   manager keeps it above its opener, and while the opener is disabled a
//   click on the opener brings the open window to the front, active.

#include "toolkit/widgets/control.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <initializer_list>
#include <optional>
#include <vector>

namespace glazolad::toolkit {

// The window's frame and buttons.
struct FormStyle {
    bool fixedBorder = true;     // the window cannot be resized: it keeps its layout's size
    bool minimizeButton = false; // a minimise box in the title bar
    bool maximizeButton = false; // a maximise box
    bool inTaskbar = false;      // a button in the task bar (false: a tool window)
};

class Form : public QWidget {
    Q_OBJECT
public:
    // name: the window's name, its Qt object name (e.g. "Settings_form").
    explicit Form(const QString& name, QWidget* parent = nullptr);

    // Runs Form_Load, once; nothing when the window is already loaded (or is
    // being loaded). Showing a window that is not loaded loads it first.
    void load();
    bool isLoaded() const { return m_loaded; }

    // Runs Form_Unload, once, then hides the window and raises unloaded().
    // While Form_Unload runs the window is still as it was (visible or not)
    // and a second request does nothing.
    void unload();
    bool isUnloaded() const { return m_unloaded; }

    // The window's controls, in the order the window added them.
    const std::vector<Control*>& controls() const { return m_controls; }

    // Position of the window's outer frame, in twips from the left and top of
    // the virtual desktop.
    double leftTwips() const;
    double topTwips() const;
    // Moves the window; false (and the window stays) when the value is not a
    // finite number or lies beyond what a window position can hold.
    bool setLeftTwips(double twips);
    bool setTopTwips(double twips);
    // Twips per pixel on the window's screen (15 at 96 DPI).
    double twipsPerPixelX() const;
    double twipsPerPixelY() const;

    // Sets the title bar's buttons and whether the window can be resized.
    // Call it before showing the window.
    void setFormStyle(const FormStyle& style);
    const FormStyle& formStyle() const { return m_style; }

    // Moves the window to the centre of owner, or of the screen when owner is
    // null or hidden.
    void moveToCentre(const QWidget* owner = nullptr);

    // Brings the window to the front with the focus, shown normal if the
    // window manager had minimised it; false (and nothing done) when it is
    // hidden or disabled.
    bool activate();

    // Shows the window (where it was placed, see moveToCentre) transient for
    // opener, in front with the focus. The caller disables opener meanwhile;
    // until this window is hidden, activating the disabled opener activates
    // this window instead.
    void showOver(Form& opener);
    // The window shown over this one and not hidden since; null when none.
    Form* openChild() const;

    // The frame's rectangle on the screen: the window manager's frame once it
    // has one, otherwise the window's own rectangle grown by the frame the
    // window manager gave the program's windows so far.
    QRect frameRect() const;

    void setVisible(bool visible) override;

signals:
    void loaded();
    void unloaded();

protected:
    // The window's load and unload steps.
    virtual void Form_Load() {}
    virtual void Form_Unload() {}

    // Adds a control at the end of the window's list; false (and nothing
    // added) for a control already listed or a name already taken.
    bool addControl(Control& control);
    void addControls(std::initializer_list<Control*> controls);

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double dotsPerInchX() const;
    double dotsPerInchY() const;
    void applyFixedBorder();
    // Gives the window its final size before it is first shown.
    void settleSize();
    // Moves the frame inside the work area of its screen (see placement.h).
    void keepInsideWorkArea();
    // The frame the window manager puts around this window: its own once it
    // has been framed, else the last one seen on any of the program's windows.
    QMargins frameMargins() const;

    std::vector<Control*> m_controls;
    FormStyle m_style;
    bool m_loaded = false;
    bool m_unloading = false;
    bool m_unloaded = false;
    bool m_framed = false;           // the window manager has framed it once
    bool m_checkWhenExposed = false; // its placement is checked at the next expose
    QPointer<Form> m_openChild;
    std::optional<QPoint> m_askedFramePosition; // where the frame was placed at the last show
};

} // namespace glazolad::toolkit
