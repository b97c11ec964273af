#include "core/text.h"

namespace glazolad {

namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

} // namespace

std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = at(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        cp = c & 0x0F;
        low = c == 0xE0 ? 0xA0 : 0x80;
        high = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        cp = c & 0x07;
        low = c == 0xF0 ? 0x90 : 0x80;
        high = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        ++i;
        return std::nullopt;
    }
    if (i + length > text.size() || at(i + 1) < low || at(i + 1) > high) {
        ++i;
        return std::nullopt;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (!isContinuation(at(i + k))) {
            ++i;
            return std::nullopt;
        }
        cp = (cp << 6) | (at(i + k) & 0x3F);
    }
    i += length;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t smallLetter(char32_t c) {
    if (c >= 'A' && c <= 'Z') {
        return c + ('a' - 'A');
    }
    // Every Cyrillic capital and its small letter are two-byte sequences in
    // UTF-8, so folding never changes a text's length.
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

std::string foldCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += static_cast<char>(smallLetter(b));
            ++i;
            continue;
        }
        // Cyrillic lies in U+0400..U+052F; anything else, and any byte that
        // starts no well-formed sequence, is copied byte for byte.
        const std::size_t start = i;
        const auto cp = nextCodePoint(text, i);
        if (cp && *cp >= 0x0400 && *cp <= 0x052F) {
            appendUtf8(out, smallLetter(*cp));
        } else {
            out.append(text.substr(start, i - start));
        }
    }
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Folding keeps every character's length, so the two texts run in step.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size();) {
        const auto a0 = static_cast<unsigned char>(a[i]);
        const auto b0 = static_cast<unsigned char>(b[i]);
        if (a0 < 0x80 && b0 < 0x80) {
            if (smallLetter(a0) != smallLetter(b0)) {
                return false;
            }
            ++i;
            continue;
        }
        std::size_t j = i;
        const std::size_t start = i;
        const auto ca = nextCodePoint(a, i);
        const auto cb = nextCodePoint(b, j);
        if (i != j) {
            return false; // characters of different lengths, or a stray byte
        }
        if (ca && cb) {
            if (smallLetter(*ca) != smallLetter(*cb)) {
                return false;
            }
        } else if (ca || cb || a[start] != b[start]) {
            return false; // a stray byte equals only itself
        }
    }
    return true;
}

} // namespace glazolad
