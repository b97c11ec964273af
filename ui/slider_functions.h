#pragma once
// Slider_Functions: the period sliders' derivation and every slider's count
// label and screen preview.

namespace glazolad::toolkit::model {
class Label;
class Slider;
} // namespace glazolad::toolkit::model

namespace glazolad::ui {

class Program;

// Recomputes the eight period sliders of the settings window, and their count
// labels, from the room, the monitor, the correction table and the global
// corrections (creating and loading the settings and correction windows when
// they do not exist). A failure shows the message naming Change_Sliders; the
// sliders already set stay set.
void Change_Sliders(Program& program);

// A slider's place: the window it is on and the value it sets.
enum class SliderWindow { Main, Settings };
enum class SliderQuantity { Brightness, Contrast };
struct SliderRole {
    SliderWindow window;
    SliderQuantity quantity;
};

// The Change of a slider: its count label shows its value; when the user is
// moving it, its pair (brightness from the brightness slider, contrast from
// the contrast slider) goes to the screen: on the main window only in manual,
// enabled operation; on the settings window as a preview, marked for the
// settings window's poll to end.
void Slider_Change(Program& program, SliderRole role, toolkit::model::Slider& slider,
                   toolkit::model::Label& countLabel, toolkit::model::Slider& other);

} // namespace glazolad::ui
