#include "ui/about_form.h"

#include "toolkit/layout/layout.h"
#include "ui/main_form.h"
#include "ui/program.h"

namespace glazolad::ui {

using toolkit::model::Color;
using toolkit::model::Font;
using toolkit::model::Label;

AboutForm::AboutForm(Program& program) : Form(program.toolkit, "About_form"), m_program(program) {
    setCaption("О программе");
    setFormStyle({});

    Label_name = &create<Label>("Label_name");
    Label_description = &create<Label>("Label_description");
    Label_help = &create<Label>("Label_help");
    Label_error = &create<Label>("Label_error");
    Label_URL_mail = &create<Label>("Label_URL_mail");
    addControls({Label_name, Label_description, Label_help, Label_error, Label_URL_mail});

    Label_name->setCaption("Глазолад v.1.1 FINAL.");
    // The system's font, a little larger and bold.
    Font nameFont = Label_name->font();
    nameFont.points = 9.6;
    nameFont.bold = true;
    Label_name->setFont(nameFont);
    Label_name->setForeColor(Color{255, 128, 0});
    Label_description->setCaption("Программа автоподстройки параметров монитора.");
    Label_help->setCaption("Прочитайте справку перед использованием.");
    Label_error->setCaption("Об ошибках сообщайте на");
    // The address comes with the program's values (Form_Load).
    Label_URL_mail->setLink(true);
    Label_URL_mail->setLabelledBy(Label_error);

    // One column, top to bottom.
    setLayout({
        {Label_name, 0, 0},
        {Label_description, 1, 0},
        {Label_help, 2, 0},
        {Label_error, 3, 0},
        {Label_URL_mail, 4, 0},
    });

    Label_URL_mail->Click.connect([this] { Label_URL_mail_Click(); });
}

void AboutForm::Form_Load() {
    Label_URL_mail->setCaption(m_program.values.URL_mail + ".");
}

void AboutForm::Form_Unload() {
    // Hidden at the program's end: the main window is going away itself.
    if (!visible()) {
        return;
    }
    if (MainForm* main = m_program.Main_form.existing()) {
        main->setEnabled(true);
        main->activate(); // does nothing while the main window is hidden
    }
}

void AboutForm::Label_URL_mail_Click() {
    // Whether a mail program took the address is not known, nor needed.
    m_program.services.shell.open("mailto:" + m_program.values.URL_mail);
}

} // namespace glazolad::ui
