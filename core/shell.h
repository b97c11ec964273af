#pragma once
// The desktop's handler of addresses: a web address opens in the user's
// browser, a mailto: address opens a new message in the user's mail program.

#include <string>
#include <string_view>

namespace glazolad {

class Shell {
public:
    virtual ~Shell() = default;
    // Hands address to the desktop and returns at once; whether a browser or a
    // mail program took it is not reported. Only addresses that
    // isShellAddress() accepts are handed on, anything else is dropped.
    virtual void open(const std::string& address) = 0;
};

// True for the addresses the program opens through the shell: an http:// or
// https:// address with a host, or a mailto: address with a recipient. The
// scheme's letter case does not count. Anything else (a file, a command, a
// program's own scheme, text with blanks or control characters) is refused, so
// a mistaken address can never start a program or open a local file.
inline bool isShellAddress(std::string_view address) {
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            return false;
        }
    }
    const auto colon = address.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    std::string scheme(address.substr(0, colon));
    for (char& c : scheme) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    const std::string_view rest = address.substr(colon + 1);
    if (scheme == "mailto") {
        return !rest.empty() && rest.front() != '?';
    }
    if (scheme != "http" && scheme != "https") {
        return false;
    }
    if (rest.substr(0, 2) != "//") {
        return false;
    }
    const std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    const auto at = authority.rfind('@');
    const std::string_view host =
        at == std::string_view::npos ? authority : authority.substr(at + 1);
    return !host.empty() && host.front() != ':';
}

} // namespace glazolad
