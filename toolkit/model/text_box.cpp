/*
 * Keeps the text of both fields and handles edits from code and from the user. Changes from code
 * are drawn; a user's edit is stored without drawing, unless it is refused or cut to the typing
 * limit, when the field is drawn again. The text box raises Change after storing a different text,
 * while the combo box stores its text without an event.
 */
#include "toolkit/model/text_box.h"

#include "toolkit/model/form.h"
#include "toolkit/model/native.h"
#include "toolkit/model/toolkit.h"

#include <algorithm>
#include <string_view>

namespace glazolad::toolkit::model {
namespace {

// The text's characters, each as the bytes that make it.
std::vector<std::string_view> charactersOf(std::string_view text) {
    std::vector<std::string_view> characters;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= text.size(); ++i) {
        // A UTF-8 continuation byte has the form 10xxxxxx, so a character ends where the next byte
        // is not one, or at the end of the text. The views point into the caller's string and last
        // only as long as it is unchanged.
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            characters.push_back(text.substr(start, i - start));
            start = i;
        }
    }
    return characters;
}

std::string joined(const std::vector<std::string_view>& characters, std::size_t from,
                   std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
        text += characters[i];
    }
    return text;
}

} // namespace

TextBox::TextBox(Form& form, std::string name, Frame* container)
    : Control(form, ControlKind::TextBox, std::move(name), container) {}

void TextBox::setText(std::string text) {
    if (text == m_text) {
        return;
    }
    m_text = std::move(text);
    push(Property::Text);
    Change.raise();
}

void TextBox::setTypingLimit(int characters) {
    m_typingLimit = std::max(0, characters);
}

void TextBox::setMultiLine(bool multiLine) {
    if (multiLine != m_multiLine) {
        m_multiLine = multiLine;
        push(Property::Appearance);
        sizeChanged();
    }
}

void TextBox::setReadOnly(bool readOnly) {
    if (readOnly != m_readOnly) {
        m_readOnly = readOnly;
        push(Property::Appearance);
    }
}

// A change the user made that lengthens the text beyond the limit (or beyond
// a longer text set from code) keeps only as much of what was inserted as
// fits, as a paste into a full field does.
bool TextBox::userEdit(std::string text, int caret) {
    if (!takesUserInput() || m_readOnly) {
        drawBack(Property::Text);
        return false;
    }
    m_caret = std::max(0, caret);
    const auto typed = charactersOf(text);
    const auto shown = charactersOf(m_text);
    // A longer text set from code raises the room to its own length: with a limit of 5 and 8
    // characters shown, an edit may leave 8 but not 9.
    const std::size_t room =
        std::max<std::size_t>(static_cast<std::size_t>(m_typingLimit), shown.size());
    if (m_typingLimit > 0 && typed.size() > room) {
        // The edit replaced the middle of the shown text: find what it inserted.
        const std::size_t shorter = std::min(typed.size(), shown.size());
        std::size_t prefix = 0;
        while (prefix < shorter && typed[prefix] == shown[prefix]) {
            ++prefix;
        }
        std::size_t suffix = 0;
        // The suffix may not overlap the prefix. Typing a third "a" into a full "aa" gives prefix
        // 2 and suffix 0; counting the same characters twice would make the unsigned subtraction
        // for fits wrap around.
        while (suffix < shorter - prefix &&
               typed[typed.size() - 1 - suffix] == shown[shown.size() - 1 - suffix]) {
            ++suffix;
        }
        // With a limit of 5, "abcd" edited to "abXYZcd" has prefix 2 and suffix 2, so 1 inserted
        // character fits: the result is "abXcd" with the caret at 3.
        const std::size_t fits = room - prefix - suffix;
        // Both parts are joined before text is overwritten; the views in typed are not valid after
        // that.
        text = joined(typed, 0, prefix + fits) + joined(typed, typed.size() - suffix, typed.size());
        m_caret = static_cast<int>(prefix + fits);
        // Compared before the move empties text. Typing into a full field can give back the old
        // text: no Change then, but the field still needs redrawing because it shows the extra
        // character.
        const bool changed = text != m_text;
        m_text = std::move(text);
        push(Property::Text);
        push(Property::Caret);
        if (changed) {
            Change.raise();
        }
        return true;
    }
    if (text == m_text) {
        return true;
    }
    m_text = std::move(text);
    Change.raise();
    return true;
}

ComboBox::ComboBox(Form& form, std::string name, Frame* container)
    : Control(form, ControlKind::ComboBox, std::move(name), container) {}

void ComboBox::setText(std::string text) {
    if (text == m_text) {
        return;
    }
    m_text = std::move(text);
    push(Property::Text);
}

void ComboBox::addItem(std::string item) {
    m_items.push_back(std::move(item));
    if (Native* n = form().native()) {
        const Toolkit::Drawing drawing(form().toolkit());
        // The item is already stored, so its index is the new size less one.
        n->itemsAppended(*this, m_items.size() - 1);
    }
    sizeChanged();
}

void ComboBox::clear() {
    m_items.clear();
    push(Property::Items);
    // Goes through setText() so that the edit field is redrawn, which is skipped when the text is
    // empty already.
    setText({});
    sizeChanged();
}

bool ComboBox::userEdit(std::string text) {
    if (!takesUserInput()) {
        drawBack(Property::Text);
        return false;
    }
    m_text = std::move(text);
    return true;
}

bool ComboBox::userPick(std::size_t index) {
    if (!takesUserInput() || index >= m_items.size()) {
        // An index beyond the list is treated like refused input: the stored text stays and is
        // drawn again over the pick.
        drawBack(Property::Text);
        return false;
    }
    // The native field shows the item already.
    m_text = m_items[index];
    return true;
}

} // namespace glazolad::toolkit::model
