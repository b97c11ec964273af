#pragma once
// The plain values the control model and the native layers pass: points,
// sizes and rectangles in the native layer's pixels, colours, fonts, mouse
// buttons, and the kinds of control.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glazolad::toolkit::model {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// x, y: the top left corner; right() and bottom() lie just outside.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    Size size() const { return {width, height}; }
    // Whether the two share at least one pixel.
    bool overlaps(const Rect& other) const {
        return x < other.right() && other.x < right() && y < other.bottom() && other.y < bottom();
    }
    bool contains(const Rect& inner) const {
        return inner.x >= x && inner.y >= y && inner.right() <= right() &&
               inner.bottom() <= bottom();
    }
    bool operator==(const Rect&) const = default;
};

struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Color&) const = default;
};

// The family a native layer falls back to when the named one is missing.
enum class FontHint { Default, SansSerif, Serif };

// A font as the program asks for it; the native layer realises it. An empty
// family and 0 points are the system's own message font and size.
struct Font {
    std::string family = {};
    FontHint hint = FontHint::Default;
    double points = 0;
    bool bold = false;
    bool operator==(const Font&) const = default;
};

enum class MouseButton { Left, Right, Middle };

enum class ControlKind {
    TextBox,
    ComboBox,
    OptionButton,
    CheckBox,
    Slider,
    Label,
    CommandButton,
    Frame,
    ListBox,
    Timer,
};

// A control's property that update() redraws.
enum class Property {
    Text,       // caption of a label, button, check box or option; text of a field
    Value,      // check, selection, slider position, list index
    Enabled,    // Control::shownEnabled(): its own state and its containers' and window's
    Visible,    // Control::shownVisible()
    Range,      // a slider's minimum, maximum, small and large step
    Items,      // every item of a combo or list box (after clear(); see itemsAppended)
    Caret,      // a text box's cursor position (after a typed text was cut to its limit)
    Appearance, // font, colour, text alignment, word wrap, link style, frame border, read-only
};

// A window's property that updateWindow() redraws.
enum class WindowProperty {
    Caption,
    Visible,
    Enabled,
    Position, // Form::framePosition(): the outer frame's top left corner
    Size,     // Form::clientSize(), from the layout
    Style,    // Form::style()
    Opener,   // Form::opener(): the window is transient for it (kept above it)
    TabOrder, // Form::tabChain(): the order Tab takes through the controls
};

// The top-left corner for a window's frame, moved the least distance that
// puts the whole frame inside area (the work area of its screen). A frame
// larger than the area keeps its top-left corner (title bar, close box)
// inside.
Point placeInside(const Rect& frame, const Rect& area);

// The work area a window's frame belongs to, of the screens' work areas: the
// one it overlaps most, or areas[primary] (the first one when primary lies
// past the list) when it overlaps none (a position saved on a screen that is
// gone, or at another scale); nullopt without areas.
std::optional<Rect> workAreaOf(const Rect& frame, const std::vector<Rect>& areas,
                               std::size_t primary);

// "TextBox", "ComboBox", "OptionButton", "CheckBox", "Slider", "Label",
// "CommandButton", "Frame", "ListBox" or "Timer": the names the settings file
// and the windows' walks over their controls go by.
std::string_view kindName(ControlKind kind);

// The number of characters (code points) of a UTF-8 text; a byte that
// cannot start a character counts as one.
std::size_t characterCount(std::string_view text);

} // namespace glazolad::toolkit::model
