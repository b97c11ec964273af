#pragma once
// Settings (module INI_Functions): saving and restoring a persisted window's
// controls in Settings.ini, by walking them in order and treating each by its
// kind: text box and combo box by their text, option button, check box and
// slider by their value. The section is the window's name, a key is the
// window's name, "_" and the control's name. Loading also restores the main
// window's position and enable switch, and runs the contrast ageing.

#include <cstdint>

namespace glazolad::toolkit::model {
class Form;
}

namespace glazolad::ui {

class Program;

inline constexpr std::int16_t kLoad = 0;
inline constexpr std::int16_t kSave = 1;

// direction: kLoad or kSave (anything else does nothing). slidersOnly: 0 from
// every caller; 1 only for the second pass a load makes itself. A failure
// shows the standard message naming "Settings" and ends the current pass.
void Settings(Program& program, std::int16_t direction, toolkit::model::Form& window,
              std::int16_t slidersOnly = 0);

} // namespace glazolad::ui
