// Printing on Windows: the page logic against a measure of whole units (the
// rows, the wrap, the pages), the text area within the margins, and under
// Wine the printing on printers of the test's own whose port is a file
// (Wine's PostScript driver): the pages written, the printer dialog
// cancelled (nothing printed, nothing said) and confirmed (printed on the
// printer chosen, the default printer left as it was), the failures named.

#include "fakes/fake_display.h"
#include "print_dialog_answer.h"

#include "toolkit/win32/print_layout.h"
#include "toolkit/win32/printer_functions_win32.h"
#include "win32/file_printer.h"

#include <winspool.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace glazolad::toolkit::win32 {
namespace {

using glazolad::testing::addFilePrinter;
using glazolad::testing::DialogAnswer;

// ---- The page logic ----

// Ten units a UTF-16 unit; rows ten units high.
int tenEach(std::wstring_view text) {
    return static_cast<int>(text.size()) * 10;
}

using Rows = std::vector<std::pair<std::wstring, int>>;

std::vector<Rows> pagesOf(const std::vector<std::wstring>& lines, int width = 100, int height = 30,
                          int lineHeight = 10) {
    std::vector<Rows> out;
    for (const PrintedPage& page : layOutPages(lines, tenEach, lineHeight, width, height)) {
        Rows rows;
        for (const PrintedRow& row : page) {
            rows.emplace_back(row.text, row.top);
        }
        out.push_back(rows);
    }
    return out;
}

TEST(PrintLayout, RowsWrapsAndPages) {
    const std::wstring pair = L"\U0001F31E";
    struct Case {
        const char* what;
        std::vector<std::wstring> lines;
        std::vector<Rows> pages;
        int width = 100;
        int lineHeight = 10;
    };
    const std::vector<Case> cases = {
        {"one row", {L"abc"}, {{{L"abc", 0}}}},
        {"nothing: one blank page", {}, {{}}},
        {"an empty element is an empty row", {L"", L"x"}, {{{L"x", 10}}}},
        {"a line feed starts a row, a carriage return is dropped",
         {L"a\r\nb", L"c\n\nd"},
         {{{L"a", 0}, {L"b", 10}, {L"c", 20}}, {{L"d", 10}}}},
        {"wrapped after a blank, the blanks at the break dropped",
         {L"aaaa bbbb   cccc dd"},
         {{{L"aaaa bbbb", 0}, {L"cccc dd", 10}}}},
        {"a row may end just before a blank",
         {L"aaaaaaaaaa bb"},
         {{{L"aaaaaaaaaa", 0}, {L"bb", 10}}}},
        {"the indentation of a line is kept", {L"  ab"}, {{{L"  ab", 0}}}},
        {"a word longer than a row is broken inside",
         {L"abcdefghijklmno"},
         {{{L"abcdefghij", 0}, {L"klmno", 10}}}},
        {"never between the halves of a pair",
         {L"ab" + pair + L"c"},
         {{{L"ab", 0}, {pair + L"c", 10}}},
         30},
        {"a row that does not fit begins the next page",
         {L"a", L"b", L"c", L"d", L"e", L"f", L"g"},
         {{{L"a", 0}, {L"b", 10}, {L"c", 20}}, {{L"d", 0}, {L"e", 10}, {L"f", 20}}, {{L"g", 0}}}},
        {"trailing empty lines cost no page",
         {L"a", L"b", L"c", L"", L"", L""},
         {{{L"a", 0}, {L"b", 10}, {L"c", 20}}}},
        {"empty pages between rows are printed blank",
         {L"a", L"", L"", L"", L"", L"", L"", L"b"},
         {{{L"a", 0}}, {}, {{L"b", 10}}}},
        {"a row taller than a page stands at the top of one",
         {L"a", L"b"},
         {{{L"a", 0}}, {{L"b", 0}}},
         100,
         50},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pagesOf(c.lines, c.width, 30, c.lineHeight), c.pages) << c.what;
    }
}

TEST(PrintLayout, TheTextAreaKeepsTheMarginsAndThePrintersOwn) {
    // A4 at 300 dpi, printable but for 50 dots at each edge.
    SheetMetrics a4{2480, 3508, 2380, 3408, 50, 50, 300, 300};
    const TextArea area = textAreaOf(a4);
    EXPECT_EQ(area.left, 236 - 50); // 20 mm from the sheet's edge
    EXPECT_EQ(area.top, 177 - 50);  // 15 mm
    EXPECT_EQ(area.left + 50 + area.width, 2480 - 177);
    EXPECT_EQ(area.top + 50 + area.height, 3508 - 177);
    // A printer whose own margins are wider than the program's.
    SheetMetrics wide{2480, 3508, 1880, 2908, 300, 300, 300, 300};
    const TextArea inside = textAreaOf(wide);
    EXPECT_EQ(inside.left, 0);
    EXPECT_EQ(inside.top, 0);
    EXPECT_EQ(inside.width, 1880);
    EXPECT_EQ(inside.height, 2908);
    // A sheet whose size the printer does not tell: its printable part.
    const TextArea unknown = textAreaOf({0, 0, 2400, 3400, 0, 0, 300, 300});
    EXPECT_EQ(unknown.left, 236);
    EXPECT_EQ(unknown.width, 2400 - 177 - 236);
}

// ---- On Wine's printers ----

std::wstring tempFile(const std::wstring& name) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"glazolad-print-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           name + L".ps";
}

std::string contentsOf(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The pages of a PostScript file, as its trailer counts them; -1 without one.
int pagesIn(const std::string& postscript) {
    const auto at = postscript.rfind("%%Pages: ");
    if (at == std::string::npos || postscript.compare(at, 17, "%%Pages: (atend)") == 0) {
        return -1;
    }
    return std::atoi(postscript.c_str() + at + 9);
}

// Where the rows of each page begin, as Wine's PostScript driver moves to
// each text it draws: "X Y moveto", in the printer's dots.
std::vector<std::vector<std::pair<int, int>>> rowsIn(const std::string& postscript) {
    std::vector<std::vector<std::pair<int, int>>> pages;
    std::istringstream in(postscript);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("%%Page: ", 0) == 0) {
            pages.emplace_back();
            continue;
        }
        int x = 0;
        int y = 0;
        char rest[16] = {};
        if (!pages.empty() && std::sscanf(line.c_str(), "%d %d %15s", &x, &y, rest) == 3 &&
            std::string(rest) == "moveto") {
            pages.back().emplace_back(x, y);
        }
    }
    return pages;
}

std::wstring defaultPrinter() {
    wchar_t name[256];
    DWORD size = 256;
    return GetDefaultPrinterW(name, &size) ? std::wstring(name) : std::wstring();
}

struct WinePrinting : ::testing::Test {
    static inline bool s_printers = false;
    static inline std::wstring s_portA, s_portB;

    static void SetUpTestSuite() {
        s_portA = tempFile(L"A");
        s_portB = tempFile(L"B");
        s_printers = addFilePrinter(L"Glazolad A", s_portA) &&
                     addFilePrinter(L"Glazolad B", s_portB) && SetDefaultPrinterW(L"Glazolad A");
    }
    void SetUp() override {
        if (!s_printers) {
            GTEST_SKIP() << "Wine took no printer of the test's own";
        }
        DeleteFileW(s_portA.c_str());
        DeleteFileW(s_portB.c_str());
    }
    void TearDown() override {
        DeleteFileW(s_portA.c_str());
        DeleteFileW(s_portB.c_str());
    }
    testing::RecordingMessages messages;
};

TEST_F(WinePrinting, AsManyPagesAsTheTextNeeds) {
    HDC dc = CreateDCW(L"WINSPOOL", L"Glazolad A", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    // The rows a page holds in the printing font on this printer.
    const HFONT font = createPrintFont(GetDeviceCaps(dc, LOGPIXELSY));
    SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const TextArea area =
        textAreaOf({GetDeviceCaps(dc, PHYSICALWIDTH), GetDeviceCaps(dc, PHYSICALHEIGHT),
                    GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES),
                    GetDeviceCaps(dc, PHYSICALOFFSETX), GetDeviceCaps(dc, PHYSICALOFFSETY),
                    GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY)});
    const int perPage = area.height / (tm.tmHeight + tm.tmExternalLeading);
    SIZE word{};
    GetTextExtentPoint32W(dc, L"Глазолад ", 9, &word);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    ASSERT_GT(perPage, 10);
    // One paragraph twice as wide as a row, then short lines to fill the
    // page and a third of the next.
    std::string paragraph;
    for (int i = 0; i * word.cx < 2 * area.width; ++i) {
        paragraph += "Глазолад ";
    }
    std::vector<std::string> lines{paragraph};
    for (int i = 0; i < perPage + perPage / 3; ++i) {
        lines.push_back("Строка " + std::to_string(i + 1));
    }
    lines.insert(lines.end(), 3 * perPage, ""); // trailing empty lines: no page
    const std::wstring output = tempFile(L"pages");
    EXPECT_EQ(printLines(dc, lines, output), std::nullopt);
    DeleteDC(dc);
    const std::string written = contentsOf(output);
    DeleteFileW(output.c_str());
    EXPECT_EQ(pagesIn(written), 2);
    // The paragraph in three rows, then the short lines: a full first page.
    const auto rows = rowsIn(written);
    ASSERT_EQ(rows.size(), 2u);
    const int total = 3 + perPage + perPage / 3;
    EXPECT_EQ(rows[0].size(), static_cast<std::size_t>(perPage));
    EXPECT_EQ(rows[1].size(), static_cast<std::size_t>(total - perPage));
    for (const auto& page : rows) {
        for (std::size_t i = 0; i < page.size(); ++i) {
            EXPECT_EQ(page[i].first, area.left) << "a row off the left margin";
            if (i > 0) {
                EXPECT_EQ(page[i].second - page[i - 1].second, tm.tmHeight + tm.tmExternalLeading);
            }
        }
    }
    EXPECT_NE(written.find("/uni0413 glyphshow"), std::string::npos)
        << "no Russian text in the output";
}

TEST_F(WinePrinting, ACancelledDialogPrintsNothingAndSaysNothing) {
    Win32PrinterFunctions printer(messages);
    // Another window of the program than the one in front, which the
    // dialog's owner: no input while the dialog is open.
    const HWND other = CreateWindowExW(0, L"STATIC", L"Глазолад", WS_POPUP | WS_VISIBLE, 0, 0, 50,
                                       50, nullptr, nullptr, nullptr, nullptr);
    const HWND front = CreateWindowExW(0, L"STATIC", L"Справка", WS_POPUP | WS_VISIBLE, 60, 0, 50,
                                       50, nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(front);
    ASSERT_NE(other, nullptr);
    {
        DialogAnswer cancel(IDCANCEL, {}, other);
        printer.Print_To_Paper({"Глазолад"});
        EXPECT_TRUE(cancel.pressed()) << "no printer dialog came";
        EXPECT_FALSE(cancel.watchedEnabled()) << "the program's window took input meanwhile";
    }
    EXPECT_TRUE(IsWindowEnabled(other));
    EXPECT_TRUE(IsWindowEnabled(front));
    DestroyWindow(front);
    DestroyWindow(other);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(GetFileAttributesW(s_portA.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(s_portB.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(WinePrinting, TheDialogsPrinterPrintsAndTheDefaultStaysAsItWas) {
    Win32PrinterFunctions printer(messages);
    {
        DialogAnswer print(IDOK, L"Glazolad B");
        printer.Print_To_Paper({"Глазолад", "", "Печать"});
        EXPECT_TRUE(print.pressed()) << "no printer dialog came";
    }
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(pagesIn(contentsOf(s_portB)), 1);
    EXPECT_EQ(GetFileAttributesW(s_portA.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(defaultPrinter(), L"Glazolad A");
}

TEST_F(WinePrinting, FailuresNamePrintToPaperAndItsStatement) {
    struct Case {
        const char* what;
        PrinterChoice choice;
        std::wstring output;
        std::vector<std::string> shown;
    };
    // The dialog failed (no printer installed, say): statement 1.
    Win32PrinterFunctions noDialog(messages, [] { return PrinterChoice{nullptr, 0x1008}; });
    noDialog.Print_To_Paper({"Глазолад"});
    EXPECT_EQ(messages.shown,
              std::vector<std::string>{
                  "Ошибка функции Print_To_Paper №482, 'Ошибка принтера', строка 1"});
    messages.shown.clear();
    // A cancel said by the chooser: nothing.
    Win32PrinterFunctions cancelled(messages, [] { return PrinterChoice{}; });
    cancelled.Print_To_Paper({"Глазолад"});
    EXPECT_TRUE(messages.shown.empty());
    // The document cannot be written: Windows says so when it begins, Wine
    // when it ends.
    HDC dc = CreateDCW(L"WINSPOOL", L"Glazolad A", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    const auto failure = printLines(dc, {"Глазолад"}, L"C:\\no such folder\\at all\\out.ps");
    DeleteDC(dc);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->name, "Print_To_Paper");
    EXPECT_TRUE(failure->line == 2 || failure->line == 4) << failure->line;
    EXPECT_EQ(failure->number, kPrinterError);
}

// Without the dialog's library the user is told what a dialog that could
// not be shown tells, and nothing is printed.
TEST(PrintDialogLibrary, AMissingLibrarySaysWhatAFailedDialogSays) {
    struct Case {
        const char* what;
        std::wstring library;
    };
    const std::vector<Case> cases = {
        {"no such file in the system's folder", L"glazolad-no-such-library.dll"},
        {"a library of the system's without the dialog", L"version.dll"},
    };
    for (const Case& c : cases) {
        PrintDialog dialog(c.library);
        const PrinterChoice choice = dialog.choose();
        EXPECT_EQ(choice.dc, nullptr) << c.what;
        EXPECT_NE(choice.error, 0u) << c.what << ": a missing library is not a cancel";
        testing::RecordingMessages messages;
        Win32PrinterFunctions printer(messages, [&dialog] { return dialog.choose(); });
        printer.Print_To_Paper({"Глазолад"});
        EXPECT_EQ(messages.shown,
                  std::vector<std::string>{
                      "Ошибка функции Print_To_Paper №482, 'Ошибка принтера', строка 1"})
            << c.what;
    }
}

} // namespace
} // namespace glazolad::toolkit::win32
