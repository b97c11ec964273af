#pragma once
// Help_form: the program's user manual as a read-only text, which the user can
// print. The main window is disabled while it is open; closing it gives the
// main window back.

#include "toolkit/widgets/buttons.h"
#include "toolkit/widgets/control.h"
#include "toolkit/widgets/form.h"

#include <QPlainTextEdit>

#include <string>
#include <vector>

namespace glazolad::ui {

class Program;

// A text box of several lines with a vertical scroll bar, read-only: the user
// can scroll, select and copy its text but not change it. Its paragraphs wrap
// at the box's width.
class MultiLineTextBox : public QPlainTextEdit, public toolkit::Control {
    Q_OBJECT
public:
    explicit MultiLineTextBox(const QString& name, QWidget* parent = nullptr);

    // The text, its lines joined by "\n" alone (no carriage returns).
    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text); }
};

// The lines of text: split at every "\n", in order, the empty ones included.
std::vector<std::string> linesOf(const QString& text);

class HelpForm : public toolkit::Form {
    Q_OBJECT
public:
    explicit HelpForm(Program& program);

    // The help text, 12-point serif, from the window's first showing on.
    MultiLineTextBox* Textbox_help;
    toolkit::CommandButton* Command_print_help; // "Печать справки", bottom right

    // Prints the lines of the help text on a printer the user chooses.
    void Command_print_help_Click();

    void setVisible(bool visible) override;

protected:
    void Form_Unload() override;

private:
    // Puts the help text into Textbox_help, once.
    void fillText();

    Program& m_program;
    bool m_filled = false;
};

} // namespace glazolad::ui
