#include "ui/help_form.h"

#include "core/printer_functions.h"
#include "toolkit/layout/layout.h"
#include "toolkit/model/toolkit.h"
#include "ui/help_text.h"
#include "ui/main_form.h"
#include "ui/program.h"

namespace glazolad::ui {

using toolkit::layout::Align;
using toolkit::layout::Entry;
using toolkit::model::CommandButton;
using toolkit::model::Font;
using toolkit::model::FontHint;
using toolkit::model::TextBox;

namespace {

const char* const kCaption = "Справка, крайне рекомендуется для ознакомления и печати";

// The help is shown in the font it is printed in.
const Font kHelpFont{kPrintFontFamily, FontHint::Serif, kPrintFontPoints};

// The text box's size in the font's own units, so that the window keeps its
// proportions at any font size and screen scale.
constexpr int kTextColumns = 82;
constexpr int kTextRows = 26;

} // namespace

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

HelpForm::HelpForm(Program& program) : Form(program.toolkit, "Help_form"), m_program(program) {
    setCaption(kCaption);
    setFormStyle({});

    // Made in the keyboard's order: the text only reads, Tab goes on to the
    // button.
    Textbox_help = &create<TextBox>("Textbox_help");
    Command_print_help = &create<CommandButton>("Command_print_help");
    addControls({Textbox_help, Command_print_help});

    // The text goes in when the window is first shown (see fillText): a help
    // window that is never opened holds no copy of it.
    Textbox_help->setMultiLine(true);
    Textbox_help->setReadOnly(true);
    Textbox_help->setFont(kHelpFont);
    Textbox_help->setAccessibleName(kCaption);
    Command_print_help->setCaption("Печать справки");

    setLayout({
        Entry(Textbox_help, 0, 0, 1, 1, Align::Fill).withColumns(kTextColumns).withLines(kTextRows),
        {Command_print_help, 1, 0, 1, 1, Align::Right},
    });

    Showing.connect([this] { fillText(); });
    Command_print_help->Click.connect([this] { Command_print_help_Click(); });
}

void HelpForm::fillText() {
    if (m_filled) {
        return;
    }
    m_filled = true;
    // One paragraph a line: the lines come back joined by "\n", which the
    // printing splits at.
    std::string text;
    for (const std::string& line : helpLines()) {
        if (&line != &helpLines().front()) {
            text += '\n';
        }
        text += line;
    }
    Textbox_help->setText(std::move(text));
}

void HelpForm::Command_print_help_Click() {
    fillText();
    // Print_To_Paper reports its own failures; a cancelled dialog prints
    // nothing and says nothing. Its dialog is modal: no window takes input
    // meanwhile.
    const std::vector<std::string> lines = linesOf(Textbox_help->text());
    toolkit().runModal([&] { m_program.services.printer.Print_To_Paper(lines); });
}

void HelpForm::Form_Unload() {
    // Hidden at the program's end: the main window is going away itself.
    if (!visible()) {
        return;
    }
    if (MainForm* main = m_program.Main_form.existing()) {
        main->setEnabled(true);
        main->activate(); // does nothing while the main window is hidden
    }
}

} // namespace glazolad::ui
