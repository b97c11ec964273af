#pragma once
// A shell that records the addresses it is asked to open.

#include "core/shell.h"

#include <string>
#include <vector>

namespace glazolad::testing {

class RecordingShell final : public Shell {
public:
    std::vector<std::string> opened; // every address asked for, in order
    void open(const std::string& address) override { opened.push_back(address); }
};

} // namespace glazolad::testing
