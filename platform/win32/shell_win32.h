#pragma once
// The shell's handler of addresses through ShellExecuteW: only the addresses
// isShellAddress() accepts reach it, so no address can start a program or
// open a local file.

#include "core/shell.h"

#include <functional>
#include <string>

namespace glazolad::win32 {

class Win32Shell final : public Shell {
public:
    // What hands an accepted address (UTF-16) on; ShellExecuteW's "open" by default.
    using Opener = std::function<void(const std::wstring& address)>;

    Win32Shell();
    explicit Win32Shell(Opener opener);

    void open(const std::string& address) override;

private:
    Opener m_opener;
};

} // namespace glazolad::win32
