/*
 * Prints into PDF files and reads them back with pdftotext, so the checks rest on where words land
 * on the page. readPages gives the words, rowsOf gathers them into rows, slotsOf turns rows and
 * gaps into a list of line slots, and differenceFrom compares that list with the lines given.
 * slotsOf needs a Grid, which gridOf measures on a two-line printout and which holds only for that
 * font and page setup. The Print_To_Paper tests put a ready PDF in place of the user's choice, or
 * answer the real dialog from a timer.
 */
#include "toolkit/qt/printer_functions_qt.h"

#include "fakes/fake_display.h"

#include <QApplication>
#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace glazolad {
namespace {

using testing::RecordingMessages;

constexpr double kPointsPerMm = 72.0 / 25.4;
const QMarginsF kMarginsMm(20.0, 15.0, 15.0, 15.0); // left, top, right, bottom

// gridOf and slotsOf work out the printable area from the same kMarginsMm, so margins changed here
// alone would make good printouts fail.
void setUpPdf(QPrinter& printer, const QString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(kMarginsMm, QPageLayout::Millimeter);
}

// Only the size differs from printFont(), so printouts in two sizes can be compared.
QFont fontOf(double points) {
    QFont font = printFont();
    font.setPointSizeF(points);
    return font;
}

// ---- Reading a PDF back with pdftotext ----------------------------------

struct Word {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0; // points from the page's top left corner
    QString text;
};

// Words are kept in the order pdftotext reports them, which need not be the order of reading;
// rowsOf sorts them.
struct Page {
    double width = 0, height = 0; // points
    std::vector<Word> words;
};

// The ampersand comes last: done first, a printed "&lt;" that arrives as "&amp;lt;" would be
// decoded twice and end up as "<".
QString decodeEntities(QString text) {
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

// Every page of pdf with its words, as pdftotext -bbox finds them.
std::vector<Page> readPages(const QString& pdf) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // A tool that is missing, hangs for a minute or fails is reported as a test failure, and the
    // caller goes on with no pages.
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << pdf.toStdString() << ": "
                      << tool.readAllStandardError().toStdString();
        return {};
    }
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    // clang-format off
    static const char* const pattern =
        R"re(<page width="([\d.]+)" height="([\d.]+)">|)re"
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re";
    // clang-format on
    static const QRegularExpression tag(QString::fromLatin1(pattern));
    std::vector<Page> pages;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // The pattern matches either a page tag, filling groups 1 and 2, or a word, filling groups
        // 3 to 7, so an empty group 1 means a word. A word belongs to the page tag read last.
        if (!m.captured(1).isEmpty()) {
            pages.push_back(Page{m.captured(1).toDouble(), m.captured(2).toDouble(), {}});
        } else if (!pages.empty()) {
            pages.back().words.push_back(Word{m.captured(3).toDouble(), m.captured(4).toDouble(),
                                              m.captured(5).toDouble(), m.captured(6).toDouble(),
                                              decodeEntities(m.captured(7))});
        }
    }
    return pages;
}

// Words come back from the PDF without the blanks between them, and a wrapped line loses the blank
// at its break, so texts are compared with all blanks removed.
QString withoutBlanks(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (!c.isSpace()) {
            out.append(c);
        }
    }
    return out;
}

struct Row {
    double top = 0; // yMin of its words, points
    QString text;   // its words run together, without blanks
};

// The printed rows of a page, top to bottom.
std::vector<Row> rowsOf(const Page& page) {
    std::vector<Word> words = page.words;
    // Top to bottom, and left to right among words with the same top, so that a row's text can be
    // joined by simple appending.
    std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
        return a.yMin != b.yMin ? a.yMin < b.yMin : a.xMin < b.xMin;
    });
    std::vector<Row> rows;
    for (const Word& w : words) {
        // Words up to half a point below the row's first word still belong to it: tops of 100.0,
        // 100.3 and 114.0 make two rows.
        if (rows.empty() || w.yMin - rows.back().top > 0.5) {
            rows.push_back(Row{w.yMin, {}});
        }
        rows.back().text += withoutBlanks(w.text);
    }
    return rows;
}

// Where the lines of one font sit on the page: the first line's top, the
// distance between lines and how many lines a page holds.
struct Grid {
    double top = 0;
    double pitch = 0;
    int capacity = 0;
};

std::vector<Page> printToPdf(const QString& path, const std::vector<std::string>& lines,
                             const QFont& font) {
    QPrinter printer(QPrinter::HighResolution);
    setUpPdf(printer, path);
    const auto failure = printLines(printer, lines, font);
    // The text after the check is evaluated only when the check fails, so *failure is read only
    // when there is a failure.
    EXPECT_FALSE(failure.has_value()) << messageText(*failure);
    return readPages(path);
}

// Measured on a two-line printout in font.
Grid gridOf(const QTemporaryDir& dir, const QFont& font) {
    const auto pages =
        printToPdf(dir.filePath(QStringLiteral("grid.pdf")), {"Разметка", "страницы"}, font);
    // One row gives the top and the second gives the distance, so anything but two rows on one
    // page cannot be measured. The empty Grid returned then has a capacity of 0, which tests that
    // assert on it stop at.
    if (pages.size() != 1 || rowsOf(pages[0]).size() != 2) {
        ADD_FAILURE() << "the two-line printout did not come out as two lines on one page";
        return {};
    }
    const auto rows = rowsOf(pages[0]);
    // For A4, about 842 points less 30 mm of margins (85 points) leaves 757. With a pitch of 14
    // that is 54.07, so 54 lines. The small addition keeps a quotient that should be whole from
    // being rounded down to one line less.
    const double usable = pages[0].height - (kMarginsMm.top() + kMarginsMm.bottom()) * kPointsPerMm;
    const double pitch = rows[1].top - rows[0].top;
    return Grid{rows[0].top, pitch, static_cast<int>(std::floor(usable / pitch + 1e-6))};
}

// One printed line slot: a row of text, or nullopt for an empty line.
using Slot = std::optional<QString>;

// The printout as a sequence of line placed, page after page, the empty placed
// read from the gaps between rows. Empty lines after the last row leave no mark
// and are not in it. Adds a failure for a row off the grid or outside the
// printable area.
std::vector<Slot> slotsOf(const std::vector<Page>& pages, const Grid& grid) {
    std::vector<Slot> placed;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const Page& page = pages[p];
        for (const Word& w : page.words) {
            const double left = kMarginsMm.left() * kPointsPerMm;
            const double right = page.width - kMarginsMm.right() * kPointsPerMm;
            const double bottom = page.height - kMarginsMm.bottom() * kPointsPerMm;
            // One point of play is left for rounding. The top edge is not checked here; a row
            // above the grid gets a negative index below and is refused there.
            EXPECT_TRUE(w.xMin >= left - 1.0 && w.xMax <= right + 1.0 && w.yMax <= bottom + 1.0)
                << "outside the printable area on page " << p + 1 << ": " << w.text.toStdString();
        }
        // The first slot of this page that is not yet filled.
        int next = 0;
        for (const Row& row : rowsOf(page)) {
            const double at = (row.top - grid.top) / grid.pitch;
            const int index = static_cast<int>(std::lround(at));
            // A row is refused when it is more than a fifth of a line off the grid, falls on a
            // slot already filled, or lies past the page's last line.
            if (std::abs(at - index) > 0.2 || index < next || index >= grid.capacity) {
                ADD_FAILURE() << "row off the line grid on page " << p + 1 << " at line " << at
                              << ": " << row.text.toStdString();
                // next stays where it was, so the refused row's place is later filled as an empty
                // slot if more follows.
                continue;
            }
            for (; next < index; ++next) {
                placed.emplace_back(std::nullopt);
            }
            placed.emplace_back(row.text);
            next = index + 1;
        }
        // Empty lines at the foot of a page leave no mark, but when another page follows they must
        // have been there, so the page is filled up to its capacity. On the last page their number
        // cannot be known.
        if (p + 1 < pages.size()) {
            for (; next < grid.capacity; ++next) {
                placed.emplace_back(std::nullopt);
            }
        }
    }
    return placed;
}

// Empty when placed are lines as printed: each empty element one empty slot,
// each other element the rows its text wrapped into, in order, nothing left
// over. Empty elements at the very end are not looked for.
std::string differenceFrom(const std::vector<std::string>& lines, const std::vector<Slot>& placed) {
    // s goes through the slots while i goes through the lines; one line may use up several slots.
    std::size_t s = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QString want = withoutBlanks(QString::fromStdString(lines[i]));
        if (want.isEmpty()) {
            // The slots may run out early only if every line from here on is an empty string,
            // since slotsOf cannot see empty lines at the end.
            if (s == placed.size()) {
                const bool onlyEmptyLeft =
                    std::all_of(lines.begin() + static_cast<long>(i), lines.end(),
                                [](const std::string& l) { return l.empty(); });
                return onlyEmptyLeft ? "" : "printout ends at empty line " + std::to_string(i + 1);
            }
            if (placed[s].has_value()) {
                return "line " + std::to_string(i + 1) + " should be empty, printed \"" +
                       placed[s]->toStdString() + "\"";
            }
            ++s;
            continue;
        }
        QString got;
        // Takes rows until they are as long as the line, stopping at an empty slot. A line "абвгд"
        // wrapped as "абв" and "гд" uses two slots. A row that also held text of the next line
        // would make got too long, and the comparison below reports it.
        while (got.size() < want.size() && s < placed.size() && placed[s].has_value()) {
            got += *placed[s++];
        }
        if (got != want) {
            return "line " + std::to_string(i + 1) + " printed as \"" + got.toStdString() +
                   "\", expected \"" + want.toStdString() + "\"";
        }
    }
    // Slots left over are text that was printed twice or never given.
    if (s != placed.size()) {
        return "printed " + std::to_string(placed.size() - s) + " more line(s) than given";
    }
    return "";
}

// ---- Texts ----------------------------------------------------------------

// count distinct words after lead, so that a paragraph wraps over many rows
// and a row out of order is seen.
std::string paragraph(const std::string& lead, int count) {
    // paragraph("А", 2) gives "А слово1 слово2".
    std::string text = lead;
    for (int i = 1; i <= count; ++i) {
        text += " слово" + std::to_string(i);
    }
    return text;
}

// A text shaped like the help: 26 lines, sections parted by empty lines,
// paragraphs much longer than a row and a word longer than a row.
std::vector<std::string> helpLikeText() {
    // 20 characters and 40 times 7 more make a word of 300 without a blank, so it cannot be
    // wrapped between words and has to be broken inside.
    std::string longWord = "https://example.org/";
    for (int i = 0; i < 40; ++i) {
        longWord += "длинное";
    }
    return {
        "Глазолад v.1.1 FINAL — программа для настройки яркости и контрастности монитора.",
        "- программная настройка вместо кнопок монитора;",
        "- автоматическая подстройка по времени суток, освещению и месту;",
        "- ручная настройка ползунками;",
        "- восстановление стандартных значений, если их изменили другие программы;",
        "- работа на ноутбуках без таких настроек.",
        paragraph("Рекомендуется выставить яркость монитора 100%, контрастность 70–100%.", 30),
        "",
        "Главное окно программы:",
        paragraph("Переключатель «Программа включена» разрешает изменения.", 160),
        "Звуковой сигнал предупреждает о контрастности около нуля.",
        paragraph("Сочетание клавиш «ESC + D» и кнопка «По умолчанию»:", 50),
        "Кнопки «Утро», «День», «Вечер», «Ночь» работают только в автоматическом режиме.",
        "Кнопка справки показывает этот текст.",
        "",
        "Окно настроек программы:",
        paragraph("Разделы освещения описывают свет возле монитора.", 120),
        "Адрес страницы: " + longWord,
        paragraph("Часовой пояс лучше ввести вручную.", 40),
        paragraph("Каждое числовое поле проверяется при каждом нажатии клавиши.", 90),
        "Разделы «Утро», «День», «Вечер», «Ночь» рассчитываются по настройкам выше.",
        "",
        paragraph("Настройки сохраняются в файл Settings.ini при выходе.", 25),
        "",
        paragraph("Иногда изменение ползунка незаметно: яркость и контраст связаны.", 60),
        "",
    };
}

// Each line is short enough for one row, so the number of lines is also the number of slots they
// take.
std::vector<std::string> numberedLines(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) {
        lines.push_back("Строка " + std::to_string(i));
    }
    return lines;
}

// ---- printLines -------------------------------------------------------------

TEST(PrintLines, PrintsEveryLineInOrderTheEmptyOnesIncluded) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Grid grid = gridOf(dir, printFont());
    ASSERT_GT(grid.capacity, 0);

    const auto text = helpLikeText();
    ASSERT_EQ(text.size(), 26u);
    const auto pages = printToPdf(dir.filePath(QStringLiteral("help.pdf")), text, printFont());
    // On a single page the test would say nothing about lines carried over a page break.
    EXPECT_GE(pages.size(), 2u);
    EXPECT_EQ(differenceFrom(text, slotsOf(pages, grid)), "");
}

TEST(PrintLines, BreaksPagesWhereALineNoLongerFits) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Grid grid = gridOf(dir, printFont());
    // The cases below are built from the capacity. The one with empty lines first puts its text at
    // line perPage + 6, which is on the second page only if a page holds at least 6 lines.
    ASSERT_GT(grid.capacity, 10);
    const int perPage = grid.capacity;

    // With 50 lines to a page, 55 empty lines fill the first page and five slots of the second,
    // and the text comes sixth there.
    std::vector<std::string> blanksFirst(static_cast<std::size_t>(perPage + 5), "");
    blanksFirst.push_back("После пустых строк");
    std::vector<std::string> blanksLast = {"Текст"};
    // One line of text and, with 50 to a page, 149 empty ones: room for three pages, of which only
    // the first may come out.
    blanksLast.resize(static_cast<std::size_t>(3 * perPage), "");
    const struct {
        const char* what;
        std::vector<std::string> lines;
        std::size_t pages;
    } cases[] = {
        {"a short text", {"Первая", "", "Третья"}, 1},
        {"one page full", numberedLines(perPage), 1},
        {"one line more than a page", numberedLines(perPage + 1), 2},
        {"many lines", numberedLines(2 * perPage + 3), 3},
        // empty lines take their room, and carry the text onto the next page
        {"empty lines before the text", blanksFirst, 2},
        // but never cost a blank sheet at the end
        {"empty lines after the text", blanksLast, 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A file name for each case, so that no case can read the printout of another.
        const auto pages =
            printToPdf(dir.filePath(QStringLiteral("case%1.pdf").arg(++n)), c.lines, printFont());
        EXPECT_EQ(pages.size(), c.pages) << c.what;
        EXPECT_EQ(differenceFrom(c.lines, slotsOf(pages, grid)), "") << c.what;
    }
}

TEST(PrintLines, ALargerFontTakesMorePagesAndLosesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto text = helpLikeText();
    const auto normal = printToPdf(dir.filePath(QStringLiteral("12.pdf")), text, fontOf(12));
    const QFont large = fontOf(24);
    // Measured again in the large font, because its lines are further apart and fewer fit on a
    // page.
    const Grid grid = gridOf(dir, large);
    const auto pages = printToPdf(dir.filePath(QStringLiteral("24.pdf")), text, large);
    EXPECT_GT(pages.size(), normal.size());
    EXPECT_EQ(differenceFrom(text, slotsOf(pages, grid)), "");
}

TEST(PrintLines, LineEndsInsideAnElementBreakTheLine) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Grid grid = gridOf(dir, printFont());
    // A carriage return with a line feed must break the line once, not twice, as an extra empty
    // slot would show. Whether the last return adds an empty line cannot be seen, since nothing
    // printed follows it.
    const std::vector<std::string> lines = {"Первая\r\nвторая", "третья\nчетвёртая", "пятая\r"};
    const auto placed =
        slotsOf(printToPdf(dir.filePath(QStringLiteral("ends.pdf")), lines, printFont()), grid);
    const std::vector<Slot> expected = {QStringLiteral("Первая"), QStringLiteral("вторая"),
                                        QStringLiteral("третья"), QStringLiteral("четвёртая"),
                                        QStringLiteral("пятая")};
    EXPECT_EQ(placed, expected);
}

// A printer that cannot begin another page.
class PrinterWithoutPaper final : public QPrinter {
public:
    PrinterWithoutPaper() : QPrinter(QPrinter::HighResolution) {}
    // The first page needs no call of newPage(), so only a text that runs over one page meets the
    // refusal.
    bool newPage() override { return false; }
};

TEST(PrintLines, APrinterFailureNamesThePrintingAndItsStatement) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        QPrinter printer(QPrinter::HighResolution);
        // The folder does not exist, so the output file cannot be opened and printing fails at its
        // start.
        setUpPdf(printer, QStringLiteral("/nonexistent-folder/glazolad.pdf"));
        // The last value tells the failures apart: 2 when printing cannot begin, 3 below when the
        // next page cannot.
        EXPECT_EQ(printLines(printer, {"Текст"}),
                  (Failure{"Print_To_Paper", kPrinterError, "Ошибка принтера", 2}));
    }
    {
        PrinterWithoutPaper printer;
        setUpPdf(printer, dir.filePath(QStringLiteral("no-paper.pdf")));
        EXPECT_EQ(printLines(printer, numberedLines(30)), std::nullopt) << "one page is enough";
        // The help text takes at least two pages in this font, so here the refused page is needed.
        EXPECT_EQ(printLines(printer, helpLikeText()),
                  (Failure{"Print_To_Paper", kPrinterError, "Ошибка принтера", 3}));
    }
}

// ---- Print_To_Paper ---------------------------------------------------------

// Picks a PDF file at path as the printer, or cancels.
QtPrinterFunctions::ChoosePrinter choosePdf(const QString& path, bool print, int* asked) {
    // The path and the answer are copied, but asked stays a pointer, so the counter must outlive
    // the object that holds this function.
    return [path, print, asked](QPrinter& printer) {
        ++*asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return print;
    };
}

TEST(Print_To_Paper, ACancelPrintsNothingAndSaysNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cancelled.pdf"));
    RecordingMessages messages;
    int asked = 0;
    QtPrinterFunctions printing(messages, choosePdf(path, false, &asked));
    printing.Print_To_Paper(helpLikeText());
    EXPECT_EQ(asked, 1);
    // The chooser sets the file name before it answers no, so anything printed in spite of the
    // cancel would show up here.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(messages.shown.empty());
}

TEST(Print_To_Paper, PrintsTheWholeTextOnTheChosenPrinter) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("chosen.pdf"));
    RecordingMessages messages;
    int asked = 0;
    QtPrinterFunctions printing(messages, choosePdf(path, true, &asked));
    const auto text = helpLikeText();
    printing.Print_To_Paper(text);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(messages.shown.empty());

    // The chooser sets no margins or page size, so no grid is applied; the text of all rows is
    // joined and compared as a whole, which still shows a lost, repeated or misplaced row.
    QString printed;
    for (const Page& page : readPages(path)) {
        for (const Row& row : rowsOf(page)) {
            printed += row.text;
        }
    }
    QString given;
    for (const auto& line : text) {
        given += withoutBlanks(QString::fromStdString(line));
    }
    EXPECT_EQ(printed, given);
}

TEST(Print_To_Paper, AFailureShowsTheStandardMessage) {
    RecordingMessages messages;
    int asked = 0;
    QtPrinterFunctions printing(
        messages, choosePdf(QStringLiteral("/nonexistent-folder/glazolad.pdf"), true, &asked));
    printing.Print_To_Paper({"Текст"});
    // The message is built from the same function name, error text and statement number that
    // printLines gives for a folder that does not exist.
    EXPECT_EQ(messages.shown,
              (std::vector<std::string>{
                  "Ошибка функции Print_To_Paper №482, 'Ошибка принтера', строка 2"}));
}

// ---- the print dialog -------------------------------------------------------

// Closes the modal print dialog from inside its event loop, accepting or
// rejecting it; true in *seen when it was there.
void answerDialog(QObject* scope, bool accept, bool* seen) {
    // Must be armed before the call that opens the dialog, as that call blocks. The pointer is
    // copied because this function has returned by the time the timer fires; seen itself must
    // still exist then.
    QTimer::singleShot(0, scope, [accept, seen] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        *seen = dialog != nullptr && dialog->windowModality() == Qt::ApplicationModal;
        if (dialog != nullptr && accept) {
            dialog->accept();
        } else if (modal != nullptr) {
            // Closing a dialog counts as rejecting it. Any other modal widget is closed too, so
            // that the blocked call can return.
            modal->close();
        }
    });
}

TEST(ChoosePrinterInDialog, AnswersTheUsersChoice) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const bool accept : {false, true}) {
        QPrinter printer(QPrinter::HighResolution);
        const QString path =
            dir.filePath(accept ? QStringLiteral("a.pdf") : QStringLiteral("r.pdf"));
        setUpPdf(printer, path);
        // A new scope in each round, so a timer that never fired cannot answer the next round's
        // dialog.
        QObject scope;
        bool seen = false;
        answerDialog(&scope, accept, &seen);
        EXPECT_EQ(choosePrinterInDialog(printer), accept);
        EXPECT_TRUE(seen) << "no application-modal print dialog";
        if (accept) {
            // Accepting the dialog must keep the file name that was set before it opened.
            EXPECT_EQ(printer.outputFileName(), path);
        }
    }
}

TEST(Print_To_Paper, AsksInThePrintDialogAndACancelThereSaysNothing) {
    RecordingMessages messages;
    // Given no chooser, the object asks through the real print dialog, so the answer has to come
    // from the timer.
    QtPrinterFunctions printing(messages);
    QObject scope;
    bool seen = false;
    answerDialog(&scope, false, &seen);
    printing.Print_To_Paper({"Текст"});
    EXPECT_TRUE(seen);
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
} // namespace glazolad
