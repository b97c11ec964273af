/*
 * Loads Qt's own Russian catalogue and installs it in the application, undoing everything if
 * either step fails.
 */
#include "toolkit/qt/russian_qt_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace glazolad {

QTranslator* installRussianQtTexts(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    // Tries the full locale first, then shorter names: qtbase_ru_RU, then qtbase_ru.
    const bool loaded =
        translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!loaded || !QCoreApplication::installTranslator(translator)) {
        // As app's child, a failed translator would otherwise linger until app is destroyed.
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace glazolad
