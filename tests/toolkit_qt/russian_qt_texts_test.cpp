// Qt's own texts in Russian once the program's translations are installed,
// and nothing else changed: the locale, and with it the regional format,
// stays as it was.

#include "toolkit/qt/russian_qt_texts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace glazolad {
namespace {

QStringList actionTexts(QMenu& menu) {
    QStringList texts;
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator()) {
            // Qt puts the shortcut after a tab in such texts, so "&Копировать\tCtrl+C" gives
            // "&Копировать"; the ampersand of the mnemonic stays.
            texts << action->text().split('\t').first();
        }
    }
    return texts;
}

TEST(RussianQtTexts, QtsOwnWindowsSpeakRussianAndTheLocaleStays) {
    const QLocale before;
    QTranslator* translator = installRussianQtTexts(*qApp);
    ASSERT_NE(translator, nullptr)
        << "Qt's Russian translations (qt6-translations-l10n) are missing";

    // Built after the translator is installed, so that the box finds the Russian texts when it
    // creates its buttons.
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().toStdString(), "Отмена");

    QPrinter printer;
    QPrintDialog dialog(&printer);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Печать");

    QLineEdit field;
    // The caller owns the menu this call returns, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    const QStringList texts = actionTexts(*menu);
    EXPECT_TRUE(texts.contains(QStringLiteral("&Копировать"))) << texts.join(", ").toStdString();

    EXPECT_EQ(QLocale().name(), before.name());
    EXPECT_EQ(QLocale().decimalPoint(), before.decimalPoint());

    // The application object outlives this test, so the translator is taken out again. A new box
    // then has to fall back on Qt's built-in English, which shows that the Russian button text
    // came from this translator.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    QDialogButtonBox english(QDialogButtonBox::Cancel);
    EXPECT_EQ(english.button(QDialogButtonBox::Cancel)->text().toStdString(), "Cancel");
}

} // namespace
} // namespace glazolad
