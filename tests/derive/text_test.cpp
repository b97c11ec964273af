#include "core/text.h"

#include <gtest/gtest.h>

namespace glazolad {
namespace {

TEST(FoldCase, SmallLettersOfAsciiAndCyrillic) {
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"ЯРКОСТЬ", "яркость"},
        {"Яркость", "яркость"},
        {"КОНТРАСТНОСТЬ", "контрастность"},
        {"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"},
        {"ЀЂЃЄЅІЇЈЉЊЋЌЍЎЏ", "ѐђѓєѕіїјљњћќѝўџ"},
        {"ҐҒӁӀӐԮ", "ґғӂӏӑԯ"}, // the even/odd pairs of the extended letters
        {"ABC xyz 300:1", "abc xyz 300:1"},
        {"Монитор ЖК (LCD)", "монитор жк (lcd)"},
        {"", ""},
        // Letters of other scripts stay as they are: Latin-1, Greek, Armenian
        // (whose two-byte sequences share a lead byte with Cyrillic).
        {"ÉΩԱ", "ÉΩԱ"},
        // Bytes that are not well-formed UTF-8 are copied unchanged.
        {"\xD0", "\xD0"},
        {"\xD0Я", "\xD0я"},
        {"\xD0"
         "A",
         "\xD0"
         "a"},
        {"\xFF\x80Я", "\xFF\x80я"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(foldCase(c.text), c.folded) << c.text;
    }
}

TEST(FoldCase, SmallLettersAndOtherTextStayAsTheyAre) {
    const std::string lower = "абвгдеёжзийклмнопрстуфхцчшщъыьэюяѐђѓєѕіїјљњћќѝўџ";
    EXPECT_EQ(foldCase(lower), lower);
    // Every two-byte sequence outside U+0400..U+052F is kept.
    for (int c = 0x80; c < 0x800; ++c) {
        if (c >= 0x0400 && c <= 0x052F) {
            continue;
        }
        std::string s;
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
        ASSERT_EQ(foldCase(s), s) << std::hex << c;
    }
}

TEST(EqualsIgnoringCase, ComparesApartFromLetterCase) {
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"ЯРКОСТЬ", "Яркость", true},
        {"яркость", "Яркость", true},
        {"яРКОСТь", "Яркость", true},
        {"Контрастность", "кОНТРАСТНОСТЬ", true},
        {"", "", true},
        {"Яркость ", "Яркость", false},
        {"Яркост", "Яркость", false},
        {"ЕЖ", "Ёж", false}, // Ё is a letter of its own
        {"Яркость", "Контрастность", false},
        {"Яркость", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(equalsIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(equalsIgnoringCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
}

} // namespace
} // namespace glazolad
