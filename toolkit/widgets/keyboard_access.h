#pragma once
// The keyboard's way through a window and the names a screen reader says.

#include <QString>

#include <initializer_list>

class QLabel;
class QWidget;

namespace glazolad::toolkit {

// Tab moves the focus through widgets in the order given (Shift+Tab back).
// Only the focus chain changes: a window's list of controls keeps its order.
void setFocusChain(std::initializer_list<QWidget*> widgets);

// A caption as a screen reader should say it: without the colon that ends
// it, the mnemonic marks and surrounding blanks.
QString spokenCaption(const QString& caption);

// Gives widget the accessible name of the caption beside it.
void nameAfter(QWidget& widget, const QString& caption);

// Names widget after label, the label beside it, and makes the label its
// buddy: a screen reader then also hears that the label labels it (which is
// how Qt names a combo box on Linux, whose own name is its text).
void labelledBy(QWidget& widget, QLabel& label);

} // namespace glazolad::toolkit
