#pragma once
// Single values of the settings file (module INI_Functions).
//
// The file is a text file of the usual INI form: "[section]" headers, each
// followed by "key=value" lines. Lines whose first non-blank character is ";"
// are comments; blank lines and comments are kept as they are. Section and key
// names are compared without regard to the letter case of ASCII and Cyrillic
// letters, and without the blanks around them. The file is read as UTF-8 (a
// leading byte-order mark is skipped), an invalid byte reading as U+FFFD in
// the value that holds it; a file without a single multi-byte UTF-8 character
// and without the mark, yet with bytes beyond ASCII, is read as Windows-1251,
// the code page of a settings file written by the program on a Russian
// Windows.
//
// Nothing is cached: every call reads the file, every write replaces it.

#include <cstddef>
#include <string>
#include <vector>

namespace glazolad {

// Longest value ReadIni gives back, in characters (Unicode code points).
inline constexpr std::size_t kIniValueLimit = 254;

// The value of the first key named `key` in the first section named `section`
// of `file`, without the blanks around it and without one pair of matching
// quotation marks ('...' or "...") around it, cut to its first kIniValueLimit
// characters. The empty text for a missing or unreadable file, section or key,
// and for a line "key=" or a bare "key". Creates nothing; never fails.
std::string ReadIni(const std::string& file, const std::string& section, const std::string& key);

// Sets `key` in `section` of `file` to `value`:
// - the first matching key of the first matching section gets the new value
//   on its own line, in place;
// - a key missing from its section is added after the section's last key;
// - a missing section is added, with its key, at the end of the file (a file
//   that does not exist is created);
// every other line stays as it was, byte for byte. A file read as
// Windows-1251 is written back whole in UTF-8, its text unchanged.
//
// The value is stored so that ReadIni gives it back exactly: a value with
// blanks at either end, or between a pair of quotation marks, is written
// between double quotation marks. Line breaks and NUL characters, which cannot
// be kept on one line, are written as blanks; bytes that are not well-formed
// UTF-8 as U+FFFD.
//
// The file is replaced atomically (replaceFileAtomically of
// core/file_access.h), so that a crash or a full disk never leaves a
// truncated file; a symbolic link is followed and a read-only file left alone.
// A write that fails goes unnoticed, as the program wants: nothing is reported
// and the old file stays as it was. Names that cannot be stored (empty, with a
// line break, a section name with "]", a key name with "=" or beginning with
// ";" or "[") write nothing.
void WriteIni(const std::string& file, const std::string& section, const std::string& key,
              const std::string& value);

struct IniEntry {
    std::string section;
    std::string key;
    std::string value;
};

// Sets every entry, in order, with one read and one replacement of the file:
// the file it leaves is exactly the one that a WriteIni per entry would have
// left. A window's save goes through here.
void WriteIniKeys(const std::string& file, const std::vector<IniEntry>& entries);

} // namespace glazolad
