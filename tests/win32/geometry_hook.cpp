// win32_geometry_hook.dll: loaded into the program's process by
// win32_geometry_tool.exe (a WH_GETMESSAGE hook on the program's window
// thread), where the fonts the controls really draw with can be read.
// When the program's message loop takes the tool's request message, the
// hook reads the window it was posted to and sends the report back to the
// tool's window in a WM_COPYDATA: UTF-8 lines, "ok N controls" for a sound
// window.
//
// The check: the window on its monitor's work area, every shown control
// inside its parent's client area (a static that draws nothing aside), no
// two shown siblings overlapping, each
// caption whole in its control (a button's inside its frame, a check box's
// or option's beside its box, a label's wrapped at its width as the static
// control wraps it), and the text of each edit field and combo box inside
// its field.

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The request the tool posts: wParam its window, lParam 0 for the check,
// 1 for the list of controls, 2 for the commands of a pop-up menu.
const UINT kRequest = RegisterWindowMessageW(L"GlazoladGeometryRequest");

std::string narrow(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

std::wstring textOf(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(got, 0)));
    return text;
}

std::wstring classOf(HWND hwnd) {
    wchar_t name[256];
    const int length = GetClassNameW(hwnd, name, 256);
    return std::wstring(name, static_cast<std::size_t>(std::max(length, 0)));
}

bool isClass(HWND hwnd, const wchar_t* name) {
    return _wcsicmp(classOf(hwnd).c_str(), name) == 0;
}

// A static that draws nothing: no text, no picture (a message box's icon
// place when it has no icon).
bool drawsNothing(HWND hwnd) {
    if (!isClass(hwnd, WC_STATICW) || GetWindowTextLengthW(hwnd) > 0) {
        return false;
    }
    const auto kind = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)) & SS_TYPEMASK;
    if (kind != SS_ICON && kind != SS_BITMAP && kind != SS_ENHMETAFILE) {
        return kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT || kind == SS_LEFTNOWORDWRAP;
    }
    return SendMessageW(hwnd, STM_GETIMAGE, kind == SS_ICON ? IMAGE_ICON
                                             : kind == SS_BITMAP ? IMAGE_BITMAP
                                                                 : IMAGE_ENHMETAFILE,
                        0) == 0 &&
           SendMessageW(hwnd, STM_GETICON, 0, 0) == 0;
}

std::vector<HWND> childrenOf(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

RECT screenRect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

RECT clientOnScreen(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string describe(HWND hwnd) {
    std::string name = narrow(classOf(hwnd));
    const std::wstring text = textOf(hwnd);
    if (!text.empty()) {
        name += " \"" + narrow(text.substr(0, 60)) + "\"";
    }
    const RECT r = screenRect(hwnd);
    return name + " [" + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
           std::to_string(r.right) + " " + std::to_string(r.bottom) + "]";
}

// Text measured in the font hwnd draws with: wrapped at wrapWidth when it
// is above 0, on one line otherwise.
struct Measure {
    SIZE text{};
    int fontHeight = 0;
};

Measure measure(HWND hwnd, const std::wstring& text, int wrapWidth, bool prefixes) {
    HDC dc = GetDC(hwnd);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    const HGDIOBJ old =
        SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    Measure m;
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    m.fontHeight = tm.tmHeight;
    if (!text.empty()) {
        RECT r{0, 0, std::max(wrapWidth, 0), 0};
        UINT flags = DT_CALCRECT | DT_EXPANDTABS | (prefixes ? 0 : DT_NOPREFIX);
        flags |= wrapWidth > 0 ? DT_WORDBREAK | DT_EDITCONTROL : DT_SINGLELINE;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
        m.text = {r.right - r.left, r.bottom - r.top};
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return m;
}

std::string sizeFault(const SIZE& need, int width, int height) {
    if (need.cx <= width && need.cy <= height) {
        return {};
    }
    return "text needs " + std::to_string(need.cx) + "x" + std::to_string(need.cy) + ", has " +
           std::to_string(width) + "x" + std::to_string(height);
}

// Why the text of control is not whole in it; empty when it is.
std::string textFault(HWND control) {
    const std::wstring text = textOf(control);
    RECT client{};
    GetClientRect(control, &client);
    const int dpi = static_cast<int>(GetDpiForWindow(control));
    auto scaled = [dpi](int px) { return MulDiv(px, dpi, 96); };
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
    if (isClass(control, WC_BUTTONW)) {
        const DWORD kind = style & BS_TYPEMASK;
        if (kind == BS_GROUPBOX || text.empty()) {
            return {};
        }
        const SIZE need = measure(control, text, 0, true).text;
        if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON ||
            kind == BS_AUTORADIOBUTTON || kind == BS_3STATE || kind == BS_AUTO3STATE) {
            // The box, the gap after it and the text, as the button itself
            // measures them; or as it draws them, when it does not say.
            SIZE ideal{};
            if (SendMessageW(control, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)) &&
                ideal.cx > 0) {
                return sizeFault(ideal, client.right, client.bottom);
            }
            return sizeFault(need, client.right - scaled(13) - scaled(3), client.bottom);
        }
        // Inside the push button's frame and its focus rectangle.
        return sizeFault(need, client.right - 2 * scaled(3), client.bottom - 2 * scaled(2));
    }
    if (isClass(control, WC_STATICW)) {
        const DWORD kind = style & SS_TYPEMASK;
        if (text.empty() ||
            (kind != SS_LEFT && kind != SS_CENTER && kind != SS_RIGHT && kind != SS_LEFTNOWORDWRAP)) {
            return {};
        }
        const bool prefixes = (style & SS_NOPREFIX) == 0;
        const SIZE need =
            measure(control, text, kind == SS_LEFTNOWORDWRAP ? 0 : client.right, prefixes).text;
        return sizeFault(need, client.right, client.bottom);
    }
    if (isClass(control, WC_EDITW)) {
        // The text inside the field's formatting rectangle; a multi-line
        // field scrolls, and only its line height counts.
        RECT format{};
        SendMessageW(control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        const Measure m = measure(control, (style & ES_MULTILINE) ? L"" : text, 0, false);
        const int width = format.right - format.left;
        const int height = format.bottom - format.top;
        if (m.fontHeight > height) {
            return "line needs " + std::to_string(m.fontHeight) + ", field has " +
                   std::to_string(height);
        }
        if (!(style & ES_MULTILINE) && m.text.cx > width) {
            return "text needs " + std::to_string(m.text.cx) + ", field has " +
                   std::to_string(width);
        }
    }
    return {};
}

void collect(HWND parent, int depth, std::string& out) {
    for (HWND child : childrenOf(parent)) {
        out += std::to_string(depth) + " " + describe(child);
        if (!IsWindowVisible(child)) {
            out += " hidden";
        }
        if (!IsWindowEnabled(child)) {
            out += " disabled";
        }
        const std::wstring text = textOf(child);
        const Measure m = measure(child, text, 0, false);
        LOGFONTW font{};
        if (const auto f = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
            f && GetObjectW(f, sizeof font, &font)) {
            out += " font \"" + narrow(font.lfFaceName) + "\" " + std::to_string(font.lfHeight) +
                   " weight " + std::to_string(font.lfWeight);
        }
        out += " line " + std::to_string(m.fontHeight);
        if (isClass(child, WC_BUTTONW)) {
            SIZE ideal{};
            if (SendMessageW(child, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal))) {
                out += " ideal " + std::to_string(ideal.cx) + "x" + std::to_string(ideal.cy);
            }
        }
        if (!text.empty()) {
            out += " text " + std::to_string(m.text.cx) + "x" + std::to_string(m.text.cy);
        }
        out += "\n";
        collect(child, depth + 1, out);
    }
}

std::string check(HWND window) {
    std::string out;
    int controls = 0;
    int faults = 0;
    auto report = [&](const std::string& line) {
        out += line + "\n";
        ++faults;
    };
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    if (!inside(screenRect(window), monitor.rcWork)) {
        report("window outside the work area: " + describe(window));
    }
    std::vector<HWND> parents{window};
    while (!parents.empty()) {
        const HWND parent = parents.back();
        parents.pop_back();
        const RECT room = clientOnScreen(parent);
        std::vector<HWND> shown;
        for (HWND child : childrenOf(parent)) {
            if (IsWindowVisible(child) && !drawsNothing(child)) {
                shown.push_back(child);
            }
        }
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const HWND child = shown[i];
            ++controls;
            const RECT r = screenRect(child);
            if (r.right <= r.left || r.bottom <= r.top) {
                report("empty: " + describe(child));
            }
            if (!inside(r, room)) {
                report("outside " + describe(parent) + ": " + describe(child));
            }
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                RECT common{};
                const RECT other = screenRect(shown[j]);
                if (IntersectRect(&common, &r, &other)) {
                    report("overlap: " + describe(child) + " and " + describe(shown[j]));
                }
            }
            if (const std::string why = textFault(child); !why.empty()) {
                report("not whole: " + describe(child) + ": " + why);
            }
            parents.push_back(child);
        }
    }
    if (faults == 0) {
        out = "ok " + std::to_string(controls) + " controls\n";
    }
    return out;
}

} // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK GeometryHook(int code, WPARAM wParam,
                                                               LPARAM lParam) {
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && msg && msg->message == kRequest && msg->hwnd) {
        const auto tool = reinterpret_cast<HWND>(msg->wParam);
        std::string report;
        if (msg->lParam == 2) {
            // A pop-up menu's window: its commands, ";" between them.
            const auto menu = reinterpret_cast<HMENU>(SendMessageW(msg->hwnd, MN_GETHMENU, 0, 0));
            for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
                wchar_t text[256];
                const int length =
                    GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
                report += (i ? ";" : "") +
                          narrow(std::wstring(text, static_cast<std::size_t>(std::max(length, 0))));
            }
        } else if (msg->lParam == 1) {
            report = "0 " + describe(msg->hwnd) + "\n";
            collect(msg->hwnd, 1, report);
        } else {
            report = check(msg->hwnd);
        }
        COPYDATASTRUCT data{};
        data.dwData = 1;
        data.cbData = static_cast<DWORD>(report.size());
        data.lpData = report.data();
        DWORD_PTR result = 0;
        SendMessageTimeoutW(tool, WM_COPYDATA, reinterpret_cast<WPARAM>(msg->hwnd),
                            reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 5000, &result);
        // The program's window never sees the request.
        msg->message = WM_NULL;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
