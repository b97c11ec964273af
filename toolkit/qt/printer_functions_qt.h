#pragma once
// Printer_Functions on Qt's print dialog and printer.
//
// The printing is split in two so that the page layout can be driven without
// a dialog: printLines() lays out and prints on a printer already set up (a
// real printer or a PDF file), and QtPrinterFunctions::Print_To_Paper asks the
// user for the printer first.
//
// Statements of Print_To_Paper, as its failures number them ("строка L"):
//   1 the printer dialog
//   2 starting the document on the chosen printer
//   3 printing the lines (a new page begun)
//   4 ending the document, which hands the job to the printer

#include "core/failure.h"
#include "core/message_service.h"
#include "core/printer_functions.h"

#include <QFont>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QPrinter;

namespace glazolad {

// The printout's font as Qt realises it on a printer (kPrintFontFamily,
// kPrintFontPoints, a serif font where that family is missing), the one the
// help window shows.
QFont printFont();

// Prints lines (UTF-8) on printer, which has been set up and is not printing
// yet, as one document in font, within the printer's printable area. Each
// element starts a new line; an empty element gives an empty line one line
// high; a line feed inside an element starts a new line too. A line wider
// than the printable width wraps at a word boundary, or anywhere in a word too
// long for a line; a line that does not fit on the rest of a page starts the
// next page. On failure the job is abandoned, what was printed is not sent,
// and the failure names Print_To_Paper with the statement numbers above.
std::optional<Failure> printLines(QPrinter& printer, const std::vector<std::string>& lines,
                                  const QFont& font = printFont());

// Shows Qt's print dialog for printer, application-modal, over the active
// window. True when the user chose to print, false on a cancel. What the user
// chooses there is kept in printer alone: the system's default printer is
// never changed.
bool choosePrinterInDialog(QPrinter& printer);

class QtPrinterFunctions final : public PrinterFunctions {
public:
    // Asks the user for the printer: sets printer up for the job and answers
    // true to print, false when the user cancelled.
    using ChoosePrinter = std::function<bool(QPrinter& printer)>;

    explicit QtPrinterFunctions(MessageService& messages,
                                ChoosePrinter choose = choosePrinterInDialog)
        : m_messages(messages), m_choose(std::move(choose)) {}

    // Sets up a printer of its own for the job (margins of 20 mm on the left
    // and 15 mm elsewhere, the job named "Глазолад" in the print queue), lets
    // the user choose, then printLines(). A failure is reported through the
    // message service.
    void Print_To_Paper(const std::vector<std::string>& lines) override;

private:
    MessageService& m_messages;
    ChoosePrinter m_choose;
};

} // namespace glazolad
