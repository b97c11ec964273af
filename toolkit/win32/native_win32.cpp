#include "toolkit/win32/native_win32.h"

#include "toolkit/model/buttons.h"
#include "toolkit/model/form.h"
#include "toolkit/model/label_frame.h"
#include "toolkit/model/list_box.h"
#include "toolkit/model/popup_menu.h"
#include "toolkit/model/slider.h"
#include "toolkit/model/text_box.h"
#include "toolkit/model/timer.h"
#include "toolkit/model/toolkit.h"
#include "toolkit/win32/resource_ids.h"

#include <winsock2.h>

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace glazolad::toolkit::win32 {

using model::Control;
using model::ControlKind;
using model::Form;
using model::Property;
using model::WindowProperty;

namespace {

constexpr wchar_t kFormClass[] = L"GlazoladWindow";
constexpr wchar_t kPanelClass[] = L"GlazoladPanel";
constexpr wchar_t kServiceClass[] = L"GlazoladService";
constexpr wchar_t kOwnerClass[] = L"GlazoladOwner";
constexpr wchar_t kProgramName[] = L"Глазолад";
constexpr UINT kPostedCall = WM_APP + 1;
constexpr UINT kWake = WM_APP + 2;
constexpr UINT kSocketReadable = WM_APP + 3;
// The drop-down list of a combo box shows this many items.
constexpr int kComboListItems = 10;
// A trackbar's thumb, pixels at 96 dots per inch.
constexpr int kThumbLength = 12;
// The room between an edit field's frame and its text, pixels at 96 dpi.
constexpr int kFieldMargin = 2;

int scaledTo(int pixels, UINT dpi) {
    return MulDiv(pixels, static_cast<int>(dpi), 96);
}

// What a caption looks like to a button: '&' is shown, not a mnemonic.
std::wstring shownLiterally(const std::string& caption) {
    std::wstring text;
    for (const wchar_t c : wide(caption)) {
        text += c;
        if (c == L'&') {
            text += L'&';
        }
    }
    return text;
}

std::wstring withCarriageReturns(const std::wstring& text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) {
            out += L'\r';
        }
        out += text[i];
    }
    return out;
}

std::wstring windowText(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(0, got)));
    return text;
}

// UTF-16 units before the character at index `characters`, and back.
int unitsBefore(const std::wstring& text, int characters) {
    int units = 0;
    for (int c = 0; c < characters && static_cast<std::size_t>(units) < text.size(); ++c) {
        const bool pair = text[units] >= 0xD800 && text[units] < 0xDC00 &&
                          static_cast<std::size_t>(units) + 1 < text.size();
        units += pair ? 2 : 1;
    }
    return units;
}

int charactersBefore(const std::wstring& text, int units) {
    int characters = 0;
    for (int u = 0; u < units && static_cast<std::size_t>(u) < text.size(); ++u) {
        if (text[u] < 0xDC00 || text[u] > 0xDFFF) {
            ++characters;
        }
    }
    return characters;
}

COLORREF colorOf(const model::Color& c) {
    return RGB(c.red, c.green, c.blue);
}

// The system's link colour, unless it is too light to read on the face
// colour (Wine's default theme gives a pale one): then the usual blue.
COLORREF linkColor() {
    const COLORREF hot = GetSysColor(COLOR_HOTLIGHT);
    const int light = 299 * GetRValue(hot) + 587 * GetGValue(hot) + 114 * GetBValue(hot);
    return light > 128 * 1000 ? RGB(0, 102, 204) : hot;
}

void registerClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc, UINT style,
                   HBRUSH background) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(instance, name, &existing)) {
        return;
    }
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_PROGRAM));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_PROGRAM), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    RegisterClassExW(&wc);
}

} // namespace

std::wstring wide(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                      nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) {
        return {};
    }
    const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

struct Win32Native::ControlWindow {
    Control* control = nullptr;
    HWND hwnd = nullptr;
    HWND edit = nullptr;     // a combo box's edit field
    HWND name = nullptr;     // the hidden label that holds its accessible name
    int id = 0;
    int comboBorder = 0;  // a combo box's field height beyond its text's
    int comboItemGap = 0; // a combo box's field height beyond its item height
    bool unthemed = false;
    model::Rect rect;
};

struct Win32Native::FormWindow {
    Form* form = nullptr;
    HWND hwnd = nullptr;
    UINT dpi = 96;
    HWND lastFocus = nullptr;
    std::vector<std::unique_ptr<ControlWindow>> controls;
};

Win32Native::Win32Native() : m_instance(GetModuleHandleW(nullptr)) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    const auto face = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    registerClass(m_instance, kFormClass, formProc, CS_DBLCLKS, face);
    registerClass(m_instance, kPanelClass, panelProc, CS_DBLCLKS, face);
    registerClass(m_instance, kServiceClass, serviceProc, 0, nullptr);
    registerClass(m_instance, kOwnerClass, serviceProc, 0, nullptr);
    m_service = CreateWindowExW(0, kServiceClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                m_instance, nullptr);
    SetWindowLongPtrW(m_service, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_owner = CreateWindowExW(WS_EX_TOOLWINDOW, kOwnerClass, kProgramName, WS_POPUP, 0, 0, 0, 0,
                              nullptr, nullptr, m_instance, nullptr);
    SetWindowLongPtrW(m_owner, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_measure = CreateCompatibleDC(nullptr);
}

Win32Native::~Win32Native() {
    for (auto& [hwnd, fw] : m_forms) {
        fw->form = nullptr;
        DestroyWindow(hwnd);
    }
    m_forms.clear();
    for (const auto& [id, timer] : m_timers) {
        KillTimer(m_service, id);
    }
    for (const auto& [id, socket] : m_watches) {
        WSAAsyncSelect(static_cast<SOCKET>(socket), m_service, 0, 0);
    }
    for (const auto& [key, f] : m_fonts) {
        DeleteObject(f);
    }
    DeleteDC(m_measure);
    DestroyWindow(m_owner);
    DestroyWindow(m_service);
}

// ---- The event loop ----

int Win32Native::run() {
    m_quit = false;
    MSG msg;
    while (!m_quit && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        dispatch(msg);
    }
    return m_quitCode;
}

void Win32Native::quit(int code) {
    m_quit = true;
    m_quitCode = code;
    PostMessageW(m_service, kWake, 0, 0);
}

void Win32Native::processPending() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        dispatch(msg);
    }
}

bool Win32Native::filtered(const MSG& msg) const {
    if ((msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_CHAR) ||
        msg.wParam != VK_RETURN || !msg.hwnd) {
        return false;
    }
    // The dialog manager presses the focused push button on Return (and
    // sends IDOK otherwise); in these windows Return presses nothing. An
    // open drop-down list of a combo box still takes it as its choice.
    if (const ControlWindow* cw = controlOf(msg.hwnd);
        cw && cw->control->kind() == ControlKind::ComboBox &&
        SendMessageW(cw->hwnd, CB_GETDROPPEDSTATE, 0, 0)) {
        return false;
    }
    return formOf(GetAncestor(msg.hwnd, GA_ROOT)) != nullptr;
}

void Win32Native::dispatch(MSG& msg) {
    // No window has a default button: Return presses the focused button
    // itself, as Space does, and nothing else.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && (msg.lParam & (1 << 30)) == 0 &&
        GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0 && GetKeyState(VK_SHIFT) >= 0) {
        if (const ControlWindow* cw = controlOf(msg.hwnd);
            cw && cw->control->kind() == ControlKind::CommandButton && m_applying == 0) {
            static_cast<model::CommandButton&>(*cw->control).userClick();
            return;
        }
    }
    // Work waiting for a first paint runs before the program handles the
    // user's input, a timer's tick or a socket's notification.
    if (!m_paintWaiters.empty() &&
        ((msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
         (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
         msg.message == WM_TIMER || msg.message == kSocketReadable)) {
        runPaintWaiters(nullptr, false);
    }
    if (msg.message == WM_PAINT && !m_paintWaiters.empty()) {
        const HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        const bool waited = std::any_of(m_paintWaiters.begin(), m_paintWaiters.end(),
                                        [root](const auto& w) { return w.first == root; });
        if (root && waited) {
            // The rest of the window too: its controls' paints would come
            // after the posted work (the queue gives posted messages before
            // paints), and the work is to follow a whole first paint.
            RedrawWindow(root, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
        runPaintWaiters(root, true);
        return;
    }
    if (filtered(msg)) {
        return;
    }
    if (msg.hwnd) {
        // Tab, the arrow keys between options, Space on buttons: the dialog
        // manager of each window.
        const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
        if (formOf(root) && IsDialogMessageW(root, &msg)) {
            return;
        }
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

// ---- Lookups ----

Win32Native::ControlWindow* Win32Native::controlOf(HWND hwnd) const {
    const auto it = m_controls.find(hwnd);
    return it == m_controls.end() ? nullptr : it->second;
}

Win32Native::FormWindow* Win32Native::formOf(HWND hwnd) const {
    const auto it = m_forms.find(hwnd);
    return it == m_forms.end() || !it->second->form ? nullptr : it->second.get();
}

HWND Win32Native::windowOf(const Form& form) const {
    const auto* fw = static_cast<const FormWindow*>(form.nativeData());
    return fw ? fw->hwnd : nullptr;
}

HWND Win32Native::handleOf(const Control& control) const {
    const auto* cw = static_cast<const ControlWindow*>(control.nativeData());
    return cw ? cw->hwnd : nullptr;
}

HWND Win32Native::parentOf(const Control& control) const {
    if (control.container()) {
        return handleOf(*control.container());
    }
    return windowOf(control.form());
}

UINT Win32Native::dpiOf(const Form& form) const {
    const auto* fw = static_cast<const FormWindow*>(form.nativeData());
    return fw ? fw->dpi : GetDpiForSystem();
}

UINT Win32Native::dpiOfScale(double scale) const {
    return static_cast<UINT>(std::lround(96.0 * scale));
}

// ---- Fonts and measurement ----

HFONT Win32Native::font(const model::Font& f, UINT dpi, bool underline) {
    auto key = std::make_tuple(f.family, static_cast<int>(f.hint), f.points, f.bold, dpi,
                               underline);
    if (const auto it = m_fonts.find(key); it != m_fonts.end()) {
        return it->second;
    }
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    LOGFONTW lf{};
    if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
        lf = metrics.lfMessageFont;
    } else {
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        lf = metrics.lfMessageFont;
        lf.lfHeight = MulDiv(lf.lfHeight, static_cast<int>(dpi), static_cast<int>(GetDpiForSystem()));
    }
    if (f.points > 0) {
        lf.lfHeight = -static_cast<LONG>(std::lround(f.points * dpi / 72.0));
    }
    if (!f.family.empty()) {
        const std::wstring family = wide(f.family);
        lf.lfFaceName[0] = L'\0';
        wcsncpy(lf.lfFaceName, family.c_str(), LF_FACESIZE - 1);
        lf.lfFaceName[LF_FACESIZE - 1] = L'\0';
        // A missing family falls back by its kind.
        lf.lfPitchAndFamily = f.hint == model::FontHint::Serif       ? FF_ROMAN
                              : f.hint == model::FontHint::SansSerif ? FF_SWISS
                                                                     : FF_DONTCARE;
    }
    if (f.bold) {
        lf.lfWeight = FW_BOLD;
    }
    lf.lfUnderline = underline ? TRUE : FALSE;
    HFONT made = CreateFontIndirectW(&lf);
    m_fonts.emplace(std::move(key), made);
    return made;
}

model::Size Win32Native::measureText(const model::Font& f, std::string_view text, int wrapWidth,
                                     double scale) {
    const UINT dpi = dpiOfScale(scale);
    SelectObject(m_measure, font(f, dpi));
    if (text.empty()) {
        TEXTMETRICW tm{};
        GetTextMetricsW(m_measure, &tm);
        return {0, tm.tmHeight};
    }
    const std::wstring shown = wide(text);
    RECT r{0, 0, std::max(0, wrapWidth), 0};
    UINT flags = DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS;
    if (wrapWidth > 0) {
        // As the static control draws a wrapped label (SS_EDITCONTROL):
        // words broken at spaces, a word wider than the line broken too.
        flags |= DT_WORDBREAK | DT_EDITCONTROL;
    }
    DrawTextW(m_measure, shown.c_str(), static_cast<int>(shown.size()), &r, flags);
    return {r.right - r.left, r.bottom - r.top};
}

model::FontMetrics Win32Native::fontMetrics(const model::Font& f, double scale) {
    SelectObject(m_measure, font(f, dpiOfScale(scale)));
    TEXTMETRICW tm{};
    GetTextMetricsW(m_measure, &tm);
    return {tm.tmHeight, tm.tmAveCharWidth};
}

model::Chrome Win32Native::chrome(const Control& control, double scale) {
    const UINT dpi = dpiOfScale(scale);
    auto s = [dpi](int px) { return scaledTo(px, dpi); };
    const int edge = GetSystemMetricsForDpi(SM_CXEDGE, dpi);
    const int scrollBar = GetSystemMetricsForDpi(SM_CXVSCROLL, dpi);
    switch (control.kind()) {
    case ControlKind::CheckBox:
    case ControlKind::OptionButton: {
        // The box (13 px at 96 dpi, as the classic and the themed controls
        // draw it) and the gap before the text.
        const int box = std::max(s(13), GetSystemMetricsForDpi(SM_CXMENUCHECK, dpi));
        return {box + s(6), s(1), s(2), s(1), std::max(box + s(4), s(17))};
    }
    case ControlKind::CommandButton:
        return {s(12), s(4), s(12), s(4), s(23)};
    case ControlKind::TextBox:
        if (static_cast<const model::TextBox&>(control).multiLine()) {
            return {2 * edge + s(2), 2 * edge + s(1), 2 * edge + scrollBar + s(2),
                    2 * edge + s(1), 0};
        }
        // Across: the client edge, the field's margins (kFieldMargin) and a
        // little room. Down: the client edge and the line with a little room
        // above and below; an edit field draws its line at the top, so a
        // taller field looks misplaced, not roomier.
        return {2 * edge + s(3), edge + s(2), 2 * edge + s(3), edge + s(2), s(21)};
    case ControlKind::ComboBox: {
        const auto* cw = static_cast<const ControlWindow*>(control.nativeData());
        const int border = cw && cw->comboBorder > 0 ? cw->comboBorder : 2 * edge + s(2);
        return {2 * edge + s(3), border / 2, 2 * edge + scrollBar + s(3), border - border / 2,
                s(21)};
    }
    case ControlKind::ListBox:
        return {2 * edge + s(2), 2 * edge, 2 * edge + scrollBar + s(2), 2 * edge, 0};
    case ControlKind::Slider:
        // The thumb (kThumbLength), which the trackbar draws 2 pixels below
        // its top at any resolution, and as much room below it.
        return {0, 0, 0, 0, s(kThumbLength) + 4};
    case ControlKind::Frame:
        if (static_cast<const model::Frame&>(control).border()) {
            // Inside the group box's etched line, which the panel draws at
            // its edge (paintPanel): the panel's grid keeps its own margin
            // within, as the window's does.
            const int line = std::max(2, s(2));
            return {line, line, line, line, 0};
        }
        return {};
    case ControlKind::Label:
    case ControlKind::Timer:
        return {};
    }
    return {};
}

// ---- Windows ----

DWORD Win32Native::formStyle(const Form& form) const {
    const model::FormStyle& st = form.style();
    DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    style |= st.fixedBorder ? WS_BORDER : WS_THICKFRAME;
    if (st.minimizeButton) {
        style |= WS_MINIMIZEBOX;
    }
    if (st.maximizeButton) {
        style |= WS_MAXIMIZEBOX;
    }
    return style;
}

DWORD Win32Native::formExStyle(const Form& form) const {
    DWORD ex = WS_EX_CONTROLPARENT;
    if (form.style().inTaskbar && !form.opener()) {
        ex |= WS_EX_APPWINDOW;
    }
    return ex;
}

HWND Win32Native::ownerOf(const Form& form) const {
    // An owned window has no task bar button and stays above its owner.
    if (form.opener()) {
        if (const HWND opener = windowOf(*form.opener())) {
            return opener;
        }
    }
    return form.style().inTaskbar ? nullptr : m_owner;
}

void Win32Native::createWindow(Form& form) {
    ++m_applying;
    auto fw = std::make_unique<FormWindow>();
    fw->form = &form;
    form.setNativeData(fw.get());
    const auto at = form.framePosition();
    const HWND hwnd =
        CreateWindowExW(formExStyle(form), kFormClass, wide(form.caption()).c_str(),
                        formStyle(form) | (form.enabled() ? 0 : WS_DISABLED),
                        at ? at->x : CW_USEDEFAULT, at ? at->y : 0, 0, 0, ownerOf(form), nullptr,
                        m_instance, fw.get());
    fw->hwnd = hwnd;
    fw->dpi = GetDpiForWindow(hwnd);
    if (fw->dpi == 0) {
        fw->dpi = GetDpiForSystem();
    }
    m_forms.emplace(hwnd, std::move(fw));
    --m_applying;
}

void Win32Native::destroyWindow(Form& form) {
    auto* fw = static_cast<FormWindow*>(form.nativeData());
    if (!fw) {
        return;
    }
    const HWND hwnd = fw->hwnd;
    ++m_applying;
    // Windows it owns would go with it: they are the model's to destroy.
    for (const auto& [other, ofw] : m_forms) {
        if (other != hwnd && ofw->form && GetWindow(other, GW_OWNER) == hwnd) {
            SetWindowLongPtrW(other, GWLP_HWNDPARENT,
                              reinterpret_cast<LONG_PTR>(ofw->form->style().inTaskbar ? nullptr
                                                                                      : m_owner));
        }
    }
    for (auto& cw : fw->controls) {
        m_controls.erase(cw->hwnd);
        m_controls.erase(cw->edit);
        cw->control->setNativeData(nullptr);
    }
    fw->form = nullptr;
    form.setNativeData(nullptr);
    // Its work waiting for a paint goes with it (the model runs none for a
    // window that is gone).
    m_paintWaiters.erase(std::remove_if(m_paintWaiters.begin(), m_paintWaiters.end(),
                                        [hwnd](const auto& w) { return w.first == hwnd; }),
                         m_paintWaiters.end());
    DestroyWindow(hwnd);
    m_forms.erase(hwnd);
    --m_applying;
}

void Win32Native::applySize(FormWindow& fw) {
    const model::Size client = fw.form->clientSize();
    RECT r{0, 0, client.width, client.height};
    AdjustWindowRectExForDpi(&r, static_cast<DWORD>(GetWindowLongPtrW(fw.hwnd, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(fw.hwnd, GWL_EXSTYLE)), fw.dpi);
    SetWindowPos(fw.hwnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The frame the window really has (Wine draws it at the system's
    // resolution, whatever the monitor's): the client area made exact.
    RECT outer{};
    RECT inner{};
    GetWindowRect(fw.hwnd, &outer);
    GetClientRect(fw.hwnd, &inner);
    if (inner.right != client.width || inner.bottom != client.height) {
        SetWindowPos(fw.hwnd, nullptr, 0, 0, outer.right - outer.left + client.width - inner.right,
                     outer.bottom - outer.top + client.height - inner.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void Win32Native::applyStyle(FormWindow& fw) {
    const auto kept = static_cast<DWORD>(GetWindowLongPtrW(fw.hwnd, GWL_STYLE)) &
                      (WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE);
    SetWindowLongPtrW(fw.hwnd, GWL_STYLE, static_cast<LONG_PTR>(formStyle(*fw.form) | kept));
    SetWindowLongPtrW(fw.hwnd, GWL_EXSTYLE, static_cast<LONG_PTR>(formExStyle(*fw.form)));
    SetWindowLongPtrW(fw.hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(ownerOf(*fw.form)));
    SetWindowPos(fw.hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    applySize(fw);
}

void Win32Native::updateWindow(Form& form, WindowProperty property) {
    auto* fw = static_cast<FormWindow*>(form.nativeData());
    if (!fw) {
        return;
    }
    ++m_applying;
    switch (property) {
    case WindowProperty::Caption:
        SetWindowTextW(fw->hwnd, wide(form.caption()).c_str());
        break;
    case WindowProperty::Visible:
        if (form.visible()) {
            // Every label in place for a screen reader, before it can look.
            applyNames(form);
        }
        ShowWindow(fw->hwnd, form.visible() ? SW_SHOW : SW_HIDE);
        break;
    case WindowProperty::Enabled:
        EnableWindow(fw->hwnd, form.enabled() ? TRUE : FALSE);
        break;
    case WindowProperty::Position:
        if (const auto at = form.framePosition()) {
            SetWindowPos(fw->hwnd, nullptr, at->x, at->y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        break;
    case WindowProperty::Size:
        applySize(*fw);
        break;
    case WindowProperty::Style:
        applyStyle(*fw);
        break;
    case WindowProperty::Opener:
        SetWindowLongPtrW(fw->hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(ownerOf(form)));
        break;
    case WindowProperty::TabOrder:
        applyTabOrder(form);
        break;
    }
    --m_applying;
}

void Win32Native::activate(Form& form) {
    const HWND hwnd = windowOf(form);
    if (!hwnd) {
        return;
    }
    if (IsIconic(hwnd)) {
        ShowWindow(hwnd, SW_RESTORE);
    }
    SetForegroundWindow(hwnd);
    SetActiveWindow(hwnd);
}

double Win32Native::dotsPerInch(const Form& form) {
    return dpiOf(form);
}

model::Rect Win32Native::workArea(const Form& form) {
    const HWND hwnd = windowOf(form);
    const HMONITOR monitor = hwnd ? MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST)
                                  : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &info.rcWork, 0);
    }
    const RECT& r = info.rcWork;
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

std::vector<model::Rect> Win32Native::workAreas() {
    std::vector<model::Rect> areas;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
            auto& list = *reinterpret_cast<std::vector<model::Rect>*>(data);
            MONITORINFO info{};
            info.cbSize = sizeof info;
            if (GetMonitorInfoW(monitor, &info)) {
                const RECT& r = info.rcWork;
                const model::Rect area{r.left, r.top, r.right - r.left, r.bottom - r.top};
                if (info.dwFlags & MONITORINFOF_PRIMARY) {
                    list.insert(list.begin(), area);
                } else {
                    list.push_back(area);
                }
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&areas));
    return areas;
}

model::Chrome Win32Native::windowFrame(const Form& form) {
    if (const HWND hwnd = windowOf(form)) {
        RECT outer{};
        RECT inner{};
        GetWindowRect(hwnd, &outer);
        GetClientRect(hwnd, &inner);
        if (inner.right > 0 && inner.bottom > 0) {
            POINT origin{0, 0};
            ClientToScreen(hwnd, &origin);
            return {origin.x - outer.left, origin.y - outer.top,
                    outer.right - origin.x - inner.right, outer.bottom - origin.y - inner.bottom, 0};
        }
    }
    RECT r{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&r, formStyle(form), FALSE, formExStyle(form), dpiOf(form));
    return {-r.left, -r.top, r.right, r.bottom, 0};
}

void Win32Native::rescale(FormWindow& fw, UINT dpi) {
    if (dpi == 0 || dpi == fw.dpi) {
        return;
    }
    fw.dpi = dpi;
    ++m_applying;
    for (auto& cw : fw.controls) {
        if (cw->hwnd) {
            applyFont(*cw);
        }
    }
    --m_applying;
    // Measured again at the new resolution, placed, and the window resized.
    fw.form->userScaleChanged();
}

// ---- Controls ----

void Win32Native::createControl(Control& control) {
    auto* fw = static_cast<FormWindow*>(control.form().nativeData());
    if (!fw) {
        return;
    }
    auto cw = std::make_unique<ControlWindow>();
    cw->control = &control;
    cw->id = m_nextId++;
    control.setNativeData(cw.get());
    ControlWindow& made = *cw;
    fw->controls.push_back(std::move(cw));
    if (control.kind() == ControlKind::Timer) {
        return; // ticks through startTimer
    }
    ++m_applying;
    makeNativeControl(made);
    applyAll(made);
    --m_applying;
}

void Win32Native::makeNativeControl(ControlWindow& cw) {
    Control& c = *cw.control;
    const wchar_t* cls = WC_BUTTONW;
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | WS_GROUP;
    DWORD ex = 0;
    switch (c.kind()) {
    case ControlKind::CommandButton:
        style |= BS_PUSHBUTTON;
        break;
    case ControlKind::CheckBox:
        // Not BS_AUTOCHECKBOX: the model keeps the state and draws it back.
        style |= BS_CHECKBOX;
        break;
    case ControlKind::OptionButton:
        // Not BS_AUTORADIOBUTTON, which unchecks its siblings behind the
        // model's back; the group's tab stop is set by groupTabStops().
        style = WS_CHILD | WS_CLIPSIBLINGS | BS_RADIOBUTTON;
        break;
    case ControlKind::Label: {
        const auto& label = static_cast<const model::Label&>(c);
        cls = WC_STATICW;
        style = WS_CHILD | WS_CLIPSIBLINGS | SS_NOTIFY | SS_NOPREFIX;
        if (label.wordWrap()) {
            style |= SS_EDITCONTROL;
        }
        style |= label.alignment() == model::TextAlign::Centre ? SS_CENTER
                 : label.alignment() == model::TextAlign::Right
                     ? SS_RIGHT
                     : (label.wordWrap() ? SS_LEFT : SS_LEFTNOWORDWRAP);
        break;
    }
    case ControlKind::Frame:
        cls = kPanelClass;
        style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
        ex = WS_EX_CONTROLPARENT;
        break;
    case ControlKind::TextBox: {
        const auto& box = static_cast<const model::TextBox&>(c);
        cls = WC_EDITW;
        ex = WS_EX_CLIENTEDGE;
        style |= box.multiLine() ? ES_MULTILINE | WS_VSCROLL | ES_AUTOVSCROLL : ES_AUTOHSCROLL;
        if (box.readOnly()) {
            style |= ES_READONLY;
        }
        break;
    }
    case ControlKind::ComboBox:
        // No CBS_SORT: the items stay in the order added.
        cls = WC_COMBOBOXW;
        style |= CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL;
        break;
    case ControlKind::ListBox:
        // No LBS_SORT, which sorts by the user's locale: the order added.
        cls = WC_LISTBOXW;
        ex = WS_EX_CLIENTEDGE;
        style |= LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS | WS_VSCROLL;
        break;
    case ControlKind::Slider:
        cls = TRACKBAR_CLASSW;
        style |= TBS_HORZ | TBS_BOTH | TBS_NOTICKS | TBS_FIXEDLENGTH;
        break;
    case ControlKind::Timer:
        return;
    }
    if (c.shownVisible()) {
        style |= WS_VISIBLE;
    }
    if (!c.shownEnabled()) {
        style |= WS_DISABLED;
    }
    const HWND parent = parentOf(c);
    cw.hwnd = CreateWindowExW(ex, cls, L"", style, cw.rect.x, cw.rect.y, cw.rect.width,
                              cw.rect.height, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(cw.id)), m_instance,
                              nullptr);
    m_controls[cw.hwnd] = &cw;
    SetWindowSubclass(cw.hwnd, controlProc, 1, reinterpret_cast<DWORD_PTR>(&cw));
    if (c.kind() == ControlKind::ComboBox) {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        if (GetComboBoxInfo(cw.hwnd, &info) && info.hwndItem) {
            cw.edit = info.hwndItem;
            m_controls[cw.edit] = &cw;
            SetWindowSubclass(cw.edit, controlProc, 1, reinterpret_cast<DWORD_PTR>(&cw));
        }
    }
}

void Win32Native::applyAll(ControlWindow& cw) {
    applyFont(cw);
    applyText(cw);
    if (cw.control->kind() == ControlKind::Slider) {
        update(*cw.control, Property::Range);
    }
    applyItems(cw, 0);
    applyValue(cw);
    applyAppearance(cw);
}

void Win32Native::applyFont(ControlWindow& cw) {
    const Control& c = *cw.control;
    const UINT dpi = dpiOf(c.form());
    const bool link =
        c.kind() == ControlKind::Label && static_cast<const model::Label&>(c).link();
    const HFONT f = font(c.font(), dpi, link);
    SendMessageW(cw.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
    if (c.kind() == ControlKind::Slider) {
        // The thumb at the window's resolution (the trackbar keeps 96 dpi's).
        SendMessageW(cw.hwnd, TBM_SETTHUMBLENGTH, static_cast<WPARAM>(scaledTo(kThumbLength, dpi)),
                     0);
    }
    if (c.kind() == ControlKind::ComboBox) {
        // The field's height beyond its text, for chrome(): the combo box
        // sizes its field from its font.
        RECT r{};
        GetWindowRect(cw.hwnd, &r);
        const auto item = static_cast<int>(SendMessageW(cw.hwnd, CB_GETITEMHEIGHT, -1, 0));
        SelectObject(m_measure, f);
        TEXTMETRICW tm{};
        GetTextMetricsW(m_measure, &tm);
        const int field = r.bottom - r.top;
        cw.comboBorder = std::max(field - static_cast<int>(tm.tmHeight), 0);
        cw.comboItemGap = std::max(field - item, 0);
    }
    // A field's text a little inside its frame, its caret clear of the
    // first letter: the margins a font gives an edit (EC_USEFONTINFO, set
    // again with each font) are none for some (Wine's Tahoma). The field's
    // chrome() keeps room for them.
    const bool singleLine =
        c.kind() == ControlKind::TextBox && !static_cast<const model::TextBox&>(c).multiLine();
    if (const HWND edit = singleLine ? cw.hwnd : cw.edit) {
        const int margin = scaledTo(kFieldMargin, dpi);
        SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin, margin));
    }
}

void Win32Native::applyText(ControlWindow& cw) {
    Control& c = *cw.control;
    switch (c.kind()) {
    case ControlKind::CommandButton:
        SetWindowTextW(cw.hwnd,
                       shownLiterally(static_cast<model::CommandButton&>(c).caption()).c_str());
        break;
    case ControlKind::CheckBox:
        SetWindowTextW(cw.hwnd, shownLiterally(static_cast<model::CheckBox&>(c).caption()).c_str());
        break;
    case ControlKind::OptionButton:
        SetWindowTextW(cw.hwnd,
                       shownLiterally(static_cast<model::OptionButton&>(c).caption()).c_str());
        break;
    case ControlKind::Label:
        SetWindowTextW(cw.hwnd, wide(static_cast<model::Label&>(c).caption()).c_str());
        break;
    case ControlKind::TextBox: {
        auto& box = static_cast<model::TextBox&>(c);
        std::wstring text = wide(box.text());
        if (box.multiLine()) {
            text = withCarriageReturns(text);
        }
        // Only when it differs: the edit reports even the same text as a
        // change, and keeps its caret only when left alone.
        if (windowText(cw.hwnd) != text) {
            SetWindowTextW(cw.hwnd, text.c_str());
        }
        break;
    }
    case ControlKind::ComboBox: {
        const std::wstring text = wide(static_cast<model::ComboBox&>(c).text());
        if (windowText(cw.hwnd) != text) {
            SetWindowTextW(cw.hwnd, text.c_str());
        }
        break;
    }
    default:
        break;
    }
}

void Win32Native::groupTabStops(const Control& option) {
    // One tab stop per group of options: the selected one, or the first.
    std::vector<ControlWindow*> group;
    for (Control* c : option.form().allControls()) {
        if (c->kind() == ControlKind::OptionButton && c->container() == option.container()) {
            if (auto* cw = static_cast<ControlWindow*>(c->nativeData()); cw && cw->hwnd) {
                group.push_back(cw);
            }
        }
    }
    if (group.empty()) {
        return;
    }
    ControlWindow* stop = group.front();
    for (ControlWindow* cw : group) {
        if (static_cast<model::OptionButton*>(cw->control)->value()) {
            stop = cw;
        }
    }
    for (ControlWindow* cw : group) {
        auto style = static_cast<DWORD>(GetWindowLongPtrW(cw->hwnd, GWL_STYLE));
        style &= ~static_cast<DWORD>(WS_TABSTOP | WS_GROUP);
        if (cw == stop) {
            style |= WS_TABSTOP;
        }
        if (cw == group.front()) {
            style |= WS_GROUP;
        }
        SetWindowLongPtrW(cw->hwnd, GWL_STYLE, static_cast<LONG_PTR>(style));
    }
}

void Win32Native::applyValue(ControlWindow& cw) {
    Control& c = *cw.control;
    switch (c.kind()) {
    case ControlKind::CheckBox:
        // BM_SETCHECK notifies nothing.
        SendMessageW(cw.hwnd, BM_SETCHECK,
                     static_cast<model::CheckBox&>(c).value() ? BST_CHECKED : BST_UNCHECKED, 0);
        break;
    case ControlKind::OptionButton:
        SendMessageW(cw.hwnd, BM_SETCHECK,
                     static_cast<model::OptionButton&>(c).value() ? BST_CHECKED : BST_UNCHECKED, 0);
        groupTabStops(c);
        break;
    case ControlKind::Slider:
        // TBM_SETPOS notifies nothing.
        SendMessageW(cw.hwnd, TBM_SETPOS, TRUE, static_cast<model::Slider&>(c).value());
        break;
    case ControlKind::ListBox:
        SendMessageW(cw.hwnd, LB_SETCURSEL,
                     static_cast<WPARAM>(static_cast<model::ListBox&>(c).listIndex()), 0);
        break;
    default:
        break;
    }
}

void Win32Native::applyItems(ControlWindow& cw, std::size_t first) {
    Control& c = *cw.control;
    const bool combo = c.kind() == ControlKind::ComboBox;
    if (!combo && c.kind() != ControlKind::ListBox) {
        return;
    }
    const auto& items = combo ? static_cast<model::ComboBox&>(c).items()
                              : static_cast<model::ListBox&>(c).items();
    SendMessageW(cw.hwnd, WM_SETREDRAW, FALSE, 0);
    if (first == 0) {
        SendMessageW(cw.hwnd, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
    }
    if (items.size() > first + 16) {
        SendMessageW(cw.hwnd, combo ? CB_INITSTORAGE : LB_INITSTORAGE, items.size() - first,
                     static_cast<LPARAM>((items.size() - first) * 32));
    }
    for (std::size_t i = first; i < items.size(); ++i) {
        const std::wstring item = wide(items[i]);
        SendMessageW(cw.hwnd, combo ? CB_ADDSTRING : LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(item.c_str()));
    }
    SendMessageW(cw.hwnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(cw.hwnd, nullptr, TRUE);
    if (first == 0) {
        // Emptying the list empties a combo box's field and a list's selection.
        if (combo) {
            applyText(cw);
        } else {
            applyValue(cw);
        }
    }
}

void Win32Native::applyAppearance(ControlWindow& cw) {
    Control& c = *cw.control;
    applyFont(cw);
    switch (c.kind()) {
    case ControlKind::CheckBox:
    case ControlKind::OptionButton: {
        // A themed check box draws its text in the theme's colour whatever
        // WM_CTLCOLORSTATIC says: a coloured one is drawn unthemed.
        const bool coloured = c.foreColor().has_value();
        if (coloured != cw.unthemed) {
            SetWindowTheme(cw.hwnd, coloured ? L"" : nullptr, coloured ? L"" : nullptr);
            cw.unthemed = coloured;
        }
        break;
    }
    case ControlKind::Label: {
        const auto& label = static_cast<const model::Label&>(c);
        auto style = static_cast<DWORD>(GetWindowLongPtrW(cw.hwnd, GWL_STYLE));
        style &= ~static_cast<DWORD>(SS_TYPEMASK | SS_EDITCONTROL);
        style |= label.wordWrap() ? SS_EDITCONTROL : 0;
        style |= label.alignment() == model::TextAlign::Centre ? SS_CENTER
                 : label.alignment() == model::TextAlign::Right
                     ? SS_RIGHT
                     : (label.wordWrap() ? SS_LEFT : SS_LEFTNOWORDWRAP);
        SetWindowLongPtrW(cw.hwnd, GWL_STYLE, static_cast<LONG_PTR>(style));
        break;
    }
    case ControlKind::TextBox: {
        const auto& box = static_cast<const model::TextBox&>(c);
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(cw.hwnd, GWL_STYLE));
        if (((style & ES_MULTILINE) != 0) != box.multiLine()) {
            // An edit cannot change its kind: made again in its place.
            const HWND old = cw.hwnd;
            m_controls.erase(old);
            makeNativeControl(cw);
            SetWindowPos(cw.hwnd, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            DestroyWindow(old);
            applyFont(cw);
            applyText(cw);
        }
        SendMessageW(cw.hwnd, EM_SETREADONLY, box.readOnly() ? TRUE : FALSE, 0);
        break;
    }
    case ControlKind::Frame: {
        if (static_cast<const model::Frame&>(c).border()) {
            SetPropW(cw.hwnd, L"GlazoladBorder", reinterpret_cast<HANDLE>(1));
        } else {
            RemovePropW(cw.hwnd, L"GlazoladBorder");
        }
        break;
    }
    default:
        break;
    }
    InvalidateRect(cw.hwnd, nullptr, TRUE);
}

void Win32Native::update(Control& control, Property property) {
    auto* cw = static_cast<ControlWindow*>(control.nativeData());
    if (!cw || !cw->hwnd) {
        return;
    }
    ++m_applying;
    switch (property) {
    case Property::Text:
        applyText(*cw);
        break;
    case Property::Value:
        applyValue(*cw);
        break;
    case Property::Enabled:
        EnableWindow(cw->hwnd, control.shownEnabled() ? TRUE : FALSE);
        break;
    case Property::Visible:
        ShowWindow(cw->hwnd, control.shownVisible() ? SW_SHOWNA : SW_HIDE);
        break;
    case Property::Range:
        if (control.kind() == ControlKind::Slider) {
            auto& s = static_cast<model::Slider&>(control);
            SendMessageW(cw->hwnd, TBM_SETRANGEMIN, FALSE, s.minimum());
            SendMessageW(cw->hwnd, TBM_SETRANGEMAX, TRUE, s.maximum());
            SendMessageW(cw->hwnd, TBM_SETLINESIZE, 0, s.smallChange());
            SendMessageW(cw->hwnd, TBM_SETPAGESIZE, 0, s.largeChange());
            SendMessageW(cw->hwnd, TBM_SETPOS, TRUE, s.value());
        }
        break;
    case Property::Items:
        applyItems(*cw, 0);
        break;
    case Property::Caret:
        if (control.kind() == ControlKind::TextBox) {
            const int at = unitsBefore(windowText(cw->hwnd),
                                       static_cast<model::TextBox&>(control).caret());
            SendMessageW(cw->hwnd, EM_SETSEL, static_cast<WPARAM>(at), at);
        }
        break;
    case Property::Appearance:
        applyAppearance(*cw);
        applyName(*cw);
        break;
    }
    --m_applying;
}

void Win32Native::itemsAppended(Control& control, std::size_t first) {
    if (auto* cw = static_cast<ControlWindow*>(control.nativeData()); cw && cw->hwnd) {
        ++m_applying;
        applyItems(*cw, first);
        --m_applying;
    }
}

void Win32Native::place(Control& control, const model::Rect& rect) {
    auto* cw = static_cast<ControlWindow*>(control.nativeData());
    if (!cw || !cw->hwnd) {
        return;
    }
    ++m_applying;
    cw->rect = rect;
    int height = rect.height;
    if (control.kind() == ControlKind::ComboBox) {
        // A drop-down combo box's window is its field; the height given is
        // the field with its dropped list.
        const auto listItem = static_cast<int>(SendMessageW(cw->hwnd, CB_GETITEMHEIGHT, 0, 0));
        height = rect.height + std::max(1, listItem) * kComboListItems + 2;
    }
    SetWindowPos(cw->hwnd, nullptr, rect.x, rect.y, rect.width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (control.kind() == ControlKind::ComboBox) {
        // The field takes the layout's height through its item height; the
        // field's frame around the item is read back, not assumed.
        int item = std::max(1, rect.height - cw->comboItemGap);
        for (int attempt = 0; attempt < 2; ++attempt) {
            SendMessageW(cw->hwnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), item);
            RECT field{};
            GetWindowRect(cw->hwnd, &field);
            const int got = field.bottom - field.top;
            if (got == rect.height) {
                break;
            }
            item = std::max(1, item + rect.height - got);
        }
        cw->comboItemGap = std::max(0, rect.height - item);
    }
    --m_applying;
}

void Win32Native::focusQuietly(HWND hwnd) {
    ++m_applying;
    SetFocus(hwnd);
    --m_applying;
}

void Win32Native::setFocus(Control& control) {
    if (const HWND hwnd = handleOf(control)) {
        focusQuietly(hwnd);
    }
}

// ---- Reports ----

bool Win32Native::onControlNotice(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto from = reinterpret_cast<HWND>(lParam);
    ControlWindow* cw = from ? controlOf(from) : nullptr;
    if (!cw) {
        return false;
    }
    Control& c = *cw->control;
    switch (message) {
    case WM_COMMAND: {
        // IDOK and IDCANCEL from the dialog manager (Return, Escape) carry
        // the focused control's handle with an id that is never a control's.
        if (LOWORD(wParam) != cw->id) {
            return false;
        }
        *result = 0;
        if (m_applying > 0) {
            return true; // the layer's own drawing: an echo, not the user
        }
        const WORD code = HIWORD(wParam);
        switch (c.kind()) {
        case ControlKind::CommandButton:
            if (code == BN_CLICKED) {
                static_cast<model::CommandButton&>(c).userClick();
            }
            break;
        case ControlKind::CheckBox:
            if (code == BN_CLICKED) {
                static_cast<model::CheckBox&>(c).userClick();
            }
            break;
        case ControlKind::OptionButton:
            // Also sent when an unselected option takes the focus (a click,
            // an arrow key): the model selects it once.
            if (code == BN_CLICKED) {
                static_cast<model::OptionButton&>(c).userClick();
            }
            break;
        case ControlKind::Label:
            if (code == STN_CLICKED) {
                static_cast<model::Label&>(c).userClick();
            }
            break;
        case ControlKind::TextBox:
            if (code == EN_CHANGE) {
                const std::wstring text = windowText(cw->hwnd);
                DWORD end = 0;
                SendMessageW(cw->hwnd, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&end));
                static_cast<model::TextBox&>(c).userEdit(
                    narrow(text), charactersBefore(text, static_cast<int>(end)));
            }
            break;
        case ControlKind::ComboBox:
            if (code == CBN_EDITCHANGE) {
                static_cast<model::ComboBox&>(c).userEdit(narrow(windowText(cw->hwnd)));
            } else if (code == CBN_SELCHANGE) {
                const auto index = SendMessageW(cw->hwnd, CB_GETCURSEL, 0, 0);
                if (index >= 0) {
                    static_cast<model::ComboBox&>(c).userPick(static_cast<std::size_t>(index));
                }
            }
            break;
        case ControlKind::ListBox: {
            auto& list = static_cast<model::ListBox&>(c);
            const auto index = static_cast<int>(SendMessageW(cw->hwnd, LB_GETCURSEL, 0, 0));
            if (code == LBN_SELCHANGE) {
                list.userSelect(index);
            } else if (code == LBN_DBLCLK && index >= 0) {
                list.userDoubleClick(index);
            }
            break;
        }
        default:
            break;
        }
        return true;
    }
    case WM_HSCROLL:
        if (c.kind() != ControlKind::Slider) {
            return false;
        }
        *result = 0;
        if (m_applying == 0 && LOWORD(wParam) != TB_ENDTRACK) {
            static_cast<model::Slider&>(c).userMove(
                static_cast<int>(SendMessageW(cw->hwnd, TBM_GETPOS, 0, 0)));
        }
        return true;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        const bool link =
            c.kind() == ControlKind::Label && static_cast<const model::Label&>(c).link();
        if ((!c.foreColor() && !link) || !c.shownEnabled()) {
            return false;
        }
        const auto dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, c.foreColor() ? colorOf(*c.foreColor()) : linkColor());
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        *result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        return true;
    }
    default:
        return false;
    }
}

LRESULT CALLBACK Win32Native::formProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* fw = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!fw || !fw->form || message == WM_NCCREATE) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    auto* fwNative = static_cast<Win32Native*>(&fw->form->toolkit().native());
    return fwNative->onFormMessage(*fw, message, wParam, lParam);
}

LRESULT Win32Native::onFormMessage(FormWindow& fw, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = fw.hwnd ? fw.hwnd : nullptr;
    LRESULT result = 0;
    switch (message) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        if (onControlNotice(message, wParam, lParam, &result)) {
            return result;
        }
        break;
    case WM_PRINTCLIENT: {
        RECT r{};
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_BTNFACE));
        return 0;
    }
    case WM_CLOSE:
        // The model unloads the window, or refuses.
        fw.form->userClose();
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus && IsChild(hwnd, focus)) {
                fw.lastFocus = focus;
            }
            fw.form->userDeactivated();
        } else {
            fw.form->userActivated();
            if (!HIWORD(wParam)) {
                // Back to the control that had the focus (no report: the
                // model knows it), or the first that takes it.
                HWND to = fw.lastFocus && IsWindow(fw.lastFocus) && IsChild(hwnd, fw.lastFocus) &&
                                  IsWindowEnabled(fw.lastFocus) && IsWindowVisible(fw.lastFocus)
                              ? fw.lastFocus
                              : GetNextDlgTabItem(hwnd, nullptr, FALSE);
                if (to) {
                    focusQuietly(to);
                }
            }
            return 0;
        }
        break;
    case WM_SIZE:
        if (m_applying == 0) {
            fw.form->userMinimized(wParam == SIZE_MINIMIZED);
        }
        break;
    case WM_MOVE:
        if (m_applying == 0 && !IsIconic(hwnd)) {
            RECT r{};
            GetWindowRect(hwnd, &r);
            fw.form->userMoved({r.left, r.top});
        }
        break;
    case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        rescale(fw, HIWORD(wParam));
        if (suggested) {
            ++m_applying;
            SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            --m_applying;
            fw.form->userMoved({suggested->left, suggested->top});
        }
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

namespace {

// A panel's face, and a bordered one's group box line, as the theme draws
// a group box (the etched edge without a theme).
void paintPanel(HWND hwnd, HDC dc) {
    RECT r{};
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (!GetPropW(hwnd, L"GlazoladBorder")) {
        return;
    }
    if (HTHEME theme = OpenThemeData(hwnd, L"BUTTON")) {
        DrawThemeBackground(theme, dc, BP_GROUPBOX, GBS_NORMAL, &r, nullptr);
        CloseThemeData(theme);
    } else {
        DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
    }
}

} // namespace

LRESULT CALLBACK Win32Native::panelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // all in WM_PAINT
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        paintPanel(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        // Themed controls draw their parent's face behind them with it.
        paintPanel(hwnd, reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_SIZE:
        InvalidateRect(hwnd, nullptr, FALSE);
        break;
    case WM_NCDESTROY:
        RemovePropW(hwnd, L"GlazoladBorder");
        break;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        // A panel's controls notify it: the window handles them.
        if (const HWND root = GetAncestor(hwnd, GA_ROOT); root && root != hwnd) {
            return SendMessageW(root, message, wParam, lParam);
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK Win32Native::controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR, DWORD_PTR data) {
    auto* cw = reinterpret_cast<ControlWindow*>(data);
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, controlProc, 1);
        return DefSubclassProc(hwnd, message, wParam, lParam);
    }
    auto* native = static_cast<Win32Native*>(&cw->control->form().toolkit().native());
    if (!native->controlOf(hwnd)) {
        return DefSubclassProc(hwnd, message, wParam, lParam);
    }
    return native->onControlMessage(*cw, hwnd, message, wParam, lParam);
}

LRESULT Win32Native::onControlMessage(ControlWindow& cw, HWND hwnd, UINT message, WPARAM wParam,
                                      LPARAM lParam) {
    Control& c = *cw.control;
    const bool slider = c.kind() == ControlKind::Slider;
    auto mouseButton = [](UINT m) {
        switch (m) {
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_RBUTTONUP:
            return model::MouseButton::Right;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
        case WM_MBUTTONUP:
            return model::MouseButton::Middle;
        default:
            return model::MouseButton::Left;
        }
    };
    switch (message) {
    case WM_SETFOCUS: {
        const LRESULT r = DefSubclassProc(hwnd, message, wParam, lParam);
        if (auto* fw = static_cast<FormWindow*>(c.form().nativeData())) {
            fw->lastFocus = hwnd;
        }
        c.form().userFocus(&c);
        // An option the user moves the focus to (arrow keys, Tab into its
        // group, a press) is selected: Windows sends BN_CLICKED for it from
        // the button's own WM_SETFOCUS, Wine does not. Its BN_CLICKED after
        // this one finds it selected and raises nothing.
        if (c.kind() == ControlKind::OptionButton && m_applying == 0) {
            auto& option = static_cast<model::OptionButton&>(c);
            if (!option.value()) {
                option.userClick();
            }
        }
        return r;
    }
    case WM_GETDLGCODE:
        if (c.kind() == ControlKind::TextBox && static_cast<model::TextBox&>(c).multiLine()) {
            // A read-only text lets Tab and Escape go to the window.
            return DefSubclassProc(hwnd, message, wParam, lParam) & ~DLGC_WANTALLKEYS;
        }
        break;
    case WM_KEYDOWN:
    case WM_CHAR:
        // An edit field's Escape would close its window or press IDCANCEL;
        // a combo box's open list still closes on it.
        if (wParam == VK_ESCAPE &&
            (c.kind() == ControlKind::TextBox ||
             (c.kind() == ControlKind::ComboBox &&
              !SendMessageW(cw.hwnd, CB_GETDROPPEDSTATE, 0, 0)))) {
            return 0;
        }
        break;
    case WM_SETCURSOR:
        if (c.kind() == ControlKind::Label && static_cast<model::Label&>(c).link()) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        if (slider) {
            // Before the track moves: MouseDown comes before the press's moves.
            static_cast<model::Slider&>(c).userMouseDown(mouseButton(message));
        }
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        if (slider) {
            const LRESULT r = DefSubclassProc(hwnd, message, wParam, lParam);
            static_cast<model::Slider&>(c).userMouseUp(mouseButton(message));
            return r;
        }
        break;
    case WM_CAPTURECHANGED:
        if (slider) {
            // The press ended otherwise (a message box, the window disabled,
            // another window took the mouse): its MouseUp all the same.
            const LRESULT r = DefSubclassProc(hwnd, message, wParam, lParam);
            static_cast<model::Slider&>(c).userMouseUp(model::MouseButton::Left);
            return r;
        }
        break;
    default:
        break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

// ---- Modal loops ----

void Win32Native::runMessageBox(const std::string& text) {
    const HWND active = GetActiveWindow();
    // Task-modal: every window of the program is disabled while it is open
    // (and enabled again after, as it was); timers and posted calls go on in
    // its loop.
    MessageBoxW(nullptr, wide(text).c_str(), kProgramName, MB_OK | MB_TASKMODAL | MB_SETFOREGROUND);
    if (active && IsWindow(active) && IsWindowVisible(active) && IsWindowEnabled(active)) {
        SetForegroundWindow(active);
        SetActiveWindow(active);
    }
}

std::optional<std::size_t> Win32Native::runPopupMenu(const model::PopupMenu& menu,
                                                     std::optional<model::Point> at) {
    HMENU popup = CreatePopupMenu();
    const auto& items = menu.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        AppendMenuW(popup, MF_STRING | (items[i].enabled ? MF_ENABLED : MF_GRAYED), i + 1,
                    wide(items[i].caption).c_str());
    }
    if (const auto d = menu.defaultItem()) {
        SetMenuDefaultItem(popup, static_cast<UINT>(*d + 1), FALSE);
    }
    POINT p{};
    if (at) {
        p = {at->x, at->y};
    } else {
        GetCursorPos(&p);
    }
    // A menu whose owner is not in front never closes on a click elsewhere;
    // the null message after it lets the next one open at once.
    SetForegroundWindow(m_owner);
    const auto chosen =
        static_cast<UINT>(TrackPopupMenuEx(popup, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                           p.x, p.y, m_owner, nullptr));
    PostMessageW(m_owner, WM_NULL, 0, 0);
    DestroyMenu(popup);
    if (chosen == 0 || chosen > items.size()) {
        return std::nullopt;
    }
    return chosen - 1;
}

// ---- Time, descriptors, posted calls ----

void Win32Native::startTimer(model::Timer& timer, int milliseconds) {
    UINT_PTR id = 0;
    if (const auto it = m_timerIds.find(&timer); it != m_timerIds.end()) {
        id = it->second; // SetTimer with the same id starts its count again
    } else {
        id = m_nextTimer++;
        m_timerIds[&timer] = id;
        m_timers[id] = &timer;
    }
    SetTimer(m_service, id, static_cast<UINT>(std::max(milliseconds, 1)), nullptr);
}

void Win32Native::stopTimer(model::Timer& timer) {
    const auto it = m_timerIds.find(&timer);
    if (it == m_timerIds.end()) {
        return;
    }
    KillTimer(m_service, it->second);
    m_timers.erase(it->second);
    m_timerIds.erase(it);
}

void Win32Native::watchDescriptor(int id, int fd) {
    const auto socket = static_cast<SOCKET>(fd);
    if (WSAAsyncSelect(socket, m_service, kSocketReadable, FD_READ | FD_ACCEPT | FD_CLOSE) != 0) {
        m_watchFailed = id;
        return;
    }
    m_watches[id] = socket;
}

void Win32Native::unwatchDescriptor(int id) {
    const auto it = m_watches.find(id);
    if (it == m_watches.end()) {
        return;
    }
    // The socket stays non-blocking, as WSAAsyncSelect left it.
    WSAAsyncSelect(static_cast<SOCKET>(it->second), m_service, 0, 0);
    m_watches.erase(it);
}

void Win32Native::whenPainted(Form& form, std::function<void()> call) {
    m_paintWaiters.emplace_back(windowOf(form), std::move(call));
}

void Win32Native::runPaintWaiters(HWND hwnd, bool posted) {
    std::vector<std::function<void()>> due;
    for (auto it = m_paintWaiters.begin(); it != m_paintWaiters.end();) {
        if (!hwnd || it->first == hwnd) {
            due.push_back(std::move(it->second));
            it = m_paintWaiters.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& call : due) {
        if (posted) {
            post(std::move(call));
        } else {
            call();
        }
    }
}

void Win32Native::applyTabOrder(const Form& form) {
    // The dialog manager's Tab follows the z-order of each parent's children
    // and enters a panel (WS_EX_CONTROLPARENT) where the panel stands among
    // its siblings: each control, and each panel on the way to it, goes
    // right after the one placed before it under the same parent.
    std::map<HWND, HWND> lastUnder; // parent -> the window placed last under it
    std::set<HWND> placed;
    for (Control* c : form.tabChain()) {
        std::vector<const Control*> path; // the control and its frames, outermost last
        for (const Control* at = c; at; at = at->container()) {
            path.push_back(at);
        }
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            const HWND hwnd = handleOf(**it);
            if (!hwnd || !placed.insert(hwnd).second) {
                continue;
            }
            const HWND parent = GetParent(hwnd);
            if (const auto last = lastUnder.find(parent); last != lastUnder.end()) {
                SetWindowPos(hwnd, last->second, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            }
            lastUnder[parent] = hwnd;
        }
    }
    // The labels go back before the controls they name.
    applyNames(form);
}

namespace {

// Puts hwnd right before `before` among their parent's children.
void placeJustBefore(HWND hwnd, HWND before) {
    const HWND previous = GetWindow(before, GW_HWNDPREV);
    if (previous == hwnd) {
        return;
    }
    SetWindowPos(hwnd, previous ? previous : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

} // namespace

void Win32Native::applyName(ControlWindow& cw) {
    // A screen reader names an edit, a combo box, a list or a trackbar by
    // the static text just before it among its siblings (the z-order, which
    // is also the tab order); buttons, check boxes and options by their own
    // caption. The accessible name goes into a hidden static of its own
    // there (the label's caption without its colon, or a name of its own),
    // and the label that gives it just before that, next to its control in
    // the order a screen reader walks the window.
    const Control& c = *cw.control;
    const bool namedByLabel = c.kind() == ControlKind::TextBox ||
                              c.kind() == ControlKind::ComboBox ||
                              c.kind() == ControlKind::ListBox || c.kind() == ControlKind::Slider;
    if (!namedByLabel || !cw.hwnd) {
        return;
    }
    const std::string& name = c.accessibleName();
    if (name.empty()) {
        if (cw.name) {
            DestroyWindow(cw.name);
            cw.name = nullptr;
        }
        return;
    }
    const HWND parent = GetParent(cw.hwnd);
    if (cw.name && GetParent(cw.name) != parent) {
        DestroyWindow(cw.name);
        cw.name = nullptr;
    }
    if (!cw.name) {
        cw.name =
            CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | SS_NOPREFIX, 0, 0, 0, 0, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(-1)), m_instance, nullptr);
    }
    if (!cw.name) {
        return;
    }
    const std::wstring text = wide(name);
    if (windowText(cw.name) != text) {
        SetWindowTextW(cw.name, text.c_str());
    }
    placeJustBefore(cw.name, cw.hwnd);
    if (const model::Label* label = c.labelledBy()) {
        if (const HWND labelWindow = handleOf(*label);
            labelWindow && GetParent(labelWindow) == parent) {
            placeJustBefore(labelWindow, cw.name);
        }
    }
}

void Win32Native::applyNames(const Form& form) {
    for (Control* c : form.allControls()) {
        if (auto* cw = static_cast<ControlWindow*>(c->nativeData())) {
            ++m_applying;
            applyName(*cw);
            --m_applying;
        }
    }
}

HWND Win32Native::nameLabelOf(const Control& control) const {
    const auto* cw = static_cast<const ControlWindow*>(control.nativeData());
    return cw ? cw->name : nullptr;
}

void Win32Native::post(std::function<void()> call) {
    m_posted.push_back(std::move(call));
    PostMessageW(m_service, kPostedCall, 0, 0);
}

LRESULT CALLBACK Win32Native::serviceProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* native = reinterpret_cast<Win32Native*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!native) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return native->onServiceMessage(hwnd, message, wParam, lParam);
}

LRESULT Win32Native::onServiceMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == m_owner) {
        // The hidden owner is the program's one top-level window that always
        // exists (message-only windows hear nothing of the session).
        switch (message) {
        case WM_QUERYENDSESSION:
            // Never refused: the unload step follows in WM_ENDSESSION, once
            // every program has agreed and the end is certain.
            return TRUE;
        case WM_ENDSESSION:
            if (wParam && !m_sessionEnded) {
                m_sessionEnded = true;
                if (onSessionEnd) {
                    onSessionEnd();
                }
            }
            return 0;
        default:
            break;
        }
    }
    if (hwnd == m_service) {
        switch (message) {
        case WM_TIMER:
            if (const auto it = m_timers.find(wParam); it != m_timers.end()) {
                it->second->nativeTick();
            }
            return 0;
        case kPostedCall:
            if (!m_posted.empty()) {
                auto call = std::move(m_posted.front());
                m_posted.pop_front();
                call();
            }
            return 0;
        case kSocketReadable:
            for (const auto& [id, socket] : m_watches) {
                if (socket == static_cast<std::uintptr_t>(wParam)) {
                    if (m_toolkit) {
                        m_toolkit->descriptorReadable(id);
                    }
                    break;
                }
            }
            return 0;
        default:
            break;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace glazolad::toolkit::win32
