#pragma once
// An autostart that records what it was asked and can refuse.

#include "core/autostart.h"

#include <optional>
#include <string>
#include <vector>

namespace glazolad::testing {

class FakeAutostart final : public Autostart {
public:
    bool refuses = false;           // every write fails while set
    std::vector<std::string> calls; // "enable PATH" or "disable", refused ones included
    // The entry as it stands: the program it starts, nullopt when none
    // (never written, or disabled).
    std::optional<std::string> program;
    bool written = false; // whether an entry exists at all

    bool enable(const std::string& programPath) override {
        calls.push_back("enable " + programPath);
        if (refuses) {
            return false;
        }
        program = programPath;
        written = true;
        return true;
    }
    bool disable() override {
        calls.emplace_back("disable");
        if (refuses) {
            return false;
        }
        program.reset();
        written = true;
        return true;
    }
};

} // namespace glazolad::testing
