/*
 * Turns a table of controls and their grid cells into pixel rectangles at a given scale. compute
 * starts the engine on the entries without a container, and the engine calls itself for each
 * frame, whose contents must be measured before the frame can be. Within one grid the order is
 * fixed: column widths, then the height of labels that wrap to those widths, then row heights,
 * then positions. naturalSize supplies what a control needs from its text and chrome. problems is
 * a separate check that compute does not run; entries that cannot be placed are silently left out
 * of the layout.
 */
#include "toolkit/layout/layout.h"

#include "toolkit/model/buttons.h"
#include "toolkit/model/form.h"
#include "toolkit/model/label_frame.h"
#include "toolkit/model/list_box.h"
#include "toolkit/model/text_box.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace glazolad::toolkit::layout {

using model::Chrome;
using model::Control;
using model::ControlKind;
using model::Rect;
using model::Size;
using model::TextMetrics;

namespace {

// What a list, a multi-line field and a field show when the table says nothing.
constexpr int kDefaultListLines = 8;
constexpr int kDefaultTextLines = 10;
constexpr int kDefaultTextColumns = 40;
constexpr const char* kDefaultFieldSample = "00000";
// The width of a word-wrapped label that spans no sized column, at 96 dpi.
constexpr int kDefaultWrapWidth = 240;

// Halves round away from zero: 5 pixels at a scale of 1.5 are 7.5 and become 8.
int scaled(int pixels, double scale) {
    return static_cast<int>(std::lround(pixels * scale));
}

Size textSize(TextMetrics& metrics, const Control& c, std::string_view text, double scale,
              int wrap = 0) {
    return metrics.measureText(c.font(), text, wrap, scale);
}

Size widest(TextMetrics& metrics, const Control& c, const std::vector<std::string>& texts,
            double scale) {
    // Only the longest texts can be the widest: measuring those alone spares
    // the shaping of a long list's every item.
    std::size_t longest = 0;
    for (const std::string& t : texts) {
        longest = std::max(longest, model::characterCount(t));
    }
    Size size;
    for (const std::string& t : texts) {
        // Letters differ in width, so a slightly shorter text may be the widest; those within 8
        // characters of the longest are measured. With a longest of 20, a text of 12 counts and
        // one of 11 does not. Adding 8 here, instead of subtracting it from the unsigned longest,
        // avoids wrapping below zero for short lists.
        if (model::characterCount(t) + 8 >= longest) {
            const Size s = textSize(metrics, c, t, scale);
            size.width = std::max(size.width, s.width);
            size.height = std::max(size.height, s.height);
        }
    }
    return size;
}

Size larger(Size a, Size b) {
    return {std::max(a.width, b.width), std::max(a.height, b.height)};
}

// The controls that Align::Fill also grows to the height of their cell; others keep their natural
// height and are centred in it.
bool stretchesHeight(const Control& c) {
    return c.kind() == ControlKind::Frame || c.kind() == ControlKind::ListBox ||
           (c.kind() == ControlKind::TextBox && static_cast<const model::TextBox&>(c).multiLine());
}

// A label with no wrap width of its own takes that of its columns, so its height is unknown until
// they are sized. The grid therefore treats it in two steps.
bool wrapsToColumn(const Entry& e) {
    return e.control->kind() == ControlKind::Label &&
           static_cast<const model::Label&>(*e.control).wordWrap() && e.wrapWidth <= 0;
}

// The size includes the margin on both sides.
struct Grid {
    Size size;
    std::vector<Placement> placements; // descendants, relative to the grid's origin
};

// Keeps references to the table and the metrics, so both must outlive it.
class Engine {
public:
    Engine(const Table& table, TextMetrics& metrics, double scale, const Spacing& spacing)
        : m_table(table), m_metrics(metrics), m_scale(scale), m_spacing(spacing) {}

    // Lays out the direct contents of container, or the top level for null. The margin is in
    // pixels already scaled, unlike the values in Spacing.
    Grid grid(const model::Frame* container, int margin) {
        std::vector<const Entry*> entries;
        for (const Entry& e : m_table) {
            // Hidden controls and timers take no room, and a hidden frame drops its contents with
            // it, as no grid is made for it. The checks on rows, columns and spans also protect
            // the vectors below, which are indexed by them.
            if (e.control && e.control->container() == container && e.control->visible() &&
                e.control->kind() != ControlKind::Timer && e.row >= 0 && e.column >= 0 &&
                e.rowSpan >= 1 && e.columnSpan >= 1) {
                entries.push_back(&e);
            }
        }
        Grid result;
        // The code below sets the first gap of each direction and so needs at least one row and
        // column. An empty container gets no margin either.
        if (entries.empty()) {
            return result;
        }
        const int gap = scaled(m_spacing.gap, m_scale);
        int rows = 0;
        int columns = 0;
        for (const Entry* e : entries) {
            // The highest cell reached decides the count. With entries in rows 0 and 2 only, row 1
            // exists with height 0 and still has its gap.
            rows = std::max(rows, e->row + e->rowSpan);
            columns = std::max(columns, e->column + e->columnSpan);
        }

        // Each entry's own size; a frame brings its grid, laid out first.
        std::map<const Entry*, Size> natural;
        std::map<const Entry*, Grid> inner;
        for (const Entry* e : entries) {
            if (e->control->kind() == ControlKind::Frame) {
                const auto& frame = static_cast<const model::Frame&>(*e->control);
                const Chrome chrome = m_metrics.chrome(frame, m_scale);
                // The recursion comes before this grid's tracks are sized, because the frame's
                // need is its contents plus its chrome. The gap serves as the margin inside a
                // frame.
                Grid g = grid(&frame, gap);
                for (Placement& p : g.placements) {
                    p.rect.x += chrome.left;
                    p.rect.y += chrome.top;
                }
                natural[e] = {
                    chrome.left + g.size.width + chrome.right,
                    std::max(chrome.minHeight, chrome.top + g.size.height + chrome.bottom)};
                // Moved only now, as the lines above still read g.size.
                inner[e] = std::move(g);
            } else if (wrapsToColumn(*e)) {
                // Only the minimum width counts for now, so a long text does not widen its column.
                natural[e] = {scaled(e->minWidth, m_scale), 0}; // height once its width is known
            } else {
                natural[e] = naturalSize(*e, m_metrics, m_scale, scaled(e->wrapWidth, m_scale));
            }
        }

        // The gap before each track; the first has none.
        std::vector<int> columnGaps(static_cast<std::size_t>(columns), gap);
        std::vector<int> rowGaps(static_cast<std::size_t>(rows), gap);
        columnGaps[0] = 0;
        rowGaps[0] = 0;
        std::vector<int> opened(static_cast<std::size_t>(rows), 0); // entries starting there
        std::vector<int> close(static_cast<std::size_t>(rows), 0);  // of them, close under
        for (const Entry* e : entries) {
            ++opened[static_cast<std::size_t>(e->row)];
            close[static_cast<std::size_t>(e->row)] += e->closeUnder ? 1 : 0;
        }
        for (int r = 1; r < rows; ++r) {
            const auto i = static_cast<std::size_t>(r);
            // The gap goes only when every entry starting in the row asks for it; a single one
            // that does not keeps it. A row in which nothing starts keeps its gap too.
            if (opened[i] > 0 && close[i] == opened[i]) {
                rowGaps[i] = 0;
            }
        }

        // A first pass, needed only to learn how wide the wrapping labels may be.
        std::vector<int> widths = tracks(entries, natural, columns, columnGaps, true);
        for (const Entry* e : entries) {
            if (wrapsToColumn(*e)) {
                int width = span(widths, e->column, e->columnSpan, columnGaps);
                // Happens when nothing gives the columns a width, for example a column holding
                // just a wrapping label without a minimum width.
                if (width <= 0) {
                    width = scaled(kDefaultWrapWidth, m_scale);
                }
                natural[e] = naturalSize(*e, m_metrics, m_scale, width);
            }
        }
        // The widths are taken again because the default wrap width or a label's sample may have
        // widened a column. The row heights must wait until here, as the wrapping labels had
        // height 0 before.
        widths = tracks(entries, natural, columns, columnGaps, true);
        const std::vector<int> heights = tracks(entries, natural, rows, rowGaps, false);

        std::vector<int> xs(static_cast<std::size_t>(columns));
        std::vector<int> ys(static_cast<std::size_t>(rows));
        // With a margin of 10, widths 50 and 80 and a gap of 6, the columns start at 10 and 66,
        // and the grid is 156 wide.
        for (int c = 0, x = margin; c < columns; ++c) {
            x += columnGaps[static_cast<std::size_t>(c)];
            xs[static_cast<std::size_t>(c)] = x;
            x += widths[static_cast<std::size_t>(c)];
        }
        for (int r = 0, y = margin; r < rows; ++r) {
            y += rowGaps[static_cast<std::size_t>(r)];
            ys[static_cast<std::size_t>(r)] = y;
            y += heights[static_cast<std::size_t>(r)];
        }

        for (const Entry* e : entries) {
            const Size own = natural[e];
            const int cellX = xs[static_cast<std::size_t>(e->column)];
            const int cellY = ys[static_cast<std::size_t>(e->row)];
            const int cellW = span(widths, e->column, e->columnSpan, columnGaps);
            const int cellH = span(heights, e->row, e->rowSpan, rowGaps);
            Rect r{cellX, cellY, own.width, own.height};
            // The tracks were sized to hold every entry, so the cell is at least as large as the
            // control and the differences below are not negative.
            switch (e->align) {
            case Align::Left:
                break;
            case Align::Centre:
                r.x = cellX + (cellW - own.width) / 2;
                break;
            case Align::Right:
                r.x = cellX + cellW - own.width;
                break;
            case Align::Fill:
                r.width = cellW;
                if (stretchesHeight(*e->control)) {
                    r.height = cellH;
                }
                break;
            }
            // Must follow the switch, which may have changed the height. A control as high as its
            // cell ends up at the cell's top.
            r.y = cellY + (cellH - r.height) / 2;
            result.placements.push_back({e->control, r});
            if (auto it = inner.find(e); it != inner.end()) {
                // A frame precedes its contents in the list, and its own x and y are not added to
                // theirs.
                for (const Placement& p : it->second.placements) {
                    result.placements.push_back(p);
                }
            }
        }
        result.size = {margin * 2 + span(widths, 0, columns, columnGaps),
                       margin * 2 + span(heights, 0, rows, rowGaps)};
        return result;
    }

private:
    // The tracks first..first+count-1 with the gaps between them.
    static int span(const std::vector<int>& sizes, int first, int count,
                    const std::vector<int>& gaps) {
        int total = 0;
        for (int i = first; i < first + count; ++i) {
            total += sizes[static_cast<std::size_t>(i)];
            // The gap before the first track lies outside the span. Tracks of 80 and 120 with a
            // gap of 6 give 206.
            if (i > first) {
                total += gaps[static_cast<std::size_t>(i)];
            }
        }
        return total;
    }

    // The widths of the columns (or heights of the rows): single entries
    // first, then the spanning ones, narrowest span first, widening their
    // last track by what they lack.
    static std::vector<int> tracks(const std::vector<const Entry*>& entries,
                                   std::map<const Entry*, Size>& natural, int count,
                                   const std::vector<int>& gaps, bool horizontal) {
        // Serves both directions: horizontal selects columns and widths, otherwise rows and
        // heights. Sizes only ever grow here, so an entry that fits once keeps fitting.
        std::vector<int> sizes(static_cast<std::size_t>(count), 0);
        std::vector<const Entry*> spanning;
        for (const Entry* e : entries) {
            const int first = horizontal ? e->column : e->row;
            const int n = horizontal ? e->columnSpan : e->rowSpan;
            const int need = horizontal ? natural[e].width : natural[e].height;
            if (n == 1) {
                sizes[static_cast<std::size_t>(first)] =
                    std::max(sizes[static_cast<std::size_t>(first)], need);
            } else {
                spanning.push_back(e);
            }
        }
        // Narrow spans go first so that wider ones count the room already added and ask for less.
        // Equal spans keep their table order, which keeps the result repeatable.
        std::stable_sort(spanning.begin(), spanning.end(), [&](const Entry* a, const Entry* b) {
            return (horizontal ? a->columnSpan : a->rowSpan) <
                   (horizontal ? b->columnSpan : b->rowSpan);
        });
        for (const Entry* e : spanning) {
            const int first = horizontal ? e->column : e->row;
            const int n = horizontal ? e->columnSpan : e->rowSpan;
            const int need = horizontal ? natural[e].width : natural[e].height;
            const int have = span(sizes, first, n, gaps);
            if (need > have) {
                // Tracks of 50 and 30 with a gap of 6 offer 86; an entry needing 100 across them
                // adds the missing 14 to the last, making it 44.
                sizes[static_cast<std::size_t>(first + n - 1)] += need - have;
            }
        }
        return sizes;
    }

    const Table& m_table;
    TextMetrics& m_metrics;
    double m_scale;
    Spacing m_spacing;
};

} // namespace

// The result includes the chrome. wrapWidth is in scaled pixels and is read only for word-wrapped
// labels, while the entry's minWidth is still unscaled.
Size naturalSize(const Entry& entry, TextMetrics& metrics, double scale, int wrapWidth) {
    const Control& c = *entry.control;
    const Chrome chrome = metrics.chrome(c, scale);
    Size text;
    switch (c.kind()) {
    case ControlKind::Label: {
        const auto& label = static_cast<const model::Label&>(c);
        if (label.wordWrap()) {
            // The chrome takes its part of the width first. The lower limit of 1 matters because 0
            // is what textSize passes for text that is not wrapped.
            const int width = std::max(1, wrapWidth - chrome.left - chrome.right);
            text = textSize(metrics, c, label.caption(), scale, width);
            // The label keeps the whole width offered, even if its lines turn out shorter; only
            // the height comes from the measurement.
            text.width = width;
        } else {
            text = textSize(metrics, c, label.caption(), scale);
        }
        break;
    }
    case ControlKind::CommandButton:
        text = textSize(metrics, c, static_cast<const model::CommandButton&>(c).caption(), scale);
        break;
    case ControlKind::CheckBox:
        text = textSize(metrics, c, static_cast<const model::CheckBox&>(c).caption(), scale);
        break;
    case ControlKind::OptionButton:
        text = textSize(metrics, c, static_cast<const model::OptionButton&>(c).caption(), scale);
        break;
    case ControlKind::TextBox: {
        const auto& box = static_cast<const model::TextBox&>(c);
        if (box.multiLine()) {
            const model::FontMetrics fm = metrics.fontMetrics(c.font(), scale);
            const int columns = entry.columns > 0 ? entry.columns : kDefaultTextColumns;
            const int lines = entry.lines > 0 ? entry.lines : kDefaultTextLines;
            // The size does not depend on the text in the box. With an average character of 7 and
            // a line of 16 pixels, the defaults give 280 by 160.
            text = {fm.averageCharWidth * columns, fm.lineHeight * lines};
        } else {
            text = textSize(metrics, c, entry.sample.empty() ? kDefaultFieldSample : entry.sample,
                            scale);
        }
        break;
    }
    case ControlKind::ComboBox: {
        const auto& combo = static_cast<const model::ComboBox&>(c);
        // The sample keeps a combo box without items from shrinking to its chrome.
        text = larger(
            widest(metrics, c, combo.items(), scale),
            textSize(metrics, c, entry.sample.empty() ? kDefaultFieldSample : entry.sample, scale));
        break;
    }
    case ControlKind::ListBox: {
        const auto& list = static_cast<const model::ListBox&>(c);
        const model::FontMetrics fm = metrics.fontMetrics(c.font(), scale);
        const int lines = entry.lines > 0 ? entry.lines : kDefaultListLines;
        // The items decide the width only; the height is the same for an empty list and a long
        // one.
        text = {widest(metrics, c, list.items(), scale).width, fm.lineHeight * lines};
        break;
    }
    case ControlKind::Slider:
    case ControlKind::Frame:
    case ControlKind::Timer:
        break;
    }
    // Reserves room for a sample wider or higher than the present caption. It is measured
    // unwrapped, even for a label that wraps.
    if (!entry.sample.empty() && c.kind() == ControlKind::Label) {
        text = larger(text, textSize(metrics, c, entry.sample, scale));
    }
    // minWidth applies to the whole control, chrome included, and is scaled here; the chrome's
    // minHeight was already asked for at this scale.
    return {std::max(chrome.left + text.width + chrome.right, scaled(entry.minWidth, scale)),
            std::max(chrome.top + text.height + chrome.bottom, chrome.minHeight)};
}

// Does not report a faulty table; problems does that.
Geometry compute(const Table& table, TextMetrics& metrics, double scale, const Spacing& spacing) {
    Engine engine(table, metrics, scale, spacing);
    Grid top = engine.grid(nullptr, scaled(spacing.margin, scale));
    return {top.size, std::move(top.placements)};
}

// Returns one sentence per fault, and nothing for a table without any. An entry may earn several,
// unless a fault makes its further checks meaningless.
std::vector<std::string> problems(const Table& table) {
    std::vector<std::string> found;
    std::set<const Control*> seen;
    std::set<const Control*> placedFrames;
    const model::Form* form = nullptr;
    // Collected beforehand, so that an entry may stand in the table before the frame that holds
    // it.
    for (const Entry& e : table) {
        if (e.control && e.control->kind() == ControlKind::Frame) {
            placedFrames.insert(e.control);
        }
    }
    // Every cell each entry covers, per container.
    std::map<std::tuple<const Control*, int, int>, const Control*> cells;
    for (const Entry& e : table) {
        if (!e.control) {
            found.push_back("an entry without a control");
            continue;
        }
        const std::string& name = e.control->name();
        // Stops here for a repeated control, which could otherwise be reported as sharing a cell
        // with itself.
        if (!seen.insert(e.control).second) {
            found.push_back(name + " is in the table twice");
            continue;
        }
        // The first entry with a control sets the window that the others are compared with.
        if (!form) {
            form = &e.control->form();
        } else if (&e.control->form() != form) {
            found.push_back(name + " belongs to another window");
        }
        if (e.control->kind() == ControlKind::Timer) {
            found.push_back(name + " is a timer, which takes no room");
        }
        if (e.row < 0 || e.column < 0 || e.rowSpan < 1 || e.columnSpan < 1) {
            found.push_back(name + " has a position below 0 or a span below 1");
            continue;
        }
        const Control* container = e.control->container();
        // The engine reaches a frame's contents only through the frame's own entry, so these
        // controls would get no place.
        if (container && !placedFrames.count(container)) {
            found.push_back(name + " sits in " + container->name() +
                            ", which the table leaves out");
        }
        for (int r = e.row; r < e.row + e.rowSpan; ++r) {
            for (int c = e.column; c < e.column + e.columnSpan; ++c) {
                // The container is part of the key, so equal cells in different frames do not
                // clash. emplace keeps the first occupant, which the sentence then names.
                // Visibility is not considered: two controls shown in turn in one cell are
                // reported as well.
                const auto [it, fresh] = cells.emplace(std::make_tuple(container, r, c), e.control);
                if (!fresh) {
                    found.push_back(name + " shares a cell with " + it->second->name());
                    // Ends the row loop too, as break leaves only the column loop. The entry's
                    // remaining cells are then not recorded.
                    r = e.row + e.rowSpan; // one sentence per pair
                    break;
                }
            }
        }
    }
    return found;
}

} // namespace glazolad::toolkit::layout
