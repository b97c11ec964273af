#pragma once
// About_form: the program's name and version and the address for error
// reports, which opens a new mail message when clicked. The main window is
// disabled while it is open; closing it gives the main window back.

#include "toolkit/widgets/form.h"
#include "toolkit/widgets/label_frame.h"

namespace glazolad::ui {

class Program;

class AboutForm : public toolkit::Form {
    Q_OBJECT
public:
    explicit AboutForm(Program& program);

    // From top to bottom.
    toolkit::Label* Label_name; // "Глазолад v.1.1 FINAL.", bold, orange
    toolkit::Label* Label_description;
    toolkit::Label* Label_help;
    toolkit::Label* Label_error;
    toolkit::Label* Label_URL_mail; // URL_mail and ".", a link

    // Opens "mailto:" and URL_mail with the desktop's mail program.
    void Label_URL_mail_Click();

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    Program& m_program;
};

} // namespace glazolad::ui
