#pragma once
// The help text: the program's user manual, in Russian (UTF-8). It is fixed
// when the program is built.

#include <string>
#include <vector>

namespace glazolad::ui {

// The 26 lines of the help text, in order, without line ends. Each line is one
// paragraph; an empty line separates two sections. About 5,200 characters in
// all.
const std::vector<std::string>& helpLines();

} // namespace glazolad::ui
