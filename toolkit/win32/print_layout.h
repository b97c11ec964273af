#pragma once
// The page logic of a printout, apart from the printer: a text's lines laid
// out in rows of the printable width and pages of the printable height, as
// the Linux build lays them out (toolkit/qt/printer_functions_qt.*), and the
// printable area of a sheet within the program's margins.
//
// Units: the printer's device units (dots) throughout, unless named.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace glazolad::toolkit::win32 {

// The program's margins from the sheet's edges, millimetres: 20 on the left,
// 15 elsewhere.
inline constexpr double kMarginLeftMm = 20.0;
inline constexpr double kMarginTopMm = 15.0;
inline constexpr double kMarginRightMm = 15.0;
inline constexpr double kMarginBottomMm = 15.0;

// A sheet as a printer describes it (GetDeviceCaps): its size, the part it
// can print on and where that part begins on the sheet, in dots, and its
// dots per inch.
struct SheetMetrics {
    int paperWidth = 0;
    int paperHeight = 0;
    int printableWidth = 0;
    int printableHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
    int dpiX = 0;
    int dpiY = 0;
};

// Where the text goes, in the printer's coordinates (whose origin is the
// printable part's top left corner): within the margins, and within what
// the printer can print where its own margins are wider.
struct TextArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
TextArea textAreaOf(const SheetMetrics& sheet);

// One row of printed text, and its top from the text area's top.
struct PrintedRow {
    std::wstring text;
    int top = 0;
};
// The rows of one sheet; a sheet with none is a blank one between others.
using PrintedPage = std::vector<PrintedRow>;

// The width of text in the printing font, dots.
using MeasureWidth = std::function<int(std::wstring_view text)>;

// Lays out lines on pages of area's size, rows lineHeight apart. Each
// element starts a new row; an empty element gives an empty row; a line feed
// inside an element starts a new row too, and a carriage return is dropped.
// A row wider than the area's width wraps after a blank (the blanks at the
// break are not carried to the next row), or, for a word too long for a
// row, inside the word (never between the two halves of a surrogate pair).
// A row that does not fit on the rest of a page starts the next one; empty
// rows that run past a page's end begin no page of their own, so the text's
// trailing empty lines cost no sheet. There is always a first page.
std::vector<PrintedPage> layOutPages(const std::vector<std::wstring>& lines,
                                     const MeasureWidth& measure, int lineHeight, int areaWidth,
                                     int areaHeight);

} // namespace glazolad::toolkit::win32
