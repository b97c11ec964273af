#pragma once
// Slider_Functions: the period sliders' derivation and every slider's count
// label and screen preview.

namespace glazolad::toolkit {
class Label;
class Slider;
} // namespace glazolad::toolkit

namespace glazolad::ui {

class Program;

// Recomputes the eight period sliders of the settings window, and their count
// labels, from the room, the monitor, the correction table and the global
// corrections (creating and loading the settings and correction windows when
// they do not exist). A failure shows the message naming Change_Sliders; the
// sliders already set stay set.
void Change_Sliders(Program& program);

// The Change of a slider: its count label shows its value; when the user is
// moving it, its pair (brightness from the brightness slider, contrast from
// the contrast slider) goes to the screen: on the main window only in manual,
// enabled operation; on the settings window as a preview, marked for the
// settings window's poll to end.
void Slider_Change(Program& program, toolkit::Slider& slider, toolkit::Label& countLabel,
                   toolkit::Slider& other);

} // namespace glazolad::ui
