#pragma once
// A printer that records the texts handed to it.

#include "core/printer_functions.h"

#include <string>
#include <vector>

namespace glazolad::testing {

class RecordingPrinter final : public PrinterFunctions {
public:
    std::vector<std::vector<std::string>> printed; // the lines of every job, in order
    void Print_To_Paper(const std::vector<std::string>& lines) override {
        printed.push_back(lines);
    }
};

} // namespace glazolad::testing
