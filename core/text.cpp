#include "core/text.h"

namespace glazolad {

namespace {

// The small letter of a Cyrillic capital, or the code point itself. Every
// Cyrillic capital and its small letter are two-byte sequences in UTF-8, so
// folding never changes a text's length.
char32_t foldCyrillic(char32_t c) {
    if (c >= 0x0400 && c <= 0x040F) { // Ѐ..Џ: Ё, Ђ, Є, Ї, Ў and the rest
        return c + 0x50;
    }
    if (c >= 0x0410 && c <= 0x042F) { // А..Я
        return c + 0x20;
    }
    if (c == 0x04C0) { // Ӏ palochka, whose small letter stands apart
        return 0x04CF;
    }
    // Historic and non-Russian letters come in adjacent pairs, the capital on
    // the even code point, except in the run U+04C1..U+04CE, where it is odd.
    const bool evenPairs = (c >= 0x0460 && c <= 0x0481) || (c >= 0x048A && c <= 0x04BF) ||
                           (c >= 0x04D0 && c <= 0x052F);
    if (evenPairs && c % 2 == 0) {
        return c + 1;
    }
    if (c >= 0x04C1 && c <= 0x04CE && c % 2 == 1) {
        return c + 1;
    }
    return c;
}

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

} // namespace

std::string foldCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 'A' && b <= 'Z') {
            out += static_cast<char>(b - 'A' + 'a');
            continue;
        }
        // Cyrillic lies in U+0400..U+052F: lead bytes 0xD0..0xD4 of a
        // two-byte sequence. Anything else is copied byte for byte.
        if (b >= 0xD0 && b <= 0xD4 && i + 1 < text.size() &&
            isContinuation(static_cast<unsigned char>(text[i + 1]))) {
            const auto b2 = static_cast<unsigned char>(text[i + 1]);
            const char32_t c = foldCyrillic((char32_t{b} & 0x1F) << 6 | (char32_t{b2} & 0x3F));
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
            ++i;
            continue;
        }
        out += static_cast<char>(b);
    }
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && foldCase(a) == foldCase(b);
}

} // namespace glazolad
