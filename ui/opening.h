#pragma once
// How the program opens a secondary window over the one it came from.

namespace glazolad::toolkit::model {
class Form;
}

namespace glazolad::ui {

// Disables opener, centres window over it, and shows window transient for
// it, in front with the focus. Whoever closes window enables opener again.
void openOver(toolkit::model::Form& window, toolkit::model::Form& opener);

} // namespace glazolad::ui
