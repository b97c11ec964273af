#pragma once
// The window toolkit's native layer on Qt Widgets. It draws the control
// model's state with plain Qt widgets (a check box is a QCheckBox, a slider a
// QSlider, a window a top-level QWidget), measures text with QFontMetrics and
// the frame of each kind of control with the widget's own size hint, and
// reports every user action to the model once.
//
// How Qt's own habits are kept out of the model's way:
// - every property the model draws is applied with the widget's signals
//   blocked, and reports come only from signals and events that Qt raises
//   for the user (clicked, textEdited, activated, a slider's valueChanged
//   outside a drawing, the mouse and key events), so nothing echoes;
// - check boxes and option buttons never change their own state: the model
//   turns them over and draws the result;
// - an editable combo box completes nothing, inserts nothing on Return and
//   keeps its edit text when items are added;
// - the focus is reported as it lands on a control: a combo box's own
//   drop-down, a message box or another window are no control of the window,
//   so only a real move of the focus raises LostFocus;
// - a window's close box asks the model, which refuses it while the window
//   is disabled or a modal box is open; Escape closes nothing;
// - the tab order is Qt's focus chain (QWidget::setTabOrder), an accessible
//   name the widget's, and a label that names a control is its buddy.
//
// Made after the QApplication, on its thread; it outlives every window of the
// toolkit that uses it. Give it that toolkit with setToolkit() before
// watching descriptors.

#include "toolkit/model/native.h"

#include <QFont>
#include <QPointer>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

class QObject;
class QSocketNotifier;
class QTimer;
class QWidget;

namespace glazolad::toolkit::model {
class Label;
class Toolkit;
} // namespace glazolad::toolkit::model

namespace glazolad::toolkit::qt {

class PaintWaiter;

// A model font realised by Qt at a scale (1: 96 dots per inch): the family or
// its fallback, the system's message font for an empty family, the size in
// pixels.
QFont realisedFont(const model::Font& font, double scale);

class QtNative final : public model::Native {
public:
    // programName: the title of message boxes.
    explicit QtNative(std::string programName);
    ~QtNative() override;
    QtNative(const QtNative&) = delete;
    QtNative& operator=(const QtNative&) = delete;

    // The toolkit that descriptor watches report to.
    void setToolkit(model::Toolkit& toolkit) { m_toolkit = &toolkit; }

    // The widget that draws a control, and the top-level widget of a window;
    // nullptr while the native window does not exist (and for a timer).
    static QWidget* widgetOf(const model::Control& control);
    static QWidget* windowOf(const model::Form& form);

    // ---- model::TextMetrics ----
    model::Size measureText(const model::Font& font, std::string_view text, int wrapWidth,
                            double scale) override;
    model::FontMetrics fontMetrics(const model::Font& font, double scale) override;
    model::Chrome chrome(const model::Control& control, double scale) override;

    // ---- model::Native ----
    void createWindow(model::Form& form) override;
    void createControl(model::Control& control) override;
    void destroyWindow(model::Form& form) override;
    void updateWindow(model::Form& form, model::WindowProperty property) override;
    void update(model::Control& control, model::Property property) override;
    void itemsAppended(model::Control& control, std::size_t first) override;
    void place(model::Control& control, const model::Rect& rect) override;
    void setFocus(model::Control& control) override;
    void activate(model::Form& form) override;
    double dotsPerInch(const model::Form& form) override;
    model::Rect workArea(const model::Form& form) override;
    std::vector<model::Rect> workAreas() override;
    model::Chrome windowFrame(const model::Form& form) override;
    void runMessageBox(const std::string& text) override;
    std::optional<std::size_t> runPopupMenu(const model::PopupMenu& menu,
                                            std::optional<model::Point> at) override;
    void startTimer(model::Timer& timer, int milliseconds) override;
    void stopTimer(model::Timer& timer) override;
    void watchDescriptor(int id, int fd) override;
    void unwatchDescriptor(int id) override;
    void post(std::function<void()> call) override;
    void whenPainted(model::Form& form, std::function<void()> call) override;

    // ---- For the widgets: a user's action on them ----
    // Runs report (which calls the model) as one user action. While one runs,
    // a window the model destroys is deleted from the event loop, not under
    // the widget whose event is being handled.
    template <class F> void report(F&& call) {
        ++m_reports;
        ++m_reporting;
        call();
        --m_reporting;
    }
    // The control a widget (or a widget inside it, such as a combo box's
    // list) draws; nullptr for any other widget.
    model::Control* controlAt(const QWidget* widget) const;
    // How many user actions the widgets have reported so far (focus moves,
    // ticks and watches included).
    std::size_t reports() const { return m_reports; }
    // The window manager has framed and mapped a shown window: its frame is
    // known now, and a window the program placed is put back where it asked,
    // wholly inside the work area (the frame it got may differ from the one
    // foreseen).
    void windowExposed(model::Form& form, QWidget& window);
    // The window's native window moved to another screen.
    void screenChanged(model::Form& form);

private:
    void makeWidget(model::Control& control);
    void applyAll(model::Control& control);
    void applyStyle(model::Form& form, QWidget& window);
    void applyFonts(model::Form& form);
    // The realised font, made once per font and scale and shared.
    const QFont& fontFor(const model::Font& font, double scale);
    void applyTabOrder(model::Form& form);
    void applyBuddy(model::Label& label);
    void deleteWidget(QWidget* widget);
    void focusChanged(QWidget* now);
    // The chrome of each kind on the default screen, cached.
    model::Chrome screenChrome(const model::Control& control);
    double screenScale() const;

    std::string m_programName;
    model::Toolkit* m_toolkit = nullptr;
    std::unique_ptr<QObject> m_context; // receiver of posted calls and Qt signals
    std::unordered_map<const QWidget*, model::Control*> m_controls;
    std::map<model::Timer*, QPointer<QTimer>> m_timers;
    std::map<int, QPointer<QSocketNotifier>> m_watches;
    std::map<int, model::Chrome> m_chromes; // by kind (and a multi-line box apart)
    std::map<std::tuple<std::string, int, double, bool, double>, QFont> m_fonts;
    // The frame the window manager last put around one of the windows: the
    // best guess for a window it has not framed yet.
    model::Chrome m_lastFrame;
    int m_reporting = 0;
    std::size_t m_reports = 0;

    friend class PaintWaiter;
};

} // namespace glazolad::toolkit::qt
