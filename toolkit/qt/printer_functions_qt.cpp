#include "toolkit/qt/printer_functions_qt.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>
#include <QWidget>

namespace glazolad {

namespace {

Failure printFailure(int line) {
    return Failure{"Print_To_Paper", kPrinterError, kPrinterErrorDescription, line};
}

// One element of the text as Qt lays it out: a carriage return is dropped (a
// text of CR LF lines split at the line feeds alone still carries them) and a
// line feed breaks the line.
QString paragraphText(const std::string& line) {
    QString text = QString::fromStdString(line);
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

} // namespace

QFont printFont() {
    QFont font(QString::fromUtf8(kPrintFontFamily));
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(kPrintFontPoints);
    return font;
}

std::optional<Failure> printLines(QPrinter& printer, const std::vector<std::string>& lines,
                                  const QFont& font) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        return printFailure(2);
    }
    // Not a full-page printer: the painter's origin is the top left corner of
    // the printable area.
    const QRectF area = printer.pageRect(QPrinter::DevicePixel);
    const qreal width = area.width();
    const qreal height = area.height();
    const qreal emptyLineHeight = QFontMetricsF(font, &printer).lineSpacing();

    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    auto abandon = [&](int line) {
        printer.abort();
        painter.end();
        return printFailure(line);
    };

    // y is the top of the next line on the current page. An empty line that
    // does not fit moves to the next page without starting it: the page is
    // begun when something is drawn on it, so empty lines at the end of the
    // text never cost a blank sheet.
    qreal y = 0;
    int pagesOwed = 0;
    auto reserve = [&](qreal lineHeight) {
        // A line taller than a whole page stays at the top of a page (clipped)
        // rather than pushing out pages for ever.
        if (y > 0 && y + lineHeight > height) {
            ++pagesOwed;
            y = 0;
        }
    };
    auto beginOwedPages = [&] {
        for (; pagesOwed > 0; --pagesOwed) {
            if (!printer.newPage()) {
                return false;
            }
        }
        return true;
    };

    for (const std::string& line : lines) {
        const QString text = paragraphText(line);
        if (text.isEmpty()) {
            reserve(emptyLineHeight);
            y += emptyLineHeight;
            continue;
        }
        QTextLayout layout(text, font, &printer);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
            row.setLeadingIncluded(true);
            row.setLineWidth(width);
            // Each row is placed on the page as it is drawn, since a paragraph
            // may continue on the next page.
            row.setPosition(QPointF(0, 0));
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine row = layout.lineAt(i);
            reserve(row.height());
            if (!beginOwedPages()) {
                return abandon(3);
            }
            row.draw(&painter, QPointF(0, y));
            y += row.height();
        }
    }

    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        return printFailure(4);
    }
    return std::nullopt;
}

bool choosePrinterInDialog(QPrinter& printer) {
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowModality(Qt::ApplicationModal);
    // The text is printed whole: no page ranges, selection or current page.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                      QAbstractPrintDialog::PrintCollateCopies);
    return dialog.exec() == QDialog::Accepted;
}

void QtPrinterFunctions::Print_To_Paper(const std::vector<std::string>& lines) {
    // The job's own printer object: the dialog's choice lives in it and dies
    // with it, so no other program's default printer is ever touched.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Глазолад"));
    printer.setPageMargins(QMarginsF(20.0, 15.0, 15.0, 15.0), QPageLayout::Millimeter);
    if (!m_choose(printer)) {
        return;
    }
    if (auto failure = printLines(printer, lines)) {
        m_messages.report(*failure);
    }
}

} // namespace glazolad
