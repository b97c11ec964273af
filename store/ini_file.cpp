#include "store/ini_file.h"

#include "core/file_access.h"
#include "core/text.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace glazolad {

namespace {

// ---------------------------------------------------------------- UTF-8 text

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

bool isWellFormedUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i; // most of a settings file
        } else if (!nextCodePoint(text, i)) {
            return false;
        }
    }
    return true;
}

// Whether the text holds at least one well-formed sequence of two to four
// bytes: the mark of a UTF-8 file, whatever else it holds.
bool hasMultiByteSequence(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        if (nextCodePoint(text, i) && i - start > 1) {
            return true;
        }
    }
    return false;
}

// The text with every byte that starts no well-formed sequence read as U+FFFD.
std::string withReplacements(std::string_view text) {
    if (isWellFormedUtf8(text)) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        if (nextCodePoint(text, i)) {
            out.append(text.substr(start, i - start));
        } else {
            out.append(kReplacement);
        }
    }
    return out;
}

// Windows-1251, bytes 0x80..0xBF; 0xC0..0xFF are А..я in order. 0x98, which
// the code page leaves undefined, is kept as U+0098.
constexpr char16_t kWindows1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, //
};

std::string windows1251ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out += ch;
        } else if (b < 0xC0) {
            appendUtf8(out, kWindows1251High[b - 0x80]);
        } else {
            appendUtf8(out, 0x0410 + (b - 0xC0));
        }
    }
    return out;
}

// The first `limit` code points of well-formed UTF-8 text.
std::string_view firstCharacters(std::string_view text, std::size_t limit) {
    std::size_t i = 0;
    for (std::size_t count = 0; count < limit && i < text.size(); ++count) {
        nextCodePoint(text, i);
    }
    return text.substr(0, i);
}

// ---------------------------------------------------------------- lines

// What the platform's profile functions count as blanks around names and
// values: CR and ^Z (an old end-of-file mark) included.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\x1A';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

enum class LineKind { Blank, Comment, Section, Key };

struct LineInfo {
    LineKind kind = LineKind::Blank;
    std::string_view name;                       // section or key name, trimmed
    std::size_t equals = std::string_view::npos; // position of "=" in a key line
};

LineInfo classify(std::string_view text) {
    const std::string_view t = trim(text);
    if (t.empty()) {
        return {};
    }
    if (t.front() == ';') {
        return {LineKind::Comment, {}, std::string_view::npos};
    }
    if (t.front() == '[') {
        // As the platform does: the name runs to the last "]" of the line; a
        // "[" without any "]" is an ordinary line.
        const std::size_t close = t.rfind(']');
        if (close != std::string_view::npos) {
            return {LineKind::Section, trim(t.substr(1, close - 1)), std::string_view::npos};
        }
    }
    const std::size_t equals = text.find('=');
    const std::string_view name = trim(text.substr(0, equals));
    return {LineKind::Key, name, equals};
}

// The stored value of a key line: the text after the first "=", without the
// blanks around it and one pair of matching quotation marks.
std::string_view storedValue(std::string_view text, const LineInfo& info) {
    if (info.equals == std::string_view::npos) {
        return {};
    }
    std::string_view v = trim(text.substr(info.equals + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    return v;
}

// Calls visit(text, end) for each line of the file's text, end being "\r\n",
// "\n" or, for a last line without a line break, "".
template <class Visit> void forEachLine(std::string_view text, Visit&& visit) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t newline = text.find('\n', start);
        if (newline == std::string_view::npos) {
            visit(text.substr(start), std::string_view{});
            return;
        }
        std::size_t end = newline;
        if (end > start && text[end - 1] == '\r') {
            --end;
        }
        if (!visit(text.substr(start, end - start), text.substr(end, newline + 1 - end))) {
            return;
        }
        start = newline + 1;
    }
}

// A section or key name as the caller gives it, trimmed; nullopt for a name
// that no line of the file can hold.
std::optional<std::string_view> usableName(std::string_view name, bool isSection) {
    const std::string_view t = trim(name);
    if (t.empty() || !isWellFormedUtf8(t) ||
        t.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos) {
        return std::nullopt;
    }
    if (isSection ? t.find(']') != std::string_view::npos
                  : t.find('=') != std::string_view::npos || t.front() == ';' || t.front() == '[') {
        return std::nullopt;
    }
    return t;
}

// ---------------------------------------------------------------- the file

// The file's text without its byte-order mark. A UTF-8 file keeps its bytes
// as they are, a stray invalid byte included: the lines a write does not touch
// stay exactly as they were, and the invalid byte reads as U+FFFD only in the
// value that holds it.
struct DecodedText {
    std::string text;
    bool byteOrderMark = false;
};

DecodedText decode(std::string_view body) {
    DecodedText d;
    if (body.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        body.remove_prefix(kByteOrderMark.size());
        d.byteOrderMark = true;
    }
    if (d.byteOrderMark || hasMultiByteSequence(body) || isWellFormedUtf8(body)) {
        d.text = std::string(body);
    } else {
        // Not one character of UTF-8 beyond ASCII: a file from the program on
        // Windows, in its ANSI code page. A write turns it whole into UTF-8 (a
        // file of both would read its Windows-1251 lines as U+FFFD).
        d.text = windows1251ToUtf8(body);
    }
    return d;
}

// The value as it is written after "=": see WriteIni.
std::string storableValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size();) {
        const char c = value[i];
        if (c == '\n' || c == '\r' || c == '\0') {
            out += ' ';
            ++i;
            continue;
        }
        const std::size_t start = i;
        if (nextCodePoint(value, i)) {
            out.append(value.substr(start, i - start));
        } else {
            out.append(kReplacement);
        }
    }
    const bool quoted =
        out.size() >= 2 && (out.front() == '"' || out.front() == '\'') && out.back() == out.front();
    if (!out.empty() && (isBlank(out.front()) || isBlank(out.back()) || quoted)) {
        out = "\"" + out + "\"";
    }
    return out;
}

struct Line {
    std::string text;
    std::string end;
};

} // namespace

std::string ReadIni(const std::string& file, const std::string& section, const std::string& key) {
    const auto sectionName = usableName(section, true);
    const auto keyName = usableName(key, false);
    std::string bytes;
    if (!sectionName || !keyName || readWholeFile(file, bytes) != FileRead::Read) {
        return {};
    }
    const DecodedText decoded = decode(bytes);

    // Only the first section of that name counts, even if it lacks the key and
    // a later one has it.
    enum { Before, Inside, After } where = Before;
    std::string result;
    forEachLine(decoded.text, [&](std::string_view text, std::string_view) {
        const LineInfo info = classify(text);
        if (info.kind == LineKind::Section) {
            if (where == Inside) {
                where = After;
                return false;
            }
            if (equalsIgnoringCase(info.name, *sectionName)) {
                where = Inside;
            }
            return true;
        }
        if (where == Inside && info.kind == LineKind::Key &&
            equalsIgnoringCase(info.name, *keyName)) {
            result = std::string(
                firstCharacters(withReplacements(storedValue(text, info)), kIniValueLimit));
            where = After;
            return false;
        }
        return true;
    });
    return result;
}

namespace {

// Sets one key in the lines of a file, as WriteIni describes. The lines are
// kept as a fresh read of the written text would give them, so that the next
// key set in the same batch sees what a separate write would have seen.
void setKey(std::vector<Line>& lines, std::string_view sectionName, std::string_view keyName,
            const std::string& value) {
    // New lines follow the file's own line breaks: a file carried over from
    // Windows keeps CR LF throughout.
    const std::string newline = !lines.empty() && lines.front().end == "\r\n" ? "\r\n" : "\n";
    const std::string stored = storableValue(value);

    std::optional<std::size_t> header;
    std::optional<std::size_t> match;
    std::optional<std::size_t> lastKey;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineInfo info = classify(lines[i].text);
        if (info.kind == LineKind::Section) {
            if (header) {
                break;
            }
            if (equalsIgnoringCase(info.name, sectionName)) {
                header = i;
            }
        } else if (header && info.kind == LineKind::Key) {
            if (equalsIgnoringCase(info.name, keyName)) {
                match = i;
                break;
            }
            lastKey = i;
        }
    }

    const auto insertAt = [&](std::size_t at, std::string text) {
        if (at > 0 && lines[at - 1].end.empty()) {
            Line& before = lines[at - 1];
            // A last line "...\r" without its line feed, given a bare line
            // feed, reads back as a CR LF line.
            if (newline == "\n" && !before.text.empty() && before.text.back() == '\r') {
                before.text.pop_back();
                before.end = "\r\n";
            } else {
                before.end = newline;
            }
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at),
                     Line{std::move(text), newline});
    };
    const std::string keyLine = std::string(keyName) + "=" + stored;
    if (match) {
        // The line keeps its own spelling of the key and the blanks before the
        // value; a bare "key" line gets its "=".
        std::string& text = lines[*match].text;
        const LineInfo info = classify(text);
        if (info.equals == std::string::npos) {
            text = std::string(trim(text)) + "=" + stored;
        } else {
            std::size_t valueStart = info.equals + 1;
            while (valueStart < text.size() && isBlank(text[valueStart])) {
                ++valueStart;
            }
            text = text.substr(0, valueStart) + stored;
        }
    } else if (header) {
        insertAt(lastKey.value_or(*header) + 1, keyLine);
    } else {
        if (!lines.empty() && classify(lines.back().text).kind != LineKind::Blank) {
            insertAt(lines.size(), "");
        }
// GCC 12 at -O2 and above takes this concatenation for an overlapping copy
// (GCC bug 105329, a false alarm of -Wrestrict).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
        insertAt(lines.size(), "[" + std::string(sectionName) + "]");
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        insertAt(lines.size(), keyLine);
    }
}

} // namespace

void WriteIniKeys(const std::string& file, const std::vector<IniEntry>& entries) {
    std::string original;
    switch (readWholeFile(file, original)) {
    case FileRead::Failed:
        return; // never replace a file that could not be read
    case FileRead::Missing:
        original.clear();
        break;
    case FileRead::Read:
        break;
    }
    const DecodedText decoded = decode(original);
    std::vector<Line> lines;
    forEachLine(decoded.text, [&](std::string_view text, std::string_view end) {
        lines.push_back({std::string(text), std::string(end)});
        return true;
    });
    bool any = false;
    for (const IniEntry& entry : entries) {
        const auto sectionName = usableName(entry.section, true);
        const auto keyName = usableName(entry.key, false);
        if (sectionName && keyName) {
            setKey(lines, *sectionName, *keyName, entry.value);
            any = true;
        }
    }
    if (!any) {
        return; // a missing file stays missing
    }

    std::string body;
    body.reserve(original.size() + 64 * entries.size() + 64);
    for (const Line& line : lines) {
        body += line.text;
        body += line.end;
    }
    // A UTF-8 file whose stray bytes are kept is told from a Windows-1251 one
    // by its other characters. Where this write took away the last of them,
    // the next read would take the stray bytes for Windows-1251 letters: they
    // are written as the U+FFFD they read as, so every line reads the same.
    if (!decoded.byteOrderMark && !isWellFormedUtf8(body) && !hasMultiByteSequence(body)) {
        body = withReplacements(body);
    }
    const std::string content = decoded.byteOrderMark ? std::string(kByteOrderMark) + body : body;
    if (content == original) {
        return;
    }
    replaceFileAtomically(file, content);
}

void WriteIni(const std::string& file, const std::string& section, const std::string& key,
              const std::string& value) {
    WriteIniKeys(file, {IniEntry{section, key, value}});
}

} // namespace glazolad
