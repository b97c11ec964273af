// Which keycodes stand for the program's virtual keys, from keymaps written
// out by hand, and the key-state rule as the fake keyboard keeps it.

#include "fakes/fake_keyboard.h"
#include "platform/x11/keyboard_x11.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <initializer_list>
#include <string>

namespace glazolad {
namespace {

constexpr std::uint32_t Escape = 0xff1b, KP_4 = 0xffb4, KP_Left = 0xff96, d = 'd', D = 'D', e = 'e',
                        E = 'E', h = 'h', H = 'H', ve = 0x6d7, VE = 0x6f7;

// A core keyboard mapping of keycodes 8..255, four keysyms each unless told.
struct Keymap {
    int first = 8;
    int per = 4;
    std::vector<std::uint32_t> syms = std::vector<std::uint32_t>(248 * 4, 0);

    Keymap& key(int keycode, std::initializer_list<std::uint32_t> keysyms) {
        std::size_t column = 0;
        for (std::uint32_t s : keysyms) {
            syms[static_cast<std::size_t>(keycode - first) * static_cast<std::size_t>(per) +
                 column++] = s;
        }
        return *this;
    }
};

Keymap us() {
    return Keymap().key(9, {Escape, 0, Escape}).key(83, {KP_Left, KP_4, KP_Left, KP_4});
}

using Codes = std::vector<std::uint8_t>;

TEST(MapVirtualKeys, EveryLayoutFindsItsKeys) {
    const struct {
        std::string name;
        Keymap keymap;
        Codes escape, numpad4, d;
    } cases[] = {
        {"us", us().key(40, {d, D, d, D}), {9}, {83}, {40}},
        {"us,ru", us().key(40, {d, D, ve, VE}), {9}, {83}, {40}},
        {"ru,us", us().key(40, {ve, VE, d, D}), {9}, {83}, {40}},
        // No d in any group: the physical key by its keycode.
        {"ru", us().key(40, {ve, VE, ve, VE}), {9}, {83}, {40}},
        // Dvorak puts d on QWERTY's H key.
        {"dvorak", us().key(40, {e, E, e, E}).key(43, {d, D, d, D}), {9}, {83}, {43}},
        // The first group decides: the second group's d elsewhere adds nothing.
        {"us,dvorak", us().key(40, {d, D, e, E}).key(43, {h, H, d, D}), {9}, {83}, {40}},
        {"dvorak,us", us().key(40, {e, E, d, D}).key(43, {d, D, h, H}), {9}, {83}, {43}},
        // A second Escape (xmodmap) and a keypad split over two keys.
        {"two escapes",
         Keymap()
             .key(9, {Escape})
             .key(66, {Escape})
             .key(83, {KP_Left})
             .key(84, {0, KP_4})
             .key(40, {d}),
         {9, 66},
         {83, 84},
         {40}},
    };
    for (const auto& c : cases) {
        const auto codes = mapVirtualKeys(c.keymap.first, c.keymap.per, c.keymap.syms);
        EXPECT_EQ(codes.escape, c.escape) << c.name;
        EXPECT_EQ(codes.numpad4, c.numpad4) << c.name;
        EXPECT_EQ(codes.d, c.d) << c.name;
    }
}

TEST(MapVirtualKeys, DInAColumnPastTheSecondGroup) {
    Keymap keymap = us();
    keymap.per = 6;
    keymap.syms.assign(248 * 6, 0);
    keymap.key(9, {Escape}).key(40, {ve, VE, ve, VE}).key(52, {0, 0, 0, 0, d, D});
    EXPECT_EQ(mapVirtualKeys(keymap.first, keymap.per, keymap.syms).d, Codes{52});
}

TEST(MapVirtualKeys, FallbackKeycodeOnlyWhenFreeAndPresent) {
    // Keycode 40 carries Escape: it is not taken for D as well.
    Keymap taken = Keymap().key(40, {Escape});
    EXPECT_TRUE(mapVirtualKeys(taken.first, taken.per, taken.syms).d.empty());
    // A keymap that stops before keycode 40.
    const std::vector<std::uint32_t> short_(20 * 4, 0);
    EXPECT_TRUE(mapVirtualKeys(8, 4, short_).d.empty());
    // No columns at all.
    EXPECT_TRUE(mapVirtualKeys(8, 0, {}).escape.empty());
    EXPECT_TRUE(mapVirtualKeys(8, 0, {}).d.empty());
}

TEST(FakeKeyboard, WentDownBitFollowsTheQueries) {
    testing::FakeKeyboard keys;
    keys.press(VirtualKey::Escape);
    EXPECT_EQ(keys.GetAsyncKeyState(VirtualKey::Escape), kKeyDown | kKeyWentDown);
    EXPECT_EQ(keys.GetAsyncKeyState(VirtualKey::Escape), kKeyDown);
    keys.press(VirtualKey::Escape); // a repeat of a held key is no new press
    EXPECT_EQ(keys.GetAsyncKeyState(VirtualKey::Escape), kKeyDown);
    keys.tap(VirtualKey::D);
    EXPECT_EQ(keys.GetAsyncKeyState(VirtualKey::D), kKeyWentDown);
    EXPECT_EQ(keys.GetAsyncKeyState(VirtualKey::D), 0);
    keys.release(VirtualKey::Escape);
    EXPECT_EQ(keys.GetAsyncKeyState(VirtualKey::Escape), 0);
    EXPECT_EQ(keys.queries.size(), 6u);
}

TEST(FakeKeyboard, DescriptorReadableUntilProcessed) {
    testing::FakeKeyboard keys;
    pollfd watch{keys.fileDescriptor(), POLLIN, 0};
    ASSERT_GE(watch.fd, 0);
    EXPECT_EQ(::poll(&watch, 1, 0), 0);
    keys.press(VirtualKey::Escape);
    EXPECT_EQ(::poll(&watch, 1, 0), 1);
    EXPECT_TRUE(keys.processEvents());
    EXPECT_EQ(::poll(&watch, 1, 0), 0);
    keys.release(VirtualKey::Escape);
    EXPECT_FALSE(keys.processEvents());
    EXPECT_FALSE(keys.escapeDown());
}

} // namespace
} // namespace glazolad
