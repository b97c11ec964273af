#pragma once
// Printer_Functions: printing a text on a printer the user picks in the
// system's printer dialog.

#include "core/failure.h"

#include <string>
#include <vector>

namespace glazolad {

// The runtime's error number and description of a printer failure.
inline constexpr ErrorNumber kPrinterError = static_cast<ErrorNumber>(482);
inline constexpr const char* kPrinterErrorDescription = "Ошибка принтера";

// The printout's font, in which the help window shows its text too: Times
// New Roman of 12 points, or the system's serif font standing in for it.
inline constexpr const char* kPrintFontFamily = "Times New Roman";
inline constexpr int kPrintFontPoints = 12;

class PrinterFunctions {
public:
    virtual ~PrinterFunctions() = default;

    // Print_To_Paper: shows the system's printer dialog (modal: returns when
    // the job is done or the dialog cancelled) and prints lines on the printer
    // chosen there in the printout's font, in order, each element starting a
    // new line and an empty element giving an empty line. A line longer than
    // the printable width wraps, and a new page begins when a page is full,
    // so the whole text prints. The chosen printer serves this job only: the
    // system's default printer is left as it was. A cancel prints nothing and
    // shows nothing; a failure shows the standard message naming
    // Print_To_Paper.
    virtual void Print_To_Paper(const std::vector<std::string>& lines) = 0;
};

} // namespace glazolad
