#pragma once
// The key states through raw input: the keyboard registers for the raw
// keyboard events of the whole desktop (RegisterRawInputDevices with
// RIDEV_INPUTSINK, on a message-only window of its own), so WM_INPUT reaches
// it whichever window has the focus.
//
// Nothing polls: the thread that created the keyboard wakes only when a key
// goes down or up, when its message loop (any GetMessage loop of that thread,
// or processEvents()) hands it WM_INPUT. Raw input is posted, never waited
// for: unlike a low-level keyboard hook, no keystroke on the desktop waits
// for this program's thread, and a busy program cannot lose its keys to
// Windows' hook timeout.
//
// The keys are known by their scan code, the physical key whatever layout is
// active (with a Russian layout the key that types «в» still reads D); an
// event without a scan code (some injected input) is known by its virtual
// key instead.
//
// fileDescriptor() is -1: Windows has no descriptor to watch; the key
// listener tells of each change as it is taken in.

#include "core/keyboard.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace glazolad::win32 {

// Which of the program's virtual keys (VirtualKey::Escape, D, Numpad4) a raw
// keyboard event is: makeCode and flags (RI_KEY_E0 for the extended keys) as
// RAWKEYBOARD carries them, vkey its virtual key. 0 for any other key.
int programKeyOf(std::uint16_t makeCode, std::uint16_t flags, std::uint16_t vkey);

class Win32Keyboard final : public Keyboard {
public:
    // Told of every change of one of the program's keys, on the keyboard's thread.
    using Listener = std::function<void(int virtualKey, bool down)>;

    Win32Keyboard();
    ~Win32Keyboard() override;
    Win32Keyboard(const Win32Keyboard&) = delete;
    Win32Keyboard& operator=(const Win32Keyboard&) = delete;

    // Whether the raw keyboard events were registered.
    bool registered() const;
    void setListener(Listener listener) { m_listener = std::move(listener); }

    std::int16_t GetAsyncKeyState(int virtualKey) override;
    int fileDescriptor() const override { return -1; }
    bool eventDriven() const override { return registered(); }
    bool processEvents() override;
    bool escapeDown() const override { return m_down[0]; }

    // One key change, as the window takes it from WM_INPUT.
    void takeKey(int virtualKey, bool down);

private:
    struct Window;
    static int slotOf(int virtualKey);

    std::unique_ptr<Window> m_window;
    Listener m_listener;
    bool m_down[3] = {};     // Escape, D, Numpad4 held
    bool m_wentDown[3] = {}; // went down since that key's last query
};

// ESC + D and ESC + keypad 4: the action runs once per press of the chord.
// It fires when, with Escape held, D or keypad 4 goes down, or when Escape
// goes down with one of them held. Auto-repeat (a key reported down again
// while it is held) fires nothing, and while the action runs (its message is
// open) a further chord fires nothing either.
class RestoreChord {
public:
    explicit RestoreChord(std::function<void()> action) : m_action(std::move(action)) {}

    void key(int virtualKey, bool down);

private:
    std::function<void()> m_action;
    bool m_escape = false, m_d = false, m_numpad4 = false;
    bool m_running = false;
};

} // namespace glazolad::win32
