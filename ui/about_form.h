#pragma once
// About_form: the program's name and version and the address for error
// reports, which opens a new mail message when clicked. The main window is
// disabled while it is open; closing it gives the main window back.

#include "toolkit/model/form.h"
#include "toolkit/model/label_frame.h"

namespace glazolad::ui {

class Program;

class AboutForm : public toolkit::model::Form {
public:
    explicit AboutForm(Program& program);

    // From top to bottom.
    toolkit::model::Label* Label_name; // "Глазолад v.1.1 FINAL.", bold, orange
    toolkit::model::Label* Label_description;
    toolkit::model::Label* Label_help;
    toolkit::model::Label* Label_error;
    toolkit::model::Label* Label_URL_mail; // URL_mail and ".", a link

    // Opens "mailto:" and URL_mail with the desktop's mail program.
    void Label_URL_mail_Click();

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    Program& m_program;
};

} // namespace glazolad::ui
