#pragma once
// The shell on Qt: addresses go to the desktop's URL handler.

#include "core/shell.h"

#include <string>

namespace glazolad {

class QtShell final : public Shell {
public:
    // Opens address (UTF-8) with QDesktopServices::openUrl when
    // isShellAddress() accepts it and Qt reads it as a valid URL; anything
    // else is dropped without a word. The handler's answer is not examined.
    void open(const std::string& address) override;
};

} // namespace glazolad
