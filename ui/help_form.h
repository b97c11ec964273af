#pragma once
// Help_form: the program's user manual as a read-only text, which the user can
// print. The main window is disabled while it is open; closing it gives the
// main window back.

#include "toolkit/model/buttons.h"
#include "toolkit/model/form.h"
#include "toolkit/model/text_box.h"

#include <string>
#include <vector>

namespace glazolad::ui {

class Program;

// The lines of text: split at every "\n", in order, the empty ones included.
std::vector<std::string> linesOf(const std::string& text);

class HelpForm : public toolkit::model::Form {
public:
    explicit HelpForm(Program& program);

    // The help text, 12-point serif, from the window's first showing on.
    // A read-only text box of several lines with a vertical scroll bar, its
    // paragraphs wrapped at its width.
    toolkit::model::TextBox* Textbox_help;
    toolkit::model::CommandButton* Command_print_help; // "Печать справки", bottom right

    // Prints the lines of the help text on a printer the user chooses.
    void Command_print_help_Click();

protected:
    void Form_Unload() override;

private:
    // Puts the help text into Textbox_help, once.
    void fillText();

    Program& m_program;
    bool m_filled = false;
};

} // namespace glazolad::ui
