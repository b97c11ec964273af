#pragma once
// The key states over X11, on a connection of the program's own.
//
// Key changes come as XInput 2 raw key events selected on the root window:
// the server sends them whichever window has the focus and whatever grabs
// are active, and the program wakes only when a key goes down or up. Without
// XInput 2.1 the keyboard falls back to asking the server for the state of
// all keys at each query (eventDriven() false).
//
// Virtual keys map to keycodes through the server's keymap, learnt again when
// it changes:
//  - Escape: the keys that carry the Escape keysym;
//  - Numpad4: the keys that carry KP_4 or KP_Left (the same physical key,
//    NumLock on or off);
//  - D: the keys that carry d or D in the first layout group; failing that,
//    in the second group; failing that, in any column; failing that (a
//    Russian layout alone), keycode 40, which is that physical key on both
//    the evdev and the older XFree86 keycode sets. The active group plays no
//    part: with a Russian group active the key that types «в» still reads D.

#include "core/keyboard.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace glazolad {

// The keycodes of each virtual key the program knows, by the rules above,
// from the server's keyboard mapping: perKeycode keysyms for each keycode
// from minKeycode on (the core mapping's columns: group 1 levels 1 and 2,
// group 2 levels 1 and 2, then the rest).
struct VirtualKeycodes {
    std::vector<std::uint8_t> escape, numpad4, d;
};
VirtualKeycodes mapVirtualKeys(int minKeycode, int perKeycode,
                               const std::vector<std::uint32_t>& keysyms);

class X11Keyboard final : public Keyboard {
public:
    // Connects to displayName (empty: $DISPLAY). useRawEvents false forces
    // the polling fallback. A display that cannot be reached gives an object
    // whose keys all read 0 and whose fileDescriptor() is -1.
    explicit X11Keyboard(const std::string& displayName = {}, bool useRawEvents = true);
    ~X11Keyboard() override;
    X11Keyboard(const X11Keyboard&) = delete;
    X11Keyboard& operator=(const X11Keyboard&) = delete;

    // Whether the connection to the display was made and still holds.
    bool connected() const { return m_connection != nullptr && !m_broken; }

    std::int16_t GetAsyncKeyState(int virtualKey) override;
    int fileDescriptor() const override;
    bool eventDriven() const override { return connected() && m_rawEvents; }
    bool processEvents() override;
    bool escapeDown() const override;

    // The keycodes that stand for virtualKey in the keymap now in force;
    // empty for a virtual key this keyboard does not know.
    std::vector<std::uint8_t> keycodesOf(int virtualKey) const;

private:
    bool selectRawEvents();
    void learnKeymap();
    void readHeldKeys(bool countPresses);
    void setKey(std::uint8_t keycode, bool down);
    void takeEvent(const void* event); // one xcb_generic_event_t
    void drain();
    void checkConnection();
    const std::vector<std::uint8_t>* codesOf(int virtualKey) const;

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    bool m_broken = false; // the connection failed after it was made
    bool m_rawEvents = false;
    std::uint8_t m_xinputOpcode = 0;
    bool m_keymapChanged = false;

    std::bitset<256> m_down;     // keycodes held, as last learnt
    std::bitset<256> m_wentDown; // keycodes that went down since their key's last query
    VirtualKeycodes m_keycodes;
};

} // namespace glazolad
