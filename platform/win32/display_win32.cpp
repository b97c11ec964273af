/*
 * Puts a gamma ramp on every display attached to the desktop and keeps it there. setRamp()
 * remembers the ramp and load() sends it to each device; the hidden window's procedure calls
 * answerChange(), which sends the remembered ramp again through the same load(). Refusals met on
 * the way gather in m_refusedNow until takeRefusalReport() turns them into one text and moves them
 * to m_told. The window's messages arrive only while its creating thread pumps them, in its own
 * loop or through processMessages().
 */
#include "platform/win32/display_win32.h"

#include "platform/win32/wide_text.h"

#include <windows.h>
#include <wtsapi32.h>

#include <algorithm>

namespace glazolad::win32 {

namespace {

// A device context of one display device, deleted when it goes.
class DeviceContext {
public:
    explicit DeviceContext(const std::wstring& device)
        : m_dc(::CreateDCW(L"DISPLAY", device.c_str(), nullptr, nullptr)) {}
    ~DeviceContext() {
        if (m_dc) {
            ::DeleteDC(m_dc);
        }
    }
    // A copy would delete the same device context twice.
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;
    HDC get() const { return m_dc; }

private:
    // Null when CreateDCW failed; users of get() have to check it.
    HDC m_dc;
};

const wchar_t kWatchClass[] = L"GlazoladDisplayWatch";

} // namespace

std::vector<std::wstring> GdiGammaDevices::attached() {
    std::vector<std::wstring> names;
    // The index runs over all display devices, attached or not, so an unattached one is skipped
    // rather than ending the loop.
    for (DWORD i = 0;; ++i) {
        DISPLAY_DEVICEW device{};
        device.cb = sizeof device;
        if (!::EnumDisplayDevicesW(nullptr, i, &device, 0)) {
            break;
        }
        if (device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) {
            names.emplace_back(device.DeviceName);
        }
    }
    return names;
}

bool GdiGammaDevices::setRamp(const std::wstring& device, const DeviceRamp& ramp) {
    const DeviceContext dc(device);
    // SetDeviceGammaRamp takes a non-const pointer but only reads the words.
    DeviceRamp words = ramp;
    return dc.get() && ::SetDeviceGammaRamp(dc.get(), words.data());
}

std::optional<DeviceRamp> GdiGammaDevices::ramp(const std::wstring& device) {
    const DeviceContext dc(device);
    DeviceRamp words{};
    if (!dc.get() || !::GetDeviceGammaRamp(dc.get(), words.data())) {
        return std::nullopt;
    }
    return words;
}

// The hidden top-level window that hears of changes: a message-only window
// would miss WM_DISPLAYCHANGE and WM_POWERBROADCAST, which go to top-level
// windows only.
struct Win32Display::Window {
    HWND hwnd = nullptr;
    bool sessionNotices = false;

    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // Still null for the messages sent during CreateWindowExW, as the pointer is stored only
        // afterwards; those go to DefWindowProcW.
        auto* display = reinterpret_cast<Win32Display*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (display) {
            switch (message) {
            case WM_DISPLAYCHANGE:
                display->answerChange();
                return 0;
            case WM_POWERBROADCAST:
                // One wake-up can bring both events, the second once the user is present, so the
                // ramp may be loaded twice and m_reloads may rise by two.
                if (wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND) {
                    display->answerChange();
                }
                return TRUE;
            case WM_WTSSESSION_CHANGE:
                if (wParam == WTS_SESSION_UNLOCK || wParam == WTS_CONSOLE_CONNECT ||
                    wParam == WTS_REMOTE_CONNECT) {
                    display->answerChange();
                }
                return 0;
            default:
                break;
            }
        }
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }

    explicit Window(Win32Display* display) {
        const HINSTANCE instance = ::GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &Window::procedure;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kWatchClass;
        ::RegisterClassExW(&windowClass); // fails harmlessly when registered already
        hwnd = ::CreateWindowExW(WS_EX_TOOLWINDOW, kWatchClass, L"Глазолад", WS_POPUP, 0, 0, 0, 0,
                                 nullptr, nullptr, instance, nullptr);
        if (hwnd) {
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(display));
            // Remembered so that the destructor unregisters only what was registered, and does so
            // while the window still exists. If registration fails, display and power changes are
            // still heard.
            sessionNotices = ::WTSRegisterSessionNotification(hwnd, NOTIFY_FOR_THIS_SESSION);
        }
    }
    ~Window() {
        if (hwnd) {
            if (sessionNotices) {
                ::WTSUnRegisterSessionNotification(hwnd);
            }
            ::DestroyWindow(hwnd);
        }
    }
};

// m_owned is declared before m_devices in the class, so it is already built when the reference is
// bound to it; changing the order of the members would break this.
Win32Display::Win32Display()
    : m_owned(std::make_unique<GdiGammaDevices>()), m_devices(*m_owned),
      m_window(std::make_unique<Window>(this)) {}

Win32Display::Win32Display(GammaDevices& devices, bool listen) : m_devices(devices) {
    if (listen) {
        m_window = std::make_unique<Window>(this);
    }
}

void* Win32Display::window() const {
    return m_window ? m_window->hwnd : nullptr;
}

// Defined here because unique_ptr needs the complete Window type to delete it.
Win32Display::~Win32Display() = default;

bool Win32Display::setRamp(const GammaRamp& ramp) {
    // Stored before loading and whatever the outcome, so a ramp refused now is tried again at the
    // next change.
    m_last = ramp;
    return load(ramp);
}

bool Win32Display::load(const GammaRamp& ramp) {
    const DeviceRamp words = ramp;
    const auto devices = m_devices.attached();
    // Starts false with no display attached. A refusal does not stop the loop: the remaining
    // displays still get the ramp.
    bool all = !devices.empty();
    for (const std::wstring& device : devices) {
        if (m_devices.setRamp(device, words)) {
            continue;
        }
        all = false;
        // A display is queued once however many loads it refuses, and not at all once it has been
        // told of. The queue is not emptied between loads, only by takeRefusalReport().
        if (!m_told.count(device) &&
            std::find(m_refusedNow.begin(), m_refusedNow.end(), device) == m_refusedNow.end()) {
            m_refusedNow.push_back(device);
            // Reading the ramp back tells the two causes apart: a device that cannot even be read
            // offers no ramp, while a readable one turned down this particular table.
            if (!m_devices.ramp(device)) {
                m_withoutRamp.insert(device);
            }
        }
    }
    return all;
}

std::vector<CrtcInfo> Win32Display::crtcs() {
    std::vector<CrtcInfo> list;
    std::uint32_t index = 0;
    for (const std::wstring& device : m_devices.attached()) {
        CrtcInfo crtc;
        crtc.name = narrow(device);
        // Counts positions in the current list, so a display's id can change when another one is
        // attached or removed.
        crtc.id = index++;
        if (const auto words = m_devices.ramp(device)) {
            // The 768 words split into red at 0–255, green at 256–511 and blue at 512–767. Without
            // a ramp the three channels stay untouched.
            crtc.gammaSize = 256;
            crtc.red.assign(words->begin(), words->begin() + 256);
            crtc.green.assign(words->begin() + 256, words->begin() + 512);
            crtc.blue.assign(words->begin() + 512, words->end());
        }
        list.push_back(std::move(crtc));
    }
    return list;
}

std::optional<std::string> Win32Display::takeRefusalReport() {
    if (m_refusedNow.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> withoutRamp, refused;
    for (const std::wstring& device : m_refusedNow) {
        (m_withoutRamp.count(device) ? withoutRamp : refused).push_back(narrow(device));
        m_told.insert(device);
    }
    m_refusedNow.clear();
    return refusalReport(withoutRamp, refused);
}

void Win32Display::answerChange() {
    if (!m_last) {
        return;
    }
    // Counts attempts: the result of load() is not looked at, and refusals reach the caller
    // through takeRefusalReport().
    ++m_reloads;
    load(*m_last);
}

void Win32Display::processMessages() {
    if (!m_window || !m_window->hwnd) {
        return;
    }
    MSG message;
    // The window filter leaves messages posted to the thread's other windows in the queue.
    while (::PeekMessageW(&message, m_window->hwnd, 0, 0, PM_REMOVE)) {
        ::DispatchMessageW(&message);
    }
}

// Builds up to two sentences, each with singular or plural wording by its own list: one name in
// withoutRamp and two in refused give a singular sentence, a space and a plural one. Two empty
// lists give an empty text.
std::string refusalReport(const std::vector<std::string>& withoutRamp,
                          const std::vector<std::string>& refused) {
    auto join = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names) {
            text += (text.empty() ? "" : ", ") + name;
        }
        return text;
    };
    std::string text;
    if (!withoutRamp.empty()) {
        text += (withoutRamp.size() == 1 ? "Дисплей " : "Дисплеи ") + join(withoutRamp) +
                (withoutRamp.size() == 1 ? " не даёт" : " не дают") +
                " управлять гаммой: драйвер не принимает таблицу гаммы.";
    }
    if (!refused.empty()) {
        text += std::string(text.empty() ? "" : " ") +
                (refused.size() == 1 ? "Дисплей " : "Дисплеи ") + join(refused) +
                (refused.size() == 1 ? " не принял" : " не приняли") +
                " эту гамму: Windows отклоняет таблицы, далёкие от нейтральной, если политика "
                "диапазона гаммы этого компьютера их не разрешает. Изменить её может только "
                "администратор; Глазолад её не трогает.";
    }
    return text;
}

} // namespace glazolad::win32
