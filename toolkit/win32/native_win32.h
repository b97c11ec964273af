#pragma once
// The Win32 native layer of the window toolkit: the model's windows and
// controls drawn with the system's own window classes (buttons, check boxes
// and option buttons whose state the model keeps, edit, combo box with an
// editable text, list box in the order added, trackbar of common controls 6,
// static labels, group boxes), the message font of the window's monitor at
// its resolution, SetTimer timers, TrackPopupMenu menus and MessageBoxW
// boxes. It only draws the model's state, measures text and reports the
// user's actions; the model decides what they raise. Beside it in this
// folder: the notification area (notification_area_win32.h) and printing
// (printer_functions_win32.h).
//
// The program embeds toolkit/win32/glazolad.manifest (common controls 6 with
// visual styles, per-monitor DPI awareness); without it the controls are
// drawn unthemed and Windows scales the windows as bitmaps.
//
// Descriptor watches: Windows has no readiness for arbitrary descriptors in
// a window's message loop, only for Winsock sockets (WSAAsyncSelect). A
// watched descriptor is taken as a socket; one that is not a socket is never
// reported readable, and watchFailed() says so.

#include "toolkit/model/native.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace glazolad::toolkit::model {
class Toolkit;
}

namespace glazolad::toolkit::win32 {

// UTF-8 to UTF-16 and back; a byte sequence that is not UTF-8 becomes U+FFFD.
std::wstring wide(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

class Win32Native final : public model::Native {
public:
    Win32Native();
    ~Win32Native() override;
    Win32Native(const Win32Native&) = delete;
    Win32Native& operator=(const Win32Native&) = delete;

    // The toolkit whose descriptor watches this layer reports; set once,
    // right after the toolkit is made on this layer.
    void setToolkit(model::Toolkit& toolkit) { m_toolkit = &toolkit; }

    // The program's event loop: runs until quit(); gives quit's code.
    int run();
    void quit(int code);
    // Delivers every message, timer tick and posted call that is pending,
    // without waiting for more.
    void processPending();

    // The native window of a window or control, nullptr when it has none.
    HWND windowOf(const model::Form& form) const;
    HWND handleOf(const model::Control& control) const;
    // The hidden static that holds the control's accessible name, just
    // before it among its siblings (edits, combo boxes, lists, trackbars
    // with a name), or nullptr.
    HWND nameLabelOf(const model::Control& control) const;
    // The id a watch was refused for (its descriptor is no socket), or 0.
    int watchFailed() const { return m_watchFailed; }

    // The Windows session is ending (the user logs off, the system shuts
    // down or restarts): called once, from WM_ENDSESSION, when the end is
    // certain (no program refused it). The process may be ended as soon as
    // it returns: what must be done (the program's unload step) is done
    // inside it. Not called when the end is cancelled.
    std::function<void()> onSessionEnd;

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

    model::Size measureText(const model::Font& font, std::string_view text, int wrapWidth,
                            double scale) override;
    model::FontMetrics fontMetrics(const model::Font& font, double scale) override;
    model::Chrome chrome(const model::Control& control, double scale) override;

    void runMessageBox(const std::string& text) override;
    std::optional<std::size_t> runPopupMenu(const model::PopupMenu& menu,
                                            std::optional<model::Point> at) override;

    void startTimer(model::Timer& timer, int milliseconds) override;
    void stopTimer(model::Timer& timer) override;
    void watchDescriptor(int id, int fd) override;
    void unwatchDescriptor(int id) override;
    void post(std::function<void()> call) override;
    // Posted after the window's first WM_PAINT (and its controls' paints
    // that were due with it), or run before an input
    // message, a timer's tick or a socket's notification that the message
    // loop takes first.
    void whenPainted(model::Form& form, std::function<void()> call) override;

private:
    struct FormWindow;
    struct ControlWindow;

    static LRESULT CALLBACK formProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK panelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK serviceProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR data);

    LRESULT onFormMessage(FormWindow& fw, UINT message, WPARAM wParam, LPARAM lParam);
    // The notifications and colour requests of the controls, from a window
    // or one of its panels; true when handled (result in *result).
    bool onControlNotice(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    LRESULT onControlMessage(ControlWindow& cw, HWND hwnd, UINT message, WPARAM wParam,
                             LPARAM lParam);
    LRESULT onServiceMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // Whether the message loop keeps msg from the window: Return, which
    // the dialog manager would turn into a click of the focused button.
    bool filtered(const MSG& msg) const;
    void dispatch(MSG& msg);

    void makeNativeControl(ControlWindow& cw);
    void applyAll(ControlWindow& cw);
    void applyText(ControlWindow& cw);
    void applyValue(ControlWindow& cw);
    void applyItems(ControlWindow& cw, std::size_t first);
    void applyAppearance(ControlWindow& cw);
    void applyFont(ControlWindow& cw);
    void groupTabStops(const model::Control& option);
    void applyStyle(FormWindow& fw);
    void applySize(FormWindow& fw);
    // Fonts and layout again, at the window's new resolution.
    void rescale(FormWindow& fw, UINT dpi);

    HFONT font(const model::Font& font, UINT dpi, bool underline = false);
    UINT dpiOf(const model::Form& form) const;
    UINT dpiOfScale(double scale) const;
    ControlWindow* controlOf(HWND hwnd) const;
    FormWindow* formOf(HWND hwnd) const;
    HWND parentOf(const model::Control& control) const;
    DWORD formStyle(const model::Form& form) const;
    DWORD formExStyle(const model::Form& form) const;
    HWND ownerOf(const model::Form& form) const;
    void focusQuietly(HWND hwnd);
    void applyTabOrder(const model::Form& form);
    void applyName(ControlWindow& cw);
    void applyNames(const model::Form& form);
    // The calls waiting for a paint: those of hwnd (nullptr: all of them).
    void runPaintWaiters(HWND hwnd, bool posted);

    model::Toolkit* m_toolkit = nullptr;
    HINSTANCE m_instance = nullptr;
    HWND m_service = nullptr; // message-only: timers, posted calls, sockets
    HWND m_owner = nullptr;   // hidden: owns windows kept out of the task bar, and menus
    HDC m_measure = nullptr;
    std::unordered_map<HWND, std::unique_ptr<FormWindow>> m_forms;
    std::unordered_map<HWND, ControlWindow*> m_controls;
    std::map<std::tuple<std::string, int, double, bool, UINT, bool>, HFONT> m_fonts;
    std::map<UINT_PTR, model::Timer*> m_timers;
    std::unordered_map<const model::Timer*, UINT_PTR> m_timerIds;
    UINT_PTR m_nextTimer = 1;
    std::map<int, std::uintptr_t> m_watches; // id -> socket
    int m_watchFailed = 0;
    std::deque<std::function<void()>> m_posted;
    std::vector<std::pair<HWND, std::function<void()>>> m_paintWaiters;
    int m_nextId = 100; // control ids: never IDOK (1) or IDCANCEL (2)
    int m_applying = 0; // inside the layer's own drawing: notifications are echoes
    bool m_quit = false;
    int m_quitCode = 0;
    bool m_sessionEnded = false;
};

} // namespace glazolad::toolkit::win32
