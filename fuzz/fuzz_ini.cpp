// The settings file over arbitrary bytes: reading never fails and gives
// well-formed UTF-8 of at most 254 characters; a write of a storable name
// followed by a read gives the value back (a clean value exactly); a write
// leaves another section's value as it was and the file in UTF-8 (but for the
// stray bytes of a UTF-8 file, kept in the lines it does not touch); a name no
// line can hold changes nothing; one write of several keys leaves the file
// that a write per key would.
//
// Input (FuzzedDataProvider): section name, key name, value, then the file.

#include "core/text.h"
#include "store/ini_file.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace {

using glazolad::IniEntry;
using glazolad::kIniValueLimit;
using glazolad::ReadIni;
using glazolad::WriteIni;
using glazolad::WriteIniKeys;

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "INI: %s\n", what);
        std::abort();
    }
}

std::string g_folder;

void removeFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
}

// A folder for the file, on a memory file system when there is one: every
// write flushes its file to the disk.
const std::string& settingsPath() {
    static const std::string path = [] {
        std::string pattern = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                              "/glazolad-fuzz-XXXXXX";
        require(::mkdtemp(pattern.data()) != nullptr, "no temporary folder");
        g_folder = pattern;
        std::atexit(removeFolder);
        return pattern + "/Settings.ini";
    }();
    return path;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Well-formed UTF-8, and its length in code points (npos when malformed).
std::size_t utf8Length(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++count) {
        if (!glazolad::nextCodePoint(s, i)) {
            return std::string_view::npos;
        }
    }
    return count;
}

// Whether a write turns the whole file into UTF-8: it was UTF-8 already, or
// it is read as Windows-1251 (no byte-order mark, not one multi-byte UTF-8
// character). A UTF-8 file with stray bytes keeps them in the lines a write
// does not touch.
bool writtenWholeAsUtf8(std::string_view file) {
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    const bool marked = file.substr(0, mark.size()) == mark;
    const std::string_view body = marked ? file.substr(mark.size()) : file;
    if (utf8Length(body) != std::string_view::npos) {
        return true;
    }
    if (marked) {
        return false;
    }
    for (std::size_t i = 0; i < body.size();) {
        const std::size_t start = i;
        if (glazolad::nextCodePoint(body, i) && i - start > 1) {
            return false;
        }
    }
    return true;
}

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

// The names WriteIni promises to store (see ini_file.h).
bool storable(std::string_view section, std::string_view key) {
    section = trim(section);
    key = trim(key);
    const auto plain = [](std::string_view n) {
        return !n.empty() && utf8Length(n) != std::string_view::npos &&
               n.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
    };
    return plain(section) && plain(key) && section.find(']') == std::string_view::npos &&
           key.find('=') == std::string_view::npos && key.front() != ';' && key.front() != '[';
}

bool clean(std::string_view value) {
    return utf8Length(value) != std::string_view::npos &&
           value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string firstCharacters(const std::string& s, std::size_t limit) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < limit && i < s.size(); ++n) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
            ++i;
        }
    }
    return s.substr(0, i);
}

bool isProgramSettings(std::string_view section) {
    section = trim(section);
    constexpr std::string_view name = "program_settings";
    if (section.size() != name.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = section[i] >= 'A' && section[i] <= 'Z' ? section[i] + 32 : section[i];
        if (c != name[i]) {
            return false;
        }
    }
    return true;
}

void requireReadable(const std::string& value) {
    const std::size_t length = utf8Length(value);
    require(length != std::string_view::npos, "a read gave malformed UTF-8");
    require(length <= kIniValueLimit, "a read gave more than 254 characters");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(24);
    const std::string key = input.ConsumeRandomLengthString(24);
    const std::string value = input.ConsumeRandomLengthString(300);
    const std::string file = input.ConsumeRemainingBytesAsString();

    const std::string& path = settingsPath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << file;
    }
    requireReadable(ReadIni(path, section, key));
    const std::string other = ReadIni(path, "Program_Settings", "Form_Left");
    requireReadable(other);

    WriteIni(path, section, key, value);
    const std::string after = readBytes(path);
    if (!storable(section, key)) {
        require(after == file, "a name that cannot be stored changed the file");
        return 0;
    }
    if (writtenWholeAsUtf8(file)) {
        require(utf8Length(after) != std::string_view::npos, "the written file is not UTF-8");
    }
    const std::string back = ReadIni(path, section, key);
    requireReadable(back);
    if (clean(value)) {
        require(back == firstCharacters(value, kIniValueLimit), "the value did not come back");
    }
    if (!isProgramSettings(section)) {
        require(ReadIni(path, "Program_Settings", "Form_Left") == other,
                "a write changed another section's value");
    }

    // A save of several keys in one write leaves the file a write per key
    // would have left.
    const std::vector<IniEntry> entries = {
        {section, key, value}, {"Program_Settings", "Form_Left", value}, {section, "Extra", "1"}};
    std::string byKey;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << file;
    }
    for (const IniEntry& e : entries) {
        WriteIni(path, e.section, e.key, e.value);
    }
    byKey = readBytes(path);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << file;
    }
    WriteIniKeys(path, entries);
    require(readBytes(path) == byKey, "one write of three keys differs from three writes");
    return 0;
}
