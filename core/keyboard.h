#pragma once
// The keyboard's key states, read from anywhere on the desktop, whichever
// window has the focus: what the restore hotkey (ESC + D) watches.
//
// Lifecycle and use: an implementation learns the keyboard when it is created.
// Key changes reach it either as events (eventDriven()) or only by asking.
//  - Event-driven: watch fileDescriptor() for reading and call processEvents()
//    whenever it is readable. No work at all is done between key changes, so
//    the caller's 1 ms poll of the hotkey need run only while processEvents()
//    (or escapeDown() after a tick) says Escape is down.
//  - Not event-driven: nothing tells of key changes; the caller asks
//    processEvents() at a modest rate to learn whether Escape is down, and
//    polls at the hotkey's rate only while it is.
// GetAsyncKeyState() may be called at any time in either case.
//
// After processEvents() returns, a fileDescriptor() of -1 means there is no
// longer anything to watch (the connection to the display is gone): stop
// watching it; every key then reads up.

#include <cstdint>

namespace glazolad {

// Virtual-key codes of the keys the program asks about.
namespace VirtualKey {
inline constexpr int Escape = 0x1B;
inline constexpr int Numpad4 = 0x64; // the numeric keypad's 4, whatever NumLock says
inline constexpr int D = 0x44;       // the physical D key, whatever layout is active
} // namespace VirtualKey

// Bits of a key state word.
inline constexpr std::int16_t kKeyDown = static_cast<std::int16_t>(0x8000); // held now
inline constexpr std::int16_t kKeyWentDown = 0x0001; // went down since the previous query

class Keyboard {
public:
    virtual ~Keyboard() = default;

    // The state word of virtualKey: kKeyDown while the key is held, plus
    // kKeyWentDown when it went down since this program's previous query of
    // that same key (a press and release between two queries reads
    // kKeyWentDown alone). Asking clears kKeyWentDown for that key. A key
    // already held when the keyboard was created reads kKeyDown alone. A key
    // the implementation does not know reads 0.
    virtual std::int16_t GetAsyncKeyState(int virtualKey) = 0;

    // The descriptor that becomes readable when key changes are pending; also
    // present when not event-driven (then it carries only keymap changes).
    // -1 when there is nothing to watch.
    virtual int fileDescriptor() const = 0;

    // Whether key changes arrive on fileDescriptor() by themselves.
    virtual bool eventDriven() const = 0;

    // Takes in every pending key change without waiting; true when Escape is
    // down afterwards. Never leaves changes pending unseen behind it.
    virtual bool processEvents() = 0;

    // Whether Escape was down at the last key change taken in.
    virtual bool escapeDown() const = 0;
};

} // namespace glazolad
