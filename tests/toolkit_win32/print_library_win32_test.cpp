// The printing stack is loaded when the user first prints: at the start the
// process holds neither the common dialogs' library nor the spooler (under
// Wine these bring CUPS and its libraries), and the printer dialog, once
// opened, keeps its library loaded for the next print. A process of its own
// that links the window toolkit as the program does and nothing of the
// printing, so that what is loaded is the toolkit's doing.

#include "fakes/fake_display.h"
#include "print_dialog_answer.h"

#include "toolkit/win32/printer_functions_win32.h"
#include "win32/file_printer.h"

#include <gtest/gtest.h>

namespace glazolad::toolkit::win32 {
namespace {

bool loaded(const wchar_t* library) {
    return GetModuleHandleW(library) != nullptr;
}

TEST(PrintDialogLibrary, LoadedWhenTheUserFirstPrintsAndKeptAfter) {
    testing::RecordingMessages messages;
    Win32PrinterFunctions printer(messages);
    EXPECT_FALSE(loaded(L"comdlg32.dll")) << "the printer dialog's library is loaded at the start";
    EXPECT_FALSE(loaded(L"winspool.drv")) << "the spooler is loaded at the start";

    // A printer of the test's own, the default while the test runs: the
    // dialog opens on it, not on Wine's message that there is no printer.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring port = std::wstring(temp) + L"glazolad-print-library-" +
                              std::to_wstring(GetCurrentProcessId()) + L".ps";
    const std::wstring before = glazolad::testing::defaultPrinterName();
    ASSERT_TRUE(glazolad::testing::addFilePrinter(L"Glazolad print library", port) &&
                glazolad::testing::setDefaultPrinter(L"Glazolad print library"))
        << "Wine took no printer of the test's own";
    ASSERT_FALSE(loaded(L"comdlg32.dll")) << "adding a printer loaded the dialog's library";

    for (const char* print : {"the first print", "the second print"}) {
        {
            glazolad::testing::DialogAnswer cancel(IDCANCEL);
            printer.Print_To_Paper({"Глазолад"});
            EXPECT_TRUE(cancel.pressed()) << print << ": no printer dialog came";
        }
        EXPECT_TRUE(loaded(L"comdlg32.dll")) << print << ": the dialog's library is not kept";
    }
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(GetFileAttributesW(port.c_str()), INVALID_FILE_ATTRIBUTES) << "a cancel printed";

    if (!before.empty()) {
        glazolad::testing::setDefaultPrinter(before);
    }
}

} // namespace
} // namespace glazolad::toolkit::win32
