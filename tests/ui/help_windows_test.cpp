// The help and about windows on fakes: the help text, its printing (to the
// printer fake and, through the real Qt printing, to a PDF), the mail link,
// giving the main window back on close, the layout, and the program's icon.

#include "ui/about_form.h"
#include "ui/choose_city_form.h"
#include "ui/correct_form.h"
#include "ui/help_form.h"
#include "ui/help_text.h"
#include "ui/main_form.h"
#include "ui/settings_form.h"

#include "program_rig.h"
#include "toolkit_model/main_window_table.h"

#include "toolkit/layout/layout.h"
#include "toolkit/qt/printer_functions_qt.h"
#include "toolkit/qt/program_icon.h"
#include "toolkit/qt/qt_native.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace glazolad {
namespace {

using testing::ProgramRig;
using toolkit::model::Color;
using toolkit::model::Font;
using toolkit::model::FontHint;
using toolkit::qt::QtNative;

// A start after the first, from the file the first run wrote at exit: the
// main window comes up enabled, without the help.
ui::MainForm& startOrdinary(ProgramRig& rig) {
    rig.seedIni({});
    ui::MainForm& main = rig.start();
    EXPECT_FALSE(rig.program->Help_form->visible());
    EXPECT_TRUE(rig.messages.shown.empty());
    return main;
}

// The active window once the window system has told the application.
QWidget* activeWindowNow() {
    QCoreApplication::processEvents();
    return QApplication::activeWindow();
}

QStringList wordsOf(const QString& text) {
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// Clicks a control's widget with the mouse, in its middle.
void clickWidget(const toolkit::model::Control& control) {
    QWidget* widget = QtNative::widgetOf(control);
    ASSERT_NE(widget, nullptr) << control.name();
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Closes a window as its close box does; whether the window took the close
// (it is destroyed from the event loop, after this).
bool closeBox(toolkit::model::Form& form) {
    QWidget* window = QtNative::windowOf(form);
    if (!window) {
        return false;
    }
    window->close();
    return form.isUnloaded();
}

QPlainTextEdit& textWidgetOf(const ui::HelpForm& help) {
    auto* text = qobject_cast<QPlainTextEdit*>(QtNative::widgetOf(*help.Textbox_help));
    EXPECT_NE(text, nullptr);
    return *text;
}

// Saves a picture of window for looking at, when GLAZOLAD_SCREENSHOTS names
// a folder.
void saveScreenshot(QWidget& window, const QString& name) {
    const QByteArray folder = qgetenv("GLAZOLAD_SCREENSHOTS");
    if (folder.isEmpty()) {
        return;
    }
    const QString scale = QString::fromUtf8(qgetenv("QT_SCALE_FACTOR"));
    const QString file =
        QDir(QString::fromUtf8(folder))
            .filePath(name + (scale.isEmpty() ? QString() : "_x" + scale) + QStringLiteral(".png"));
    EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
}

// Every caption of window has at least the room its text needs, and no two
// shown controls of one container overlap.
void expectNothingClippedOrOverlapping(QWidget& window) {
    std::vector<QWidget*> shown;
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (!child->isVisibleTo(&window) || child->parentWidget() != &window) {
            continue;
        }
        shown.push_back(child);
        if (qobject_cast<QLabel*>(child) || qobject_cast<QAbstractButton*>(child)) {
            const QSize hint = child->sizeHint();
            EXPECT_GE(child->width(), hint.width()) << child->objectName().toStdString();
            EXPECT_GE(child->height(), hint.height()) << child->objectName().toStdString();
        }
        EXPECT_TRUE(window.rect().contains(child->geometry()))
            << child->objectName().toStdString() << " sticks out of the window";
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << shown[i]->objectName().toStdString() << " overlaps "
                << shown[j]->objectName().toStdString();
        }
    }
}

// ---- The help text --------------------------------------------------------

TEST(HelpText, TwentySixParagraphsInSectionsSeparatedByEmptyLines) {
    const std::vector<std::string>& lines = ui::helpLines();
    ASSERT_EQ(lines.size(), 26u);
    // Line numbers from 1, as a reader counts them.
    auto line = [&](std::size_t n) { return QString::fromStdString(lines[n - 1]); };
    for (std::size_t n : {8u, 16u, 23u, 25u}) {
        EXPECT_TRUE(line(n).isEmpty()) << n;
    }
    for (std::size_t n = 1; n <= lines.size(); ++n) {
        if (n == 8 || n == 16 || n == 23 || n == 25) {
            continue;
        }
        EXPECT_FALSE(line(n).trimmed().isEmpty()) << n;
        // A line end inside a paragraph would print as two lines.
        EXPECT_FALSE(line(n).contains(QLatin1Char('\n')) || line(n).contains(QLatin1Char('\r')))
            << n;
        // Whole UTF-8.
        EXPECT_EQ(line(n).toStdString(), lines[n - 1]) << n;
    }
    EXPECT_TRUE(line(1).startsWith(QString::fromUtf8("Глазолад v.1.1 FINAL")));
    for (std::size_t n = 2; n <= 6; ++n) {
        EXPECT_TRUE(line(n).startsWith(QStringLiteral("- "))) << n;
    }
    EXPECT_EQ(lines[8], "Главное окно программы:");
    EXPECT_EQ(lines[16], "Окно настроек программы:");

    std::size_t characters = 0;
    for (const std::string& l : lines) {
        characters += toolkit::model::characterCount(l) + 2; // and its line end
    }
    EXPECT_GT(characters, 4900u);
    EXPECT_LT(characters, 5500u);
}

TEST(HelpText, NamesTheFiguresAndPlacesTheUserNeeds) {
    std::string all;
    for (const std::string& l : ui::helpLines()) {
        all += l + '\n';
    }
    // The captions the text sends the user to, and the figures it gives.
    for (const char* needed :
         {"«Программа включена»", "ESC + D", "«По умолчанию»", "«Утро», «День», «Вечер» и «Ночь»",
          "«Неизвестно»", "каждые 3 месяца", "ЭЛТ", "на 1 час", "«Системная временная зона»",
          "яркость 100%", "от 70 до 100%", "при входе в систему", "Settings.ini",
          "~/.config/glazolad/Settings.ini", "XDG_CONFIG_HOME", "не системная"}) {
        EXPECT_NE(all.find(needed), std::string::npos) << needed;
    }
    EXPECT_EQ(all.find("Windows"), std::string::npos);
}

// ---- The help window ------------------------------------------------------

TEST(HelpForm, ShowsTheHelpTextReadOnlyInATwelvePointSerifFont) {
    ProgramRig rig;
    ui::HelpForm& help = rig.make().Help_form.get();
    EXPECT_EQ(help.name(), "Help_form");
    EXPECT_EQ(help.caption(), "Справка, крайне рекомендуется для ознакомления и печати");
    EXPECT_FALSE(help.visible()); // created hidden
    EXPECT_TRUE(help.Textbox_help->readOnly());
    EXPECT_TRUE(help.Textbox_help->multiLine());
    EXPECT_EQ(help.Textbox_help->kindName(), "TextBox");
    EXPECT_EQ(help.Command_print_help->caption(), "Печать справки");
    EXPECT_EQ(help.Textbox_help->font(), (Font{"Times New Roman", FontHint::Serif, 12}));
    // The text goes in at the first showing, at the size the window had.
    EXPECT_EQ(help.Textbox_help->text(), "");
    const toolkit::model::Size hidden = help.clientSize();
    help.show();
    EXPECT_EQ(ui::linesOf(help.Textbox_help->text()), ui::helpLines());
    EXPECT_EQ(help.clientSize(), hidden);

    QPlainTextEdit& text = textWidgetOf(help);
    EXPECT_TRUE(text.isReadOnly());
    EXPECT_NEAR(QFontInfo(text.font()).pointSizeF(), 12.0, 0.01);
    EXPECT_EQ(text.font().styleHint(), QFont::Serif);
    // The printout is in the font the window shows.
    EXPECT_EQ(QFontInfo(printFont()).family().toStdString(),
              QFontInfo(text.font()).family().toStdString());
    EXPECT_EQ(printFont().pointSizeF(), 12.0);
    EXPECT_EQ(text.toPlainText().toStdString(), help.Textbox_help->text());

    // The user cannot change the text.
    text.setFocus();
    QTest::keyClicks(&text, QStringLiteral("abc"));
    QTest::keyClick(&text, Qt::Key_Delete);
    EXPECT_EQ(ui::linesOf(help.Textbox_help->text()), ui::helpLines());
    EXPECT_EQ(ui::linesOf(text.toPlainText().toStdString()), ui::helpLines());
    // The text is longer than the box: it scrolls.
    EXPECT_GT(text.verticalScrollBar()->maximum(), 0);
    help.hide();
}

TEST(HelpForm, LinesSplitAtLineFeedsAlone) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {""}},
        {"один", {"один"}},
        {"один\nдва", {"один", "два"}},
        {"один\n\nдва\n", {"один", "", "два", ""}},
        {"\n", {"", ""}},
        // A carriage return is a character of its line, not a line end.
        {"один\r\nдва", {"один\r", "два"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::linesOf(c.text), c.lines) << c.text;
    }
}

TEST(HelpForm, PrintingHandsAllTwentySixLinesToThePrinterEmptyOnesIncluded) {
    ProgramRig rig;
    ui::HelpForm& help = rig.make().Help_form.get();
    help.show();
    clickWidget(*help.Command_print_help);
    ASSERT_EQ(rig.printer.printed.size(), 1u);
    const std::vector<std::string>& printed = rig.printer.printed[0];
    EXPECT_EQ(printed, ui::helpLines());
    EXPECT_EQ(std::count(printed.begin(), printed.end(), std::string()), 4);
    // Printing changes nothing else, and each click is one job.
    EXPECT_TRUE(help.visible());
    help.Command_print_help_Click();
    EXPECT_EQ(rig.printer.printed.size(), 2u);
    EXPECT_TRUE(rig.messages.shown.empty());
    help.hide();

    // A help window never shown prints the whole text too.
    ProgramRig other;
    other.make().Help_form->Command_print_help_Click();
    ASSERT_EQ(other.printer.printed.size(), 1u);
    EXPECT_EQ(other.printer.printed[0], ui::helpLines());
}

// Words of a PDF as pdftotext -bbox finds them, in reading order.
struct PdfWord {
    int page = 0;
    double yMin = 0; // points from the page's top
    QString text;
};

std::vector<PdfWord> readPdfWords(const QString& pdf) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << tool.readAllStandardError().toStdString();
        return {};
    }
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    static const QRegularExpression pattern(
        QStringLiteral(R"re(<page |<word xMin="[\d.]+" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    int page = 0;
    for (auto it = pattern.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        if (match.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        QString text = match.captured(2);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        // A ligature (the "fi" of "config") reads back as its letters.
        words.push_back(
            {page, match.captured(1).toDouble(), text.normalized(QString::NormalizationForm_KC)});
    }
    return words;
}

TEST(HelpForm, PrintingToAPdfThroughQtGivesEveryLineWholeWithTheEmptyLines) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("help.pdf"));

    // The program's own printing service, with the dialog's choice made by
    // the test: print to a PDF file.
    ProgramRig rig;
    QtPrinterFunctions qtPrinter(rig.messages, [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    const ui::Services& fakes = rig.services;
    ui::Services withQt{fakes.display,  fakes.speaker,   fakes.messages,      fakes.clock,
                        fakes.keyboard, fakes.autostart, fakes.shell,         fakes.timeZoneBias,
                        qtPrinter,      fakes.tray,      fakes.executablePath};
    ui::Program program(rig.toolkit, withQt,
                        ui::ProgramValues{"", "", "", "mail@site.example", rig.iniPath()});
    ui::HelpForm& help = program.Help_form.get();
    help.show();
    QTest::mouseClick(QtNative::widgetOf(*help.Command_print_help), Qt::LeftButton);
    help.hide();
    EXPECT_TRUE(rig.messages.shown.empty());

    if (const QByteArray shots = qgetenv("GLAZOLAD_SCREENSHOTS"); !shots.isEmpty()) {
        QFile::copy(pdf, QDir(QString::fromUtf8(shots)).filePath(QStringLiteral("help.pdf")));
    }
    const std::vector<PdfWord> words = readPdfWords(pdf);
    ASSERT_FALSE(words.empty());
    EXPECT_GE(words.back().page, 2); // the text takes more than one page

    // Every character of every line but the blanks, in order, and nothing
    // else (a row may break inside a word of the text, after a "/"); and
    // where each line begins and ends on the page.
    const std::vector<std::string>& lines = ui::helpLines();
    std::vector<int> firstWord(lines.size(), -1);
    std::vector<int> lastWord(lines.size(), -1);
    std::size_t next = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QString expected = wordsOf(QString::fromStdString(lines[i])).join(QString());
        QString printed;
        while (printed.size() < expected.size() && next < words.size()) {
            if (printed.isEmpty()) {
                firstWord[i] = static_cast<int>(next);
            }
            printed += words[next].text;
            lastWord[i] = static_cast<int>(next);
            ++next;
        }
        ASSERT_EQ(printed, expected) << "line " << i + 1;
    }
    EXPECT_EQ(next, words.size());

    // The pitch of printed rows: the most common step down between words.
    std::vector<double> steps;
    for (std::size_t k = 1; k < words.size(); ++k) {
        const double step = words[k].yMin - words[k - 1].yMin;
        if (words[k].page == words[k - 1].page && step > 1.0) {
            steps.push_back(step);
        }
    }
    ASSERT_FALSE(steps.empty());
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    const double pitch = steps[steps.size() / 2];

    // An empty line leaves one empty row between the sections around it;
    // a paragraph follows the one before it on the next row.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty()) {
            continue;
        }
        const bool afterEmpty = lines[i - 1].empty();
        const int before = lastWord[afterEmpty ? i - 2 : i - 1];
        const PdfWord& first = words[firstWord[i]];
        if (words[before].page != first.page) {
            continue; // a new page began between them
        }
        const double rows = (first.yMin - words[before].yMin) / pitch;
        EXPECT_NEAR(rows, afterEmpty ? 2.0 : 1.0, 0.2) << "line " << i + 1;
    }
}

// ---- Giving the main window back --------------------------------------------

TEST(HelpForm, ClosingTheHelpOpenedAtTheFirstStartGivesTheMainWindowTheFocus) {
    ProgramRig rig;
    ui::MainForm& main = rig.start(); // no settings file: the first start
    ASSERT_TRUE(rig.program->Help_form.exists());
    ui::HelpForm& help = rig.program->Help_form.get();
    ASSERT_TRUE(help.visible());
    ASSERT_FALSE(main.enabled());

    EXPECT_TRUE(closeBox(help));
    EXPECT_TRUE(main.enabled());
    EXPECT_TRUE(main.visible());
    EXPECT_EQ(activeWindowNow(), QtNative::windowOf(main));
    // Closing destroys the window; the next use makes a new one, hidden.
    EXPECT_FALSE(rig.program->Help_form.exists());
    EXPECT_FALSE(rig.program->Help_form->visible());
    main.unload();
}

TEST(HelpForm, ReopenedByItsButtonAndClosedAgainTheMainWindowComesBack) {
    ProgramRig rig;
    ui::MainForm& main = startOrdinary(rig);
    ASSERT_TRUE(main.enabled());
    for (int round = 0; round < 2; ++round) {
        clickWidget(*main.Command_help);
        ui::HelpForm& help = rig.program->Help_form.get();
        ASSERT_TRUE(help.visible()) << round;
        EXPECT_FALSE(main.enabled()) << round;
        EXPECT_TRUE(closeBox(help)) << round;
        EXPECT_TRUE(main.enabled()) << round;
        EXPECT_EQ(activeWindowNow(), QtNative::windowOf(main)) << round;
        QApplication::processEvents(); // the closed window is destroyed
    }
    main.unload();
}

TEST(HelpForm, ClosedWhileTheMainWindowIsHiddenEnablesItWithoutShowingIt) {
    ProgramRig rig;
    ui::MainForm& main = startOrdinary(rig);
    main.Command_help_Click();
    main.hide();
    EXPECT_TRUE(closeBox(rig.program->Help_form.get()));
    EXPECT_TRUE(main.enabled());
    EXPECT_FALSE(main.visible());
    main.unload();
}

TEST(HelpAndAboutForms, UnloadedWhileHiddenLeaveTheMainWindowAlone) {
    // As at the program's end, or while another window holds the main
    // window disabled.
    ProgramRig rig;
    ui::MainForm& main = startOrdinary(rig);
    main.setEnabled(false);
    rig.program->Help_form.unload();
    rig.program->About_form.unload();
    EXPECT_FALSE(main.enabled());
    main.setEnabled(true);
    main.unload();
}

// ---- The about window -------------------------------------------------------

TEST(AboutForm, ShowsNameDescriptionAndTheMailAddressTopToBottom) {
    ProgramRig rig;
    ui::AboutForm& about = rig.make().About_form.get();
    EXPECT_EQ(about.name(), "About_form");
    EXPECT_EQ(about.caption(), "О программе");
    EXPECT_FALSE(about.visible());
    EXPECT_EQ(about.Label_name->caption(), "Глазолад v.1.1 FINAL.");
    EXPECT_EQ(about.Label_description->caption(), "Программа автоподстройки параметров монитора.");
    EXPECT_EQ(about.Label_help->caption(), "Прочитайте справку перед использованием.");
    EXPECT_EQ(about.Label_error->caption(), "Об ошибках сообщайте на");
    EXPECT_EQ(about.Label_URL_mail->caption(), "mail@site.example.");
    EXPECT_TRUE(about.Label_URL_mail->link());

    EXPECT_TRUE(about.Label_name->font().bold);
    EXPECT_DOUBLE_EQ(about.Label_name->font().points, 9.6);
    EXPECT_EQ(about.Label_name->foreColor(), (Color{255, 128, 0}));

    about.show();
    QWidget* name = QtNative::widgetOf(*about.Label_name);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->font().bold());
    EXPECT_EQ(name->palette().color(QPalette::WindowText), QColor(255, 128, 0));
    const toolkit::model::Label* order[] = {about.Label_name, about.Label_description,
                                            about.Label_help, about.Label_error,
                                            about.Label_URL_mail};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        const QRect above = QtNative::widgetOf(*order[i - 1])->geometry();
        const QRect below = QtNative::widgetOf(*order[i])->geometry();
        EXPECT_GE(below.y(), above.y() + above.height()) << order[i]->name();
    }
    about.hide();
}

TEST(AboutForm, ClickingTheAddressOpensANewMailMessage) {
    ProgramRig rig;
    ui::MainForm& main = startOrdinary(rig);
    clickWidget(*main.Command_about);
    ui::AboutForm& about = rig.program->About_form.get();
    ASSERT_TRUE(about.visible());
    rig.shell.opened.clear();
    clickWidget(*about.Label_URL_mail);
    ASSERT_EQ(rig.shell.opened.size(), 1u);
    EXPECT_EQ(rig.shell.opened[0], "mailto:mail@site.example");
    // Nothing else changes: the window stays open, no message.
    EXPECT_TRUE(about.visible());
    EXPECT_TRUE(rig.messages.shown.empty()) << rig.messages.shown.front();
    // By keyboard too, and a screen reader names the link after its label.
    QWidget* link = QtNative::widgetOf(*about.Label_URL_mail);
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->focusPolicy() & Qt::TabFocus);
    QtNative::windowOf(about)->activateWindow();
    QCoreApplication::processEvents();
    link->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(link->hasFocus());
    rig.shell.opened.clear();
    QTest::keyClick(link, Qt::Key_Return);
    EXPECT_EQ(rig.shell.opened, std::vector<std::string>{"mailto:mail@site.example"});
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(link);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name).toStdString(), "Об ошибках сообщайте на");

    EXPECT_TRUE(closeBox(about));
    EXPECT_TRUE(main.enabled());
    EXPECT_EQ(activeWindowNow(), QtNative::windowOf(main));
    // Opened again, it is a new window that shows the address again.
    QApplication::processEvents();
    main.Command_about_Click();
    EXPECT_EQ(rig.program->About_form->Label_URL_mail->caption(), "mail@site.example.");
    closeBox(rig.program->About_form.get());
    main.unload();
}

// ---- Layout -----------------------------------------------------------------

TEST(HelpAndAboutForms, NoCaptionClippedNoControlsOverlapping) {
    ProgramRig rig;
    ui::Program& program = rig.make();
    ui::HelpForm& help = program.Help_form.get();
    ui::AboutForm& about = program.About_form.get();
    for (toolkit::model::Form* form :
         {static_cast<toolkit::model::Form*>(&help), static_cast<toolkit::model::Form*>(&about)}) {
        form->moveToCentre();
        form->show();
        QApplication::processEvents();
        SCOPED_TRACE(form->name());
        QWidget* window = QtNative::windowOf(*form);
        ASSERT_NE(window, nullptr);
        expectNothingClippedOrOverlapping(*window);
        // A fixed size: the window keeps its layout's size.
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
        EXPECT_EQ(window->size(), QSize(form->clientSize().width, form->clientSize().height));
        saveScreenshot(*window, QString::fromStdString(form->name()));
    }
    // The print button sits at the bottom right, under the text.
    const QRect text = QtNative::widgetOf(*help.Textbox_help)->geometry();
    const QRect button = QtNative::widgetOf(*help.Command_print_help)->geometry();
    EXPECT_GE(button.y(), text.y() + text.height());
    EXPECT_GT(button.x(), QtNative::windowOf(help)->width() / 2);
    help.hide();
    about.hide();
}

TEST(HelpCorrectCityAndAboutForms, TheirTablesHoldEveryTextAtEveryScale) {
    // The layout's own checks on Qt's measurements: every control at least
    // its measured text, none leaving its container, no siblings overlapping,
    // the table's order kept; at 100, 150 and 200 %.
    ProgramRig rig;
    ui::Program& program = rig.make();
    // Every window as it is once shown (the city list and the help text in).
    const std::initializer_list<toolkit::model::Form*> forms = {
        &program.Help_form.get(), &program.About_form.get(), &program.Correct_form.get(),
        &program.Choose_city_form.get()};
    for (toolkit::model::Form* form : forms) {
        SCOPED_TRACE(form->name());
        form->moveToCentre();
        form->show();
        QApplication::processEvents();
        const toolkit::layout::Table& table = form->layoutTable();
        EXPECT_EQ(toolkit::layout::problems(table), std::vector<std::string>{});
        // Every control of the window has its place.
        EXPECT_EQ(table.size(), form->allControls().size());
        toolkit::model::Native& native = form->toolkit().native();
        for (double scale : {1.0, 1.5, 2.0}) {
            const toolkit::layout::Geometry geometry =
                toolkit::layout::compute(table, native, scale);
            toolkit::model::checkGeometry(table, geometry, native, scale);
        }
        if (QWidget* window = QtNative::windowOf(*form)) {
            saveScreenshot(*window, QString::fromStdString(form->name()));
        }
        form->hide();
    }
}

// ---- The icon ---------------------------------------------------------------

TEST(ProgramIcon, DrawnFromItsPictureAtEverySize) {
    const QIcon icon = toolkit::qt::programIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (int size : toolkit::qt::kProgramIconSizes) {
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
    }
    // Sizes it does not offer are drawn when asked for.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 20, 96, 256}) {
        const QImage image = icon.pixmap(QSize(size, size), 1.0).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        // The rounded square fills the middle; its corners stay transparent.
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255) << size;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size;
    }
    // On a screen at twice the scale, drawn at twice the pixels.
    const QPixmap scaled = icon.pixmap(QSize(32, 32), 2.0);
    EXPECT_EQ(scaled.size(), QSize(64, 64));
    EXPECT_EQ(scaled.devicePixelRatio(), 2.0);
}

TEST(ProgramIcon, AnEyeWithAHalfLightHalfShadeIris) {
    const QImage image = toolkit::qt::programIcon().pixmap(QSize(256, 256), 1.0).toImage();
    auto near = [](QRgb pixel, QColor expected) {
        const QColor c(pixel);
        return std::abs(c.red() - expected.red()) < 8 &&
               std::abs(c.green() - expected.green()) < 8 &&
               std::abs(c.blue() - expected.blue()) < 8;
    };
    EXPECT_TRUE(near(image.pixel(128, 128), QColor(0x11, 0x11, 0x11))); // the pupil
    EXPECT_TRUE(near(image.pixel(90, 140), QColor(0xf5, 0xb7, 0x00)));  // the light half
    EXPECT_TRUE(near(image.pixel(166, 140), QColor(0x3a, 0x3a, 0x3a))); // the shaded half
    EXPECT_TRUE(near(image.pixel(40, 128), QColor(0xff, 0xff, 0xff)));  // the white of the eye
}

} // namespace
} // namespace glazolad
