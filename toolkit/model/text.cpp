/*
 * Turns a caption into speakable text in one pass over its mnemonic marks, followed by trimming of
 * blanks and closing colons.
 */
#include "toolkit/model/text.h"

namespace glazolad::toolkit::model {
namespace {

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

void trim(std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && blank(text[end - 1])) {
        --end;
    }
    std::size_t start = 0;
    while (start < end && blank(text[start])) {
        ++start;
    }
    text = text.substr(start, end - start);
}

} // namespace

std::string spokenCaption(std::string_view caption) {
    std::string text;
    text.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // "A&&B&C" gives "A&BC"; a lone mark at the very end is dropped too.
        if (caption[i] == '&') {
            // "&&" is a drawn ampersand; a single one marks the next letter.
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                text += '&';
                ++i;
            }
            continue;
        }
        text += caption[i];
    }
    trim(text);
    // Trimming after each colon uncovers the next one, so "A : :" ends as "A".
    while (!text.empty() && text.back() == ':') {
        text.pop_back();
        trim(text);
    }
    return text;
}

} // namespace glazolad::toolkit::model
