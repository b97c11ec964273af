/*
 * Builds the shared text font, its serif hint guiding Qt's font substitution.
 */
#include "toolkit/qt/print_font.h"

namespace glazolad {

QFont printFont() {
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(12.0);
    return font;
}

} // namespace glazolad
