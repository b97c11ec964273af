#include "ui/about_form.h"

#include "toolkit/widgets/keyboard_access.h"

// Every window before the program, which holds each of them.
#include "ui/choose_city_form.h"
#include "ui/correct_form.h"
#include "ui/help_form.h"
#include "ui/main_form.h"
#include "ui/settings_form.h"

#include "ui/program.h"

#include <QColor>
#include <QFont>
#include <QVBoxLayout>

namespace glazolad::ui {

AboutForm::AboutForm(Program& program) : toolkit::Form("About_form"), m_program(program) {
    setWindowTitle(QString::fromUtf8("О программе"));
    setFormStyle({});

    Label_name = new toolkit::Label("Label_name", this);
    Label_description = new toolkit::Label("Label_description", this);
    Label_help = new toolkit::Label("Label_help", this);
    Label_error = new toolkit::Label("Label_error", this);
    Label_URL_mail = new toolkit::Label("Label_URL_mail", this);
    addControls({Label_name, Label_description, Label_help, Label_error, Label_URL_mail});

    Label_name->setCaption("Глазолад v.1.1 FINAL.");
    QFont nameFont = font();
    nameFont.setStyleHint(QFont::SansSerif);
    nameFont.setPointSizeF(9.6);
    nameFont.setBold(true);
    Label_name->setFont(nameFont);
    Label_name->setForeColor(QColor(255, 128, 0));
    Label_description->setCaption("Программа автоподстройки параметров монитора.");
    Label_help->setCaption("Прочитайте справку перед использованием.");
    Label_error->setCaption("Об ошибках сообщайте на");
    Label_URL_mail->setForeColor(palette().color(QPalette::Link));
    Label_URL_mail->setActsAsLink(true);
    toolkit::nameAfter(*Label_URL_mail, Label_error->caption());

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(18, 14, 18, 14);
    for (toolkit::Label* label :
         {Label_name, Label_description, Label_help, Label_error, Label_URL_mail}) {
        root->addWidget(label);
    }

    connect(Label_URL_mail, &toolkit::Label::Click, this, &AboutForm::Label_URL_mail_Click);
}

void AboutForm::Form_Load() {
    Label_URL_mail->setCaption(QString::fromStdString(m_program.values.URL_mail + "."));
}

void AboutForm::Form_Unload() {
    // Hidden at the program's end: the main window is going away itself.
    if (!isVisible()) {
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
