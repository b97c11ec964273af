/*
 * Lets the user pick a printer in the system's dialog and draws the lines on it through GDI.
 * Print_To_Paper gets a device context from the chooser, hands it to printLines, deletes it and
 * reports the failure if there was one. printLines selects the font, measures with it, has
 * layOutPages place the whole text and then goes through StartDoc, the pages and EndDoc.
 * PrintDialog keeps the two library functions between calls, so a later dialog does not load them
 * again.
 */
#include "toolkit/win32/printer_functions_win32.h"

#include "toolkit/win32/native_win32.h"
#include "toolkit/win32/print_layout.h"

#include <algorithm>
#include <cwchar>

namespace glazolad::toolkit::win32 {

namespace {

Failure printFailure(int line) {
    return Failure{"Print_To_Paper", kPrinterError, kPrinterErrorDescription, line};
}

std::wstring withoutTabs(const std::string& line) {
    std::wstring text;
    for (const wchar_t c : wide(line)) {
        if (c == L'\t') {
            text += L"    ";
        } else {
            text += c;
        }
    }
    return text;
}

// The thread's windows that take input, disabled while a dialog is open
// over one of them, and enabled again after.
class ThreadWindowsDisabled {
public:
    explicit ThreadWindowsDisabled(HWND except) : m_except(except) {
        // The enumeration is over when this call returns, so the list is complete before the
        // dialog opens. A null except leaves no window out.
        EnumThreadWindows(GetCurrentThreadId(), disableOne, reinterpret_cast<LPARAM>(this));
    }
    ~ThreadWindowsDisabled() {
        for (const HWND w : m_disabled) {
            // A window may have been destroyed while the dialog was open. One that was disabled
            // beforehand is not in the list and stays disabled.
            if (IsWindow(w)) {
                EnableWindow(w, TRUE);
            }
        }
    }
    ThreadWindowsDisabled(const ThreadWindowsDisabled&) = delete;
    ThreadWindowsDisabled& operator=(const ThreadWindowsDisabled&) = delete;

private:
    static BOOL CALLBACK disableOne(HWND w, LPARAM self) {
        auto* me = reinterpret_cast<ThreadWindowsDisabled*>(self);
        if (w != me->m_except && IsWindowVisible(w) && IsWindowEnabled(w)) {
            EnableWindow(w, FALSE);
            me->m_disabled.push_back(w);
        }
        return TRUE;
    }
    HWND m_except;
    std::vector<HWND> m_disabled;
};

} // namespace

HFONT createPrintFont(int dpi) {
    LOGFONTW lf{};
    // A negative height asks for the size of the characters without the internal leading: 12
    // points at 600 dpi would be -100.
    lf.lfHeight = -MulDiv(kPrintFontPoints, dpi, 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    // A missing family falls back to a serif font.
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
    // lf starts zeroed and its last element is not written, so a name that is cut still ends with
    // a null.
    wcsncpy(lf.lfFaceName, wide(kPrintFontFamily).c_str(), LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
}

std::optional<Failure> printLines(HDC dc, const std::vector<std::string>& lines,
                                  const std::wstring& output) {
    const SheetMetrics sheet{GetDeviceCaps(dc, PHYSICALWIDTH),   GetDeviceCaps(dc, PHYSICALHEIGHT),
                             GetDeviceCaps(dc, HORZRES),         GetDeviceCaps(dc, VERTRES),
                             GetDeviceCaps(dc, PHYSICALOFFSETX), GetDeviceCaps(dc, PHYSICALOFFSETY),
                             GetDeviceCaps(dc, LOGPIXELSX),      GetDeviceCaps(dc, LOGPIXELSY)};
    const TextArea area = textAreaOf(sheet);
    const HFONT font = createPrintFont(sheet.dpiY);
    // Selected before anything is measured, as the line height and the row widths both come from
    // the font in dc.
    const HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // At least 1: with a height of 0 the rows would be drawn on top of each other.
    const int lineHeight =
        std::max(1, static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading));

    std::vector<std::wstring> text;
    text.reserve(lines.size());
    for (const std::string& line : lines) {
        text.push_back(withoutTabs(line));
    }
    const MeasureWidth measure = [dc](std::wstring_view row) {
        SIZE size{};
        GetTextExtentPoint32W(dc, row.data(), static_cast<int>(row.size()), &size);
        return static_cast<int>(size.cx);
    };
    const std::vector<PrintedPage> pages =
        layOutPages(text, measure, lineHeight, area.width, area.height);

    // The shared end of every return below. The previous font goes back first, since a font must
    // not be deleted while a device context has it selected.
    auto finish = [&](std::optional<Failure> failure) {
        SelectObject(dc, previous);
        DeleteObject(font);
        return failure;
    };
    DOCINFOW document{};
    document.cbSize = sizeof document;
    document.lpszDocName = L"Глазолад";
    document.lpszOutput = output.empty() ? nullptr : output.c_str();
    if (StartDocW(dc, &document) <= 0) {
        // A printer that writes a file asks for its name here: a cancel
        // there is the user's, like one in the printer dialog.
        if (GetLastError() == ERROR_CANCELLED) {
            return finish(std::nullopt);
        }
        return finish(printFailure(2));
    }
    for (const PrintedPage& page : pages) {
        if (StartPage(dc) <= 0) {
            AbortDoc(dc);
            return finish(printFailure(3));
        }
        // A page begun may reset what was selected (older drivers do).
        SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
        for (const PrintedRow& row : page) {
            TextOutW(dc, area.left, area.top + row.top, row.text.c_str(),
                     static_cast<int>(row.text.size()));
        }
        if (EndPage(dc) <= 0) {
            AbortDoc(dc);
            return finish(printFailure(3));
        }
    }
    if (EndDoc(dc) <= 0) {
        return finish(printFailure(4));
    }
    return finish(std::nullopt);
}

DWORD PrintDialog::load() {
    // Both pointers are set together at the end, so a failed attempt leaves them null and the next
    // call tries again.
    if (m_printDlg && m_extendedError) {
        return 0;
    }
    // From the system's folder only: a file of that name beside the program
    // (whose folder its user may write) is not taken for it.
    const HMODULE library =
        LoadLibraryExW(m_library.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!library) {
        const DWORD error = GetLastError();
        // An error of 0 would pass for a cancel in Print_To_Paper and the user would see nothing,
        // so 0 is replaced.
        return error != 0 ? error : ERROR_MOD_NOT_FOUND;
    }
    // GetProcAddress gives every function as one type; through the type
    // that stands for any function, to the one it is.
    const auto printDlg = reinterpret_cast<void (*)()>(GetProcAddress(library, "PrintDlgW"));
    const auto extendedError =
        reinterpret_cast<void (*)()>(GetProcAddress(library, "CommDlgExtendedError"));
    if (!printDlg || !extendedError) {
        FreeLibrary(library);
        return ERROR_PROC_NOT_FOUND;
    }
    m_printDlg = reinterpret_cast<decltype(m_printDlg)>(printDlg);
    m_extendedError = reinterpret_cast<decltype(m_extendedError)>(extendedError);
    return 0;
}

PrinterChoice PrintDialog::choose() {
    PrinterChoice choice;
    choice.error = load();
    if (choice.error != 0) {
        return choice;
    }
    const HWND owner = GetActiveWindow();
    PRINTDLGW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    // The device context comes ready from the dialog. Copies and collation are left to the printer
    // driver, which is why printLines draws the text once whatever number was chosen.
    dialog.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE |
                   PD_USEDEVMODECOPIESANDCOLLATE;
    dialog.nCopies = 1;
    {
        // Modal to every window of the program, as a message box is; the
        // dialog disables its owner itself.
        ThreadWindowsDisabled others(owner);
        if (m_printDlg(&dialog)) {
            choice.dc = dialog.hDC;
        } else {
            // After a cancel this is 0, which leaves the choice with neither a device context nor
            // an error.
            choice.error = m_extendedError();
        }
    }
    if (owner && IsWindow(owner)) {
        SetActiveWindow(owner);
    }
    // The dialog allocates these two blocks and leaves them to its caller, so they are freed after
    // a cancel or an error as well.
    if (dialog.hDevMode) {
        GlobalFree(dialog.hDevMode);
    }
    if (dialog.hDevNames) {
        GlobalFree(dialog.hDevNames);
    }
    return choice;
}

void Win32PrinterFunctions::Print_To_Paper(const std::vector<std::string>& lines) {
    const PrinterChoice choice = m_choose();
    if (!choice.dc) {
        if (choice.error != 0) {
            m_messages.report(printFailure(1));
        }
        return;
    }
    const auto failure = printLines(choice.dc, lines);
    // The printer is given up before a failure is reported.
    DeleteDC(choice.dc);
    if (failure) {
        m_messages.report(*failure);
    }
}

} // namespace glazolad::toolkit::win32
