#pragma once
// The texts of Qt's own windows (the print dialog, the buttons of message
// boxes, the context menu of text fields) in Russian, like the rest of the
// program, whatever the host's language. Only texts change: the regional
// format of numbers and dates is the program's own (core/numbers.h).

class QCoreApplication;
class QTranslator;

namespace glazolad {

// Installs Qt's Russian translations into app, which owns them. Null when
// they are not installed on this system; Qt's texts then stay English.
QTranslator* installRussianQtTexts(QCoreApplication& app);

} // namespace glazolad
