#include "toolkit/widgets/text_box.h"

#include <QEvent>
#include <QFocusEvent>

#include <algorithm>

namespace glazolad::toolkit {
namespace {

// Events by which the user can change a line edit's text: typing, input
// methods, pasting by keyboard, context menu or middle button, and dropping.
bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

TextBox::TextBox(const QString& name, QWidget* parent)
    : QLineEdit(parent), Control(ControlKind::TextBox, this, name) {
    connect(this, &QLineEdit::textChanged, this, &TextBox::onTextChanged);
}

void TextBox::setText(const QString& text) {
    ++m_codeSet;
    QLineEdit::setText(text);
    --m_codeSet;
}

void TextBox::setTypingLimit(int characters) {
    m_typingLimit = std::max(0, characters);
}

bool TextBox::event(QEvent* event) {
    const bool input = isUserInput(event->type());
    if (input) {
        ++m_userInput;
    }
    const bool handled = QLineEdit::event(event);
    if (input) {
        --m_userInput;
    }
    return handled;
}

void TextBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (focusMovedToAnotherControl(*event)) {
        emit LostFocus();
    }
}

// The typing limit is kept here rather than with QLineEdit's maximum length,
// which would cut texts set from code too. A change the user made that
// lengthens the text beyond the limit (or beyond a longer text set from code)
// keeps only as much of what was inserted as fits, as a paste into a full
// field does.
void TextBox::onTextChanged(const QString& text) {
    const bool typed = m_userInput > 0 && m_codeSet == 0;
    const qsizetype room = std::max<qsizetype>(m_typingLimit, m_shown.size());
    if (typed && m_typingLimit > 0 && text.size() > room) {
        // The edit replaced the middle of the shown text: find what it inserted.
        const qsizetype shorter = std::min(text.size(), m_shown.size());
        qsizetype prefix = 0;
        while (prefix < shorter && text[prefix] == m_shown[prefix]) {
            ++prefix;
        }
        qsizetype suffix = 0;
        while (suffix < shorter - prefix &&
               text[text.size() - 1 - suffix] == m_shown[m_shown.size() - 1 - suffix]) {
            ++suffix;
        }
        const qsizetype fits = room - prefix - suffix;
        // Comes back here with a text within the limit.
        QLineEdit::setText(text.left(prefix) + text.mid(prefix, fits) + text.right(suffix));
        setCursorPosition(static_cast<int>(prefix + fits));
        return;
    }
    if (text == m_shown) {
        return;
    }
    m_shown = text;
    emit Change();
}

} // namespace glazolad::toolkit
