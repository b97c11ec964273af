/*
 * Raw keyboard messages go from the hidden window's procedure through programKeyOf to takeKey,
 * which updates the held and went-down flags and then tells the listener. GetAsyncKeyState answers
 * from those flags; the system's own key state is read only in the constructor. processEvents
 * drains the waiting input for a caller that runs no message loop. RestoreChord is a separate
 * state machine that knows nothing of the window and works from the key changes passed to key().
 */
#include "platform/win32/keyboard_win32.h"

#include <windows.h>


namespace glazolad::win32 {

namespace {

// Scan codes of the first set, which raw input reports.
constexpr std::uint16_t kScanEscape = 0x01;
constexpr std::uint16_t kScanD = 0x20;
constexpr std::uint16_t kScanKeypad4 = 0x4B; // with the E0 prefix: the arrow key Left

const wchar_t kKeysClass[] = L"GlazoladKeys";

} // namespace

// A non-zero scan code decides alone, and vkey is not consulted. Code 0x4B without E0 is Numpad4
// even when NumLock is off and vkey says VK_LEFT; with E0 it is the arrow key and gives 0.
int programKeyOf(std::uint16_t makeCode, std::uint16_t flags, std::uint16_t vkey) {
    const bool extended = (flags & RI_KEY_E0) != 0;
    if (makeCode != 0) {
        if (makeCode == kScanEscape && !extended) {
            return VirtualKey::Escape;
        }
        if (makeCode == kScanD && !extended) {
            return VirtualKey::D;
        }
        if (makeCode == kScanKeypad4 && !extended) {
            return VirtualKey::Numpad4;
        }
        return 0;
    }
    switch (vkey) {
    case VK_ESCAPE:
        return VirtualKey::Escape;
    case 'D':
        return VirtualKey::D;
    case VK_NUMPAD4:
        return VirtualKey::Numpad4;
    case VK_LEFT: // the keypad's 4 with NumLock off, unless it is the arrow key
        return extended ? 0 : VirtualKey::Numpad4;
    default:
        return 0;
    }
}

struct Win32Keyboard::Window {
    HWND hwnd = nullptr;
    bool registered = false;

    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // The pointer is null until the constructor stores it, so messages sent during the
        // window's creation get the default handling.
        auto* keyboard = reinterpret_cast<Win32Keyboard*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (message == WM_INPUT && keyboard) {
            RAWINPUT input{};
            UINT size = sizeof input;
            if (::GetRawInputData(reinterpret_cast<HRAWINPUT>(lParam), RID_INPUT, &input, &size,
                                  sizeof(RAWINPUTHEADER)) != static_cast<UINT>(-1) &&
                input.header.dwType == RIM_TYPEKEYBOARD) {
                const RAWKEYBOARD& key = input.data.keyboard;
                if (const int virtualKey = programKeyOf(key.MakeCode, key.Flags, key.VKey)) {
                    keyboard->takeKey(virtualKey, (key.Flags & RI_KEY_BREAK) == 0);
                }
            }
            // The system frees the input's data in the default handling.
            return ::DefWindowProcW(hwnd, message, wParam, lParam);
        }
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }

    // The window must exist before registration, which names it as the target. If either step
    // fails, registered stays false.
    explicit Window(Win32Keyboard* keyboard) {
        const HINSTANCE instance = ::GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &Window::procedure;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kKeysClass;
        ::RegisterClassExW(&windowClass);
        hwnd = ::CreateWindowExW(0, kKeysClass, L"Глазолад", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 instance, nullptr);
        if (!hwnd) {
            return;
        }
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(keyboard));
        RAWINPUTDEVICE device{};
        device.usUsagePage = 0x01; // generic desktop
        device.usUsage = 0x06;     // keyboard
        device.dwFlags = RIDEV_INPUTSINK;
        device.hwndTarget = hwnd;
        registered = ::RegisterRawInputDevices(&device, 1, sizeof device);
    }
    // Registration is withdrawn while its target window still exists. RIDEV_REMOVE demands a null
    // hwndTarget, which the zeroed structure provides.
    ~Window() {
        if (registered) {
            RAWINPUTDEVICE device{};
            device.usUsagePage = 0x01;
            device.usUsage = 0x06;
            device.dwFlags = RIDEV_REMOVE;
            ::RegisterRawInputDevices(&device, 1, sizeof device);
        }
        if (hwnd) {
            ::DestroyWindow(hwnd);
        }
    }
};

// WM_INPUT is posted and no message loop runs in here, so m_down is filled before the first
// takeKey.
Win32Keyboard::Win32Keyboard() : m_window(std::make_unique<Window>(this)) {
    // A key held already reads down, as it is, without a press.
    const int keys[3] = {VK_ESCAPE, 'D', VK_NUMPAD4};
    // The order of keys must match slotOf(), and escapeDown() relies on Escape being slot 0. The
    // high bit, 0x8000, means held.
    for (int i = 0; i < 3; ++i) {
        m_down[i] = (::GetAsyncKeyState(keys[i]) & 0x8000) != 0;
    }
}

// Defined here because unique_ptr needs the complete Window type to delete it.
Win32Keyboard::~Win32Keyboard() = default;

bool Win32Keyboard::registered() const {
    return m_window && m_window->registered;
}

int Win32Keyboard::slotOf(int virtualKey) {
    switch (virtualKey) {
    case VirtualKey::Escape:
        return 0;
    case VirtualKey::D:
        return 1;
    case VirtualKey::Numpad4:
        return 2;
    default:
        return -1;
    }
}

void Win32Keyboard::takeKey(int virtualKey, bool down) {
    const int slot = slotOf(virtualKey);
    if (slot < 0) {
        return;
    }
    // Only a change from up to down counts as a press, so auto-repeat does not set the flag again.
    if (down && !m_down[slot]) {
        m_wentDown[slot] = true;
    }
    m_down[slot] = down;
    // The flags are updated first, so a listener that queries the keyboard sees the new state.
    // Repeats are passed on too; the listener has to tell them apart.
    if (m_listener) {
        m_listener(virtualKey, down);
    }
}

// Reading clears the went-down mark. A key tapped between two queries gives kKeyWentDown alone and
// then 0; a key still held gives both bits and then kKeyDown.
std::int16_t Win32Keyboard::GetAsyncKeyState(int virtualKey) {
    const int slot = slotOf(virtualKey);
    if (slot < 0) {
        return 0;
    }
    std::int16_t state = m_down[slot] ? kKeyDown : 0;
    if (m_wentDown[slot]) {
        state = static_cast<std::int16_t>(state | kKeyWentDown);
        m_wentDown[slot] = false;
    }
    return state;
}

bool Win32Keyboard::processEvents() {
    if (m_window && m_window->hwnd) {
        MSG message;
        // The filter takes only this window's WM_INPUT and leaves other messages queued for
        // whoever handles them.
        while (::PeekMessageW(&message, m_window->hwnd, WM_INPUT, WM_INPUT, PM_REMOVE)) {
            ::DispatchMessageW(&message);
        }
    }
    // This is Escape's state after the drain: a press and release taken in together return false.
    return escapeDown();
}

void RestoreChord::key(int virtualKey, bool down) {
    bool* held = virtualKey == VirtualKey::Escape ? &m_escape
                 : virtualKey == VirtualKey::D    ? &m_d
                 : virtualKey == VirtualKey::Numpad4 ? &m_numpad4
                                                     : nullptr;
    if (!held) {
        return;
    }
    const bool pressed = down && !*held; // auto-repeat is a down of a key held already
    *held = down;
    // The held flags are already updated, even while the action runs, so they are right once it
    // returns. Escape down, D down fires; D repeated does not; D up and down again does.
    if (!pressed || !m_escape || !(m_d || m_numpad4) || m_running) {
        return;
    }
    m_running = true;
    try {
        m_action();
    } catch (...) {
        // Without this reset, one throwing action would block the chord for good.
        m_running = false;
        throw;
    }
    m_running = false;
}

} // namespace glazolad::win32
