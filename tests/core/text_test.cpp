#include "core/text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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

TEST(EqualsIgnoringCase, IsEqualityOfTheFoldedTexts) {
    // Every pair of two-character texts from a set that mixes capitals,
    // small letters, other scripts and stray bytes.
    const char* const pieces[] = {"A", "a", "Я",    "я",    "Ґ",    "ґ",    "Ӏ", "ӏ",
                                  "É", "é", "\xD0", "\x90", "\xB0", "\xFF", "€", "x"};
    for (const char* a1 : pieces) {
        for (const char* a2 : pieces) {
            for (const char* b1 : pieces) {
                for (const char* b2 : pieces) {
                    const std::string a = std::string(a1) + a2;
                    const std::string b = std::string(b1) + b2;
                    ASSERT_EQ(equalsIgnoringCase(a, b), foldCase(a) == foldCase(b))
                        << a << " / " << b;
                }
            }
        }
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
        {"ҐАНОК ӘРІП Ӏ", "ґанок әріп ӏ", true}, // the whole Cyrillic block folds
        {"Ґ", "Г", false},
        {"ÉΩ", "éω", false}, // other scripts are compared as they are
        // A byte that is no UTF-8 equals only itself.
        {"\xD0X", "\xD0x", true},
        {"\xD0x", "\xD1x", false},
        {"\xD0\xD0", "\xD0\xD0", true},
        {"\xD0\x90", "\xD0\xB0", true}, // А and а, well-formed
        {"\xC0\x80", "\xC0\x80", true},
        {"\xC0\x80", "\xC0\xA0", false},
        {"\x80я", "\x80Я", true},
        {"Я\xD0", "я\xD1", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(equalsIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(equalsIgnoringCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
}

TEST(NextCodePoint, DecodesWellFormedSequencesAndStepsOneByteOverAnyOther) {
    const struct {
        const char* text;
        std::optional<char32_t> cp;
        std::size_t next; // where the next character starts
    } cases[] = {
        {"A", U'A', 1},
        {"Я", U'Я', 2},
        {"€", U'€', 3},
        {"\xF0\x9F\x98\x80", char32_t{0x1F600}, 4},
        {"\xF4\x8F\xBF\xBF", char32_t{0x10FFFF}, 4},
        {"\xC0\xAF", std::nullopt, 1},         // overlong "/"
        {"\xE0\x80\xAF", std::nullopt, 1},     // overlong, three bytes
        {"\xED\xA0\x80", std::nullopt, 1},     // a surrogate
        {"\xF4\x90\x80\x80", std::nullopt, 1}, // above U+10FFFF
        {"\xD0", std::nullopt, 1},             // cut short
        {"\xE2\x82", std::nullopt, 1},         // cut short
        {"\xD0"
         "A",
         std::nullopt, 1},         // no continuation
        {"\x80", std::nullopt, 1}, // a lone continuation
    };
    for (const auto& c : cases) {
        std::size_t i = 0;
        EXPECT_EQ(nextCodePoint(c.text, i), c.cp) << c.text;
        EXPECT_EQ(i, c.next) << c.text;
    }
}

TEST(AppendUtf8, EncodesWhatNextCodePointDecodes) {
    for (const char32_t cp : {char32_t{0x41}, char32_t{0x7FF}, char32_t{0x800}, char32_t{0x42F},
                              char32_t{0xFFFD}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
        std::string text;
        appendUtf8(text, cp);
        std::size_t i = 0;
        EXPECT_EQ(nextCodePoint(text, i), cp);
        EXPECT_EQ(i, text.size());
    }
}

} // namespace
} // namespace glazolad
