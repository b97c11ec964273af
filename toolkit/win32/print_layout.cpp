/*
 * Works out where text may go on a sheet and breaks lines into placed rows and pages, by
 * arithmetic alone, with the widths asked of a callback. textAreaOf comes first, as its width and
 * height are what layOutPages works with. That function splits the lines at line feeds, has wrap
 * append the resulting rows to one flat list, and gives the rows their tops and pages in a second
 * pass.
 */
#include "toolkit/win32/print_layout.h"

#include <algorithm>
#include <cmath>

namespace glazolad::toolkit::win32 {

namespace {

// Rounds to the nearest dot: 20 mm at 600 dpi is 472.44, so 472.
int dotsOf(double mm, int dpi) {
    return static_cast<int>(std::lround(mm * dpi / 25.4));
}

bool isHighSurrogate(wchar_t c) {
    return c >= 0xD800 && c < 0xDC00;
}

bool isBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

// The index after the character at i.
std::size_t nextCharacter(std::wstring_view text, std::size_t i) {
    // A high surrogate that ends the text counts as one character, so the result is at most
    // text.size(); i itself must be below it.
    return i + (isHighSurrogate(text[i]) && i + 1 < text.size() ? 2 : 1);
}

// One line of the text (no line feed in it) in rows of width.
void wrap(std::wstring_view text, const MeasureWidth& measure, int width,
          std::vector<std::wstring>& rows) {
    if (text.empty()) {
        rows.emplace_back();
        return;
    }
    std::size_t at = 0;
    while (at < text.size()) {
        const std::wstring_view rest = text.substr(at);
        if (measure(rest) <= width) {
            rows.emplace_back(rest);
            return;
        }
        // The longest start of the rest that fits, and the last place in it
        // where a row may end at a blank.
        std::size_t fits = 0;
        std::size_t lastBreak = 0;
        for (std::size_t end = nextCharacter(rest, 0); end <= rest.size();
             end = nextCharacter(rest, end)) {
            if (measure(rest.substr(0, end)) > width) {
                break;
            }
            fits = end;
            if (isBlank(rest[end - 1]) || (end < rest.size() && isBlank(rest[end]))) {
                lastBreak = end;
            }
            // Leaves before the loop's step, which would read past the end of rest.
            if (end == rest.size()) {
                break;
            }
        }
        // With room for four characters, "ab cd" gives fits 4 and lastBreak 3: the row is "ab" and
        // the next begins at "cd".
        std::size_t cut = lastBreak > 0 ? lastBreak : fits;
        if (cut == 0) {
            cut = nextCharacter(rest, 0); // not even one character fits: it goes alone
        }
        std::wstring_view row = rest.substr(0, cut);
        while (!row.empty() && isBlank(row.back())) {
            row.remove_suffix(1);
        }
        rows.emplace_back(row);
        at += cut;
        while (at < text.size() && isBlank(text[at])) {
            ++at; // the blanks at the break
        }
    }
}

} // namespace

TextArea textAreaOf(const SheetMetrics& sheet) {
    const int paperWidth = sheet.paperWidth > 0 ? sheet.paperWidth : sheet.printableWidth;
    const int paperHeight = sheet.paperHeight > 0 ? sheet.paperHeight : sheet.printableHeight;
    const int left = std::max(dotsOf(kMarginLeftMm, sheet.dpiX), sheet.offsetX);
    const int top = std::max(dotsOf(kMarginTopMm, sheet.dpiY), sheet.offsetY);
    const int right = std::min(paperWidth - dotsOf(kMarginRightMm, sheet.dpiX),
                               sheet.offsetX + sheet.printableWidth);
    const int bottom = std::min(paperHeight - dotsOf(kMarginBottomMm, sheet.dpiY),
                                sheet.offsetY + sheet.printableHeight);
    // From the sheet's origin to the printable part's: a left of 472 with an offsetX of 100
    // becomes 372. Where the margins leave no room the size is 0, not negative.
    return {left - sheet.offsetX, top - sheet.offsetY, std::max(0, right - left),
            std::max(0, bottom - top)};
}

std::vector<PrintedPage> layOutPages(const std::vector<std::wstring>& lines,
                                     const MeasureWidth& measure, int lineHeight, int areaWidth,
                                     int areaHeight) {
    std::vector<std::wstring> rows;
    for (const std::wstring& line : lines) {
        std::wstring text;
        text.reserve(line.size());
        for (const wchar_t c : line) {
            if (c != L'\r') {
                text += c;
            }
        }
        std::size_t start = 0;
        for (;;) {
            const std::size_t feed = text.find(L'\n', start);
            // A line feed at the end leaves an empty part after it: "a\n" gives the rows "a" and
            // "".
            const std::wstring_view part = std::wstring_view(text).substr(
                start, feed == std::wstring::npos ? feed : feed - start);
            wrap(part, measure, areaWidth, rows);
            if (feed == std::wstring::npos) {
                break;
            }
            start = feed + 1;
        }
    }

    std::vector<PrintedPage> pages(1);
    int y = 0;
    int pagesOwed = 0;
    for (std::wstring& row : rows) {
        // A row taller than a whole page stays at the top of one rather than
        // pushing out pages for ever.
        if (y > 0 && y + lineHeight > areaHeight) {
            ++pagesOwed;
            y = 0;
        }
        if (!row.empty()) {
            // Empty rows move y and add to the debt, but a page is made when a row with text needs
            // it. With rows of 10 on a height of 25, two text rows, three empty ones and a text
            // row put the last on the third page at 10, after a blank sheet.
            for (; pagesOwed > 0; --pagesOwed) {
                pages.emplace_back();
            }
            pages.back().push_back({std::move(row), y});
        }
        y += lineHeight;
    }
    return pages;
}

} // namespace glazolad::toolkit::win32
