#pragma once
// The program's texts are UTF-8; Windows takes and gives UTF-16.

#include <optional>
#include <string>
#include <string_view>

namespace glazolad::win32 {

// utf8 in UTF-16; nullopt when it is not valid UTF-8 (a path or a value that
// cannot be carried is refused rather than changed).
std::optional<std::wstring> widen(std::string_view utf8);

// utf16 in UTF-8; an unpaired surrogate becomes U+FFFD.
std::string narrow(std::wstring_view utf16);

} // namespace glazolad::win32
