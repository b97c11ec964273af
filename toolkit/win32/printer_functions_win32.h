#pragma once
// Printer_Functions on Windows: the system's printer dialog (PrintDlgW),
// then GDI on the printer chosen there. The dialog hands the choice to this
// job alone, as a device context: the system's default printer is never
// changed, so there is nothing to give back after the job.
//
// The dialog comes from the common dialogs' library (comdlg32), loaded the
// first time the user prints and kept loaded after. Under Wine that library
// brings the whole printing stack with it (the spooler, and CUPS with its
// encryption and Kerberos libraries): three quarters of a megabyte of
// private memory that a program which never prints does not carry.
//
// The printing is split in two so that it can be driven without a dialog:
// printLines() lays out and prints on a printer's device context, and
// Win32PrinterFunctions::Print_To_Paper asks the user for the printer
// first. The page logic itself is print_layout.h's.
//
// Statements of Print_To_Paper, as its failures number them ("строка L"):
//   1 the printer dialog (its library could not be loaded, it could not be
//     shown, or it found no printer)
//   2 starting the document on the chosen printer
//   3 printing the lines (a page begun or ended)
//   4 ending the document, which hands the job to the printer

#include "core/failure.h"
#include "core/message_service.h"
#include "core/printer_functions.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <commdlg.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glazolad::toolkit::win32 {

// The printout's font (kPrintFontFamily, kPrintFontPoints, a serif font
// where that family is missing) at dpi dots per inch, the one the help
// window shows.
HFONT createPrintFont(int dpi);

// Prints lines (UTF-8) on dc, a printer's device context that is not
// printing yet, as one document named "Глазолад", within the program's
// margins and the printer's printable area, laid out by layOutPages(). A
// tab stands for four blanks. output, when given, is the file the printer's
// output goes to instead of its port. A printer that asks for a file name
// when the document begins (a PDF printer, the FILE: port) and is cancelled
// there prints nothing and fails nothing. On failure the job is abandoned
// (what was printed is not sent) and the failure names Print_To_Paper with
// the statement numbers above.
std::optional<Failure> printLines(HDC dc, const std::vector<std::string>& lines,
                                  const std::wstring& output = {});

// What the user chose in the printer dialog: a printer's device context
// (the caller deletes it), or none, with the dialog's error (0: the user
// cancelled).
struct PrinterChoice {
    HDC dc = nullptr;
    DWORD error = 0;
};

// The system's printer dialog (PrintDlgW of the library `library`, a file
// of the system's folder). Nothing is loaded when it is made: the library is
// loaded when the dialog is first shown, and stays loaded for the rest of
// the process (the dialog's window classes and the spooler's threads stay
// with it). A library that cannot be loaded, or lacks the dialog, is tried
// again the next time.
class PrintDialog {
public:
    explicit PrintDialog(std::wstring library = L"comdlg32.dll") : m_library(std::move(library)) {}

    // Shows the dialog over the thread's active window, modal to all of the
    // thread's windows. The whole text is printed: no page ranges, no
    // selection, no printing to a file. Without the library: no dialog, and
    // the system's error of the loading (never 0).
    PrinterChoice choose();

private:
    // The library's functions, loaded if they are not yet; 0 or the error.
    DWORD load();

    std::wstring m_library;
    BOOL(WINAPI* m_printDlg)(PRINTDLGW*) = nullptr;
    DWORD(WINAPI* m_extendedError)() = nullptr;
};

class Win32PrinterFunctions final : public PrinterFunctions {
public:
    using ChoosePrinter = std::function<PrinterChoice()>;

    // Asks the user in a PrintDialog of its own.
    explicit Win32PrinterFunctions(MessageService& messages)
        : m_messages(messages), m_choose([this] { return m_dialog.choose(); }) {}
    Win32PrinterFunctions(MessageService& messages, ChoosePrinter choose)
        : m_messages(messages), m_choose(std::move(choose)) {}
    Win32PrinterFunctions(const Win32PrinterFunctions&) = delete;
    Win32PrinterFunctions& operator=(const Win32PrinterFunctions&) = delete;

    // Lets the user choose, then printLines(). A cancel prints and shows
    // nothing; a failure (the dialog's library missing included) is
    // reported through the message service.
    void Print_To_Paper(const std::vector<std::string>& lines) override;

private:
    MessageService& m_messages;
    PrintDialog m_dialog;
    ChoosePrinter m_choose;
};

} // namespace glazolad::toolkit::win32
