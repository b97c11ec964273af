#pragma once
// A window's layout as a table, and the geometry computed from it.
//
// Each entry puts a control in a cell of its container's grid (the window's
// own grid, or a frame's): row, column, how many rows and columns it spans,
// and how it sits in its cell. A frame's size is that of its own grid, so
// panels nest. The sizes come from the native layer's measurement of each
// control's texts in its font, plus the frame the control draws around them,
// at the window's scale: a caption always fits, in any language and at any
// resolution, and a longer caption widens its column.
//
// Columns take the width of their widest entry, rows the height of their
// tallest; an entry spanning several tracks widens the last of them when it
// needs more. A row whose entries all sit close under the row above has no
// gap above it. Hidden controls take no room. Pure: the same table, metrics
// and scale always give the same geometry.

#include "toolkit/model/control.h"
#include "toolkit/model/native.h"

#include <string>
#include <utility>
#include <vector>

namespace glazolad::toolkit::layout {

// How a control sits in its cell: at the cell's left, centre or right at its
// own width, or filling the cell's width (a frame, a list box or a
// multi-line text box then fills the cell's height too). Controls that do not
// fill are centred in the cell's height.
enum class Align { Left, Centre, Right, Fill };

struct Entry {
    Entry(model::Control* control, int row, int column, int rowSpan = 1, int columnSpan = 1,
          Align align = Align::Left)
        : control(control), row(row), column(column), rowSpan(rowSpan), columnSpan(columnSpan),
          align(align) {}

    // The size hints below, set in a table's line: {&c, 2, 3}.withSample("3000").
    Entry& withSample(std::string text) {
        sample = std::move(text);
        return *this;
    }
    Entry& withMinWidth(int pixels) {
        minWidth = pixels;
        return *this;
    }
    Entry& withLines(int count) {
        lines = count;
        return *this;
    }
    Entry& withColumns(int count) {
        columns = count;
        return *this;
    }
    Entry& withWrapWidth(int pixels) {
        wrapWidth = pixels;
        return *this;
    }
    Entry& closeUnderRowAbove() {
        closeUnder = true;
        return *this;
    }

    model::Control* control = nullptr;
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    Align align = Align::Left;
    // A text the control keeps room for besides its own: the widest count a
    // label shows ("300"), the widest value a field or combo box holds. Text
    // boxes and combo boxes are sized by their samples and items, never by
    // what is typed into them.
    std::string sample;
    // The least width, pixels at 96 dots per inch (a slider's track).
    int minWidth = 0;
    // List boxes and multi-line text boxes: visible lines, and for a
    // multi-line text box the average characters per line.
    int lines = 0;
    int columns = 0;
    // A word-wrapped label's width, pixels at 96 dots per inch; 0: the width
    // of the columns it spans.
    int wrapWidth = 0;
    // The row sits right under the one above it, with no gap between them,
    // when every entry that starts in it asks so: a slider's count under
    // its slider reads as the slider's own.
    bool closeUnder = false;
};

using Table = std::vector<Entry>;

// Space around a grid and between its tracks, pixels at 96 dots per inch.
struct Spacing {
    int margin = 9;
    int gap = 6;
};

struct Placement {
    model::Control* control = nullptr;
    model::Rect rect; // in the client area of the control's container
};

struct Geometry {
    model::Size client; // the window's client area
    std::vector<Placement> placements;
};

Geometry compute(const Table& table, model::TextMetrics& metrics, double scale,
                 const Spacing& spacing = {});

// The size a control needs for its texts and its frame, whatever its cell
// (not for frames, whose size is their grid's). A word-wrapped label is
// measured at wrapWidth (pixels at this scale).
model::Size naturalSize(const Entry& entry, model::TextMetrics& metrics, double scale,
                        int wrapWidth = 0);

// What is wrong with a table, one sentence per fault: a control listed twice,
// of another window, or a timer; a span or position below its least; two
// entries sharing a cell of one container; a control in a frame that the
// table does not place. Empty for a sound table.
std::vector<std::string> problems(const Table& table);

} // namespace glazolad::toolkit::layout
