/*
 * Tells whether a few keys are held or have gone down, on an X connection of its own. The keymap
 * turns each virtual key into a list of keycodes, while the key state is kept by keycode, so a
 * change of layout leaves that state valid. State comes from XInput raw events where the server
 * grants them, otherwise from reading the whole keyboard at each query; both end in m_down and
 * m_wentDown. Every query drains the connection before it looks at them.
 */
#include "platform/x11/keyboard_x11.h"

#include "platform/x11/xcb_connection.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace glazolad {

namespace {

constexpr std::uint32_t kSymEscape = 0xff1b;
constexpr std::uint32_t kSymKeypad4 = 0xffb4;
constexpr std::uint32_t kSymKeypadLeft = 0xff96;
constexpr std::uint32_t kSymSmallD = 0x0064;
constexpr std::uint32_t kSymCapitalD = 0x0044;

// The physical D key (<AC03>) in the evdev and XFree86 keycode sets alike.
constexpr int kKeycodeOfD = 40;

} // namespace

// Each keycode owns a row of perKeycode keysyms, the first row belonging to minKeycode: with
// minKeycode 8 and 4 per row, keysyms[128] starts row 32, which is keycode 40. An incomplete last
// row is ignored.
VirtualKeycodes mapVirtualKeys(int minKeycode, int perKeycode,
                               const std::vector<std::uint32_t>& keysyms) {
    VirtualKeycodes codes;
    if (perKeycode <= 0) {
        return codes;
    }
    const std::size_t per = static_cast<std::size_t>(perKeycode);
    const std::size_t count = keysyms.size() / per;
    auto keycodeAt = [&](std::size_t i) { return static_cast<int>(i) + minKeycode; };
    auto sym = [&](std::size_t i, std::size_t column) { return keysyms[i * per + column]; };
    auto isD = [](std::uint32_t s) { return s == kSymSmallD || s == kSymCapitalD; };

    for (std::size_t i = 0; i < count; ++i) {
        const int keycode = keycodeAt(i);
        if (keycode < 0 || keycode > 255) {
            continue;
        }
        bool escape = false;
        bool numpad4 = false;
        for (std::size_t column = 0; column < per; ++column) {
            escape = escape || sym(i, column) == kSymEscape;
            // Either keysym will do, in any column, so the key is found whatever the state of Num
            // Lock.
            numpad4 = numpad4 || sym(i, column) == kSymKeypad4 || sym(i, column) == kSymKeypadLeft;
        }
        if (escape) {
            codes.escape.push_back(static_cast<std::uint8_t>(keycode));
        }
        if (numpad4) {
            codes.numpad4.push_back(static_cast<std::uint8_t>(keycode));
        }
    }

    // D by the first group that has it, every key of that group: a second
    // Latin layout with d elsewhere (Dvorak beside US) adds no second key.
    const std::pair<std::size_t, std::size_t> tiers[] = {{0, 2}, {2, 4}, {0, per}};
    // The tiers are columns 0 and 1, the first group, then 2 and 3, the second, then the whole
    // row. The inner bound is capped at per, since a column beyond it would read the next
    // keycode's row.
    for (auto [from, to] : tiers) {
        for (std::size_t i = 0; i < count; ++i) {
            const int keycode = keycodeAt(i);
            if (keycode < 0 || keycode > 255) {
                continue;
            }
            for (std::size_t column = from; column < std::min(to, per); ++column) {
                if (isD(sym(i, column))) {
                    codes.d.push_back(static_cast<std::uint8_t>(keycode));
                    // A row usually holds both d and D; leaving here lists its keycode once.
                    break;
                }
            }
        }
        if (!codes.d.empty()) {
            break;
        }
    }
    // With no Latin d in any group, as under a lone Cyrillic layout, the key is taken by its
    // position, unless the keymap lacks that keycode or has given it to Escape or keypad 4.
    if (codes.d.empty()) {
        const bool inRange =
            kKeycodeOfD >= minKeycode && kKeycodeOfD < minKeycode + static_cast<int>(count);
        const auto taken = [&](const std::vector<std::uint8_t>& v) {
            return std::find(v.begin(), v.end(), kKeycodeOfD) != v.end();
        };
        if (inRange && !taken(codes.escape) && !taken(codes.numpad4)) {
            codes.d.push_back(static_cast<std::uint8_t>(kKeycodeOfD));
        }
    }
    return codes;
}

X11Keyboard::X11Keyboard(const std::string& displayName, bool useRawEvents) {
    const XcbScreen screen = connectToDisplay(displayName);
    if (!screen.connection) {
        return;
    }
    xcb_connection_t* c = screen.connection;
    m_connection = c;
    m_root = screen.root;

    learnKeymap();
    m_rawEvents = useRawEvents && selectRawEvents();
    // Held keys are read after the selection, so that no change falls between
    // the two: one that came before the reading is taken in again, harmlessly.
    readHeldKeys(false);
    drain();
}

X11Keyboard::~X11Keyboard() {
    if (m_connection) {
        xcb_disconnect(m_connection);
    }
}

// False makes the caller fall back to reading the held keys at each query, so a refusal at any
// step here is no failure of the keyboard.
bool X11Keyboard::selectRawEvents() {
    xcb_connection_t* c = m_connection;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
    if (!extension || !extension->present) {
        return false;
    }
    m_xinputOpcode = extension->major_opcode;
    // From XInput 2.1 on, raw events reach the root window even while another
    // client holds a grab; 2.0 would lose the release of a key pressed then.
    Reply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    if (!version || version->major_version < 2 ||
        (version->major_version == 2 && version->minor_version < 1)) {
        return false;
    }
    // The request expects the mask bits directly behind the header, mask_len counting them in
    // 32-bit words.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{};
    // Master devices only: listening to the slave devices as well would report one key press
    // twice.
    mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.head.mask_len = 1;
    mask.bits = XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE;
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_input_xi_select_events_checked(c, m_root, 1, &mask.head));
    if (error) {
        std::free(error);
        return false;
    }
    return true;
}

void X11Keyboard::learnKeymap() {
    xcb_connection_t* c = m_connection;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int first = setup->min_keycode;
    // X keycodes lie within 8 to 255, so the count is at most 248 and fits the byte it is sent in.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr));
    if (!mapping) {
        return; // the old mapping stays
    }
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    m_keycodes = mapVirtualKeys(first, mapping->keysyms_per_keycode,
                                std::vector<std::uint32_t>(syms, syms + length));
}

// The server answers with one bit per keycode: keycode 38 is bit 6 of byte 4. With countPresses
// the reading is compared with the previous one through setKey(), so a key pressed and released
// between two readings goes unseen.
void X11Keyboard::readHeldKeys(bool countPresses) {
    xcb_connection_t* c = m_connection;
    Reply<xcb_query_keymap_reply_t> keymap(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
    if (!keymap) {
        return;
    }
    for (int keycode = 0; keycode < 256; ++keycode) {
        const bool down = (keymap->keys[keycode / 8] >> (keycode % 8)) & 1;
        if (countPresses) {
            setKey(static_cast<std::uint8_t>(keycode), down);
        } else {
            // A key already held at the start is recorded as down without counting as a press.
            m_down[static_cast<std::size_t>(keycode)] = down;
        }
    }
}

void X11Keyboard::setKey(std::uint8_t keycode, bool down) {
    // Only a change from up to down counts as going down: a repeated press
    // of a held key is no new press.
    if (down && !m_down[keycode]) {
        m_wentDown[keycode] = true;
    }
    m_down[keycode] = down;
}

void X11Keyboard::takeEvent(const void* received) {
    const auto* event = static_cast<const xcb_generic_event_t*>(received);
    // The top bit only marks events sent by another client, so it is masked off before comparing.
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_GE_GENERIC) {
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        // Generic events of all extensions share one type; the major opcode tells whose event_type
        // numbering applies.
        if (generic->extension != m_xinputOpcode) {
            return;
        }
        if (generic->event_type == XCB_INPUT_RAW_KEY_PRESS ||
            generic->event_type == XCB_INPUT_RAW_KEY_RELEASE) {
            const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
            // detail is wider than a byte: without this bound, 296 would be narrowed to 40 and
            // move the wrong key.
            if (raw->detail < 256) {
                setKey(static_cast<std::uint8_t>(raw->detail),
                       generic->event_type == XCB_INPUT_RAW_KEY_PRESS);
            }
        }
    } else if (type == XCB_MAPPING_NOTIFY) {
        const auto* notify = reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
        // Changes of the modifier or pointer mapping leave the keysyms alone.
        if (notify->request == XCB_MAPPING_KEYBOARD) {
            m_keymapChanged = true;
        }
    }
}

// Ends only when the queue is empty and no keymap change is pending. The flag is cleared before
// learning, so a further change that arrives during the round trip sets it again and brings
// another round.
void X11Keyboard::drain() {
    xcb_connection_t* c = m_connection;
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            takeEvent(event);
            std::free(event);
        }
        if (!m_keymapChanged || xcb_connection_has_error(c)) {
            break;
        }
        // Learning the keymap waits for a reply, which may queue events
        // inside xcb where the descriptor no longer shows them: take those in
        // too before returning.
        m_keymapChanged = false;
        learnKeymap();
    }
    checkConnection();
}

// Forgetting the keys matters because no release can arrive any more: a key held at the moment of
// loss would otherwise stay down for good.
void X11Keyboard::checkConnection() {
    if (!m_broken && xcb_connection_has_error(m_connection)) {
        // The connection stays open until destruction, so that its
        // descriptor cannot be reused by another file while a caller may
        // still be watching it.
        m_broken = true;
        m_down.reset();
        m_wentDown.reset();
    }
}

// The pointer leads to a member list that learnKeymap() refills in place, so it stays usable
// across drain() and then shows the new keycodes.
const std::vector<std::uint8_t>* X11Keyboard::codesOf(int virtualKey) const {
    switch (virtualKey) {
    case VirtualKey::Escape:
        return &m_keycodes.escape;
    case VirtualKey::Numpad4:
        return &m_keycodes.numpad4;
    case VirtualKey::D:
        return &m_keycodes.d;
    default:
        return nullptr;
    }
}

std::vector<std::uint8_t> X11Keyboard::keycodesOf(int virtualKey) const {
    const auto* codes = codesOf(virtualKey);
    return codes ? *codes : std::vector<std::uint8_t>{};
}

// Combines all keycodes of the virtual key: one held key is enough for kKeyDown, one press since
// the last query for kKeyWentDown.
std::int16_t X11Keyboard::GetAsyncKeyState(int virtualKey) {
    const auto* codes = codesOf(virtualKey);
    if (!codes || !connected()) {
        return 0;
    }
    if (!m_rawEvents) {
        readHeldKeys(true);
    }
    drain();
    std::int16_t state = 0;
    for (std::uint8_t keycode : *codes) {
        if (m_down[keycode]) {
            state = static_cast<std::int16_t>(state | kKeyDown);
        }
        if (m_wentDown[keycode]) {
            state = static_cast<std::int16_t>(state | kKeyWentDown);
            // Asking uses the press up, so each is reported once; presses of other virtual keys
            // wait for their own query.
            m_wentDown[keycode] = false;
        }
    }
    return state;
}

int X11Keyboard::fileDescriptor() const {
    return connected() ? xcb_get_file_descriptor(m_connection) : -1;
}

// The result is whether Escape is held, not whether the connection lives; a loss noticed in
// drain() gives false too, as the keys are then cleared. Presses stay recorded for
// GetAsyncKeyState().
bool X11Keyboard::processEvents() {
    if (!connected()) {
        return false;
    }
    if (!m_rawEvents) {
        readHeldKeys(true);
    }
    drain();
    return escapeDown();
}

bool X11Keyboard::escapeDown() const {
    return std::any_of(m_keycodes.escape.begin(), m_keycodes.escape.end(),
                       [this](std::uint8_t keycode) { return m_down[keycode]; });
}

} // namespace glazolad
