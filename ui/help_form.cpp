#include "ui/help_form.h"

#include "toolkit/qt/print_font.h"
#include "toolkit/widgets/keyboard_access.h"
#include "ui/help_text.h"

// Every window before the program, which holds each of them.
#include "ui/about_form.h"
#include "ui/choose_city_form.h"
#include "ui/correct_form.h"
#include "ui/main_form.h"
#include "ui/settings_form.h"

#include "ui/program.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace glazolad::ui {

namespace {

const char* const kCaption = "Справка, крайне рекомендуется для ознакомления и печати";

// The text box's size in the font's own units, so that the window keeps its
// proportions at any font size and screen scale.
constexpr int kTextColumns = 82;
constexpr int kTextRows = 26;

} // namespace

MultiLineTextBox::MultiLineTextBox(const QString& name, QWidget* parent)
    : QPlainTextEdit(parent), toolkit::Control(toolkit::ControlKind::TextBox, this, name) {
    setReadOnly(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

std::vector<std::string> linesOf(const QString& text) {
    std::vector<std::string> lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        lines.push_back(line.toStdString());
    }
    return lines;
}

HelpForm::HelpForm(Program& program) : toolkit::Form("Help_form"), m_program(program) {
    setWindowTitle(QString::fromUtf8(kCaption));
    setFormStyle({});

    Textbox_help = new MultiLineTextBox("Textbox_help", this);
    Command_print_help = new toolkit::CommandButton("Command_print_help", this);
    addControls({Textbox_help, Command_print_help});

    // The text goes in when the window is first shown (see fillText): a help
    // window that is never opened holds no document of it.
    Textbox_help->setFont(printFont());
    Command_print_help->setCaption("Печать справки");

    const QFontMetrics metrics(Textbox_help->font());
    Textbox_help->setMinimumSize(metrics.averageCharWidth() * kTextColumns,
                                 metrics.lineSpacing() * kTextRows);

    auto* root = new QVBoxLayout(this);
    root->addWidget(Textbox_help);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command_print_help);
    root->addLayout(buttons);

    // The text only reads: Tab goes on to the button. Named after the window.
    Textbox_help->setTabChangesFocus(true);
    toolkit::setFocusChain({Textbox_help, Command_print_help});
    toolkit::nameAfter(*Textbox_help, windowTitle());

    connect(Command_print_help, &toolkit::CommandButton::Click, this,
            &HelpForm::Command_print_help_Click);
}

void HelpForm::fillText() {
    if (m_filled) {
        return;
    }
    m_filled = true;
    // Qt's plain text holds one block per line: the lines come back joined by
    // "\n", which the printing splits at.
    QStringList text;
    for (const std::string& line : helpLines()) {
        text.push_back(QString::fromStdString(line));
    }
    Textbox_help->setText(text.join(QLatin1Char('\n')));
}

void HelpForm::setVisible(bool visible) {
    if (visible) {
        fillText();
    }
    toolkit::Form::setVisible(visible);
}

void HelpForm::Command_print_help_Click() {
    fillText();
    // Print_To_Paper reports its own failures; a cancelled dialog prints
    // nothing and says nothing.
    m_program.services.printer.Print_To_Paper(linesOf(Textbox_help->text()));
}

void HelpForm::Form_Unload() {
    // Hidden at the program's end: the main window is going away itself.
    if (!isVisible()) {
        return;
    }
    if (MainForm* main = m_program.Main_form.existing()) {
        main->setEnabled(true);
        main->activate(); // does nothing while the main window is hidden
    }
}

} // namespace glazolad::ui
