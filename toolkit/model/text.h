#pragma once
// Texts of the windows as other people than the reader of the screen meet
// them.

#include <string>
#include <string_view>

namespace glazolad::toolkit::model {

// A caption as a screen reader says it: without the colon (or colons) that
// end it, the mnemonic marks ("&&" stays one "&") and the blanks around it.
// "&Яркость: " gives "Яркость".
std::string spokenCaption(std::string_view caption);

} // namespace glazolad::toolkit::model
