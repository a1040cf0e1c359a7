/*
 * Holds a text as one string and edits it through a selection given by two offsets, the anchor and
 * the caret. The delete methods widen an empty selection over the neighbouring character and then
 * replace the selection with nothing, so partial edits share one routine that also places the
 * caret. Offsets set as selection are first clamped into the text and out of the middle of a line
 * end. Line queries scan the string on each call, so there is no line table to keep in step with
 * edits.
 */
#include "platform/user/controls/edit_buffer.h"

#include <cctype>

namespace controls {

int EditBuffer::Clamp(int pos) const {
    if (pos < 0) {
        return 0;
    }
    if (pos > Length()) {
        return Length();
    }
    // Never stand between the two characters of a line end.
    if (pos > 0 && pos < Length() && text_[pos - 1] == '\r' && text_[pos] == '\n') {
        // In "a\r\nb" position 2 becomes 1, in front of the pair.
        return pos - 1;
    }
    return pos;
}

void EditBuffer::SetText(std::string_view text) {
    text_.assign(text);
    anchor_ = caret_ = 0;
}

void EditBuffer::SetSelection(int anchor, int caret) {
    anchor_ = Clamp(anchor);
    caret_ = Clamp(caret);
}

void EditBuffer::MoveCaret(int pos, bool extend) {
    caret_ = Clamp(pos);
    if (!extend) {
        anchor_ = caret_;
    }
}

bool EditBuffer::ReplaceSelection(std::string_view text) {
    int start = Start();
    int removed = End() - start;
    // Selected characters count as free: with limit 10, length 9 and 3 selected, room is 10 - (9 -
    // 3) = 4.
    int room = limit_ - (Length() - removed);
    // SetText does not apply the limit and SetLimit does not cut the text, so room can be
    // negative; the cast to size_t would turn that into a huge count.
    if (room < 0) {
        room = 0;
    }
    std::string_view fit = text.substr(
        0, static_cast<size_t>(room) < text.size() ? static_cast<size_t>(room) : text.size());
    // Do not split a line end when the limit cuts the text.
    if (fit.size() < text.size() && !fit.empty() && fit.back() == '\r') {
        fit.remove_suffix(1);
    }
    text_.replace(static_cast<size_t>(start), static_cast<size_t>(removed), fit);
    anchor_ = caret_ = start + static_cast<int>(fit.size());
    return text.empty() || !fit.empty();
}

bool EditBuffer::DeleteBackward() {
    if (!HasSelection()) {
        if (caret_ == 0) {
            return false;
        }
        anchor_ = Prev(caret_);
    }
    ReplaceSelection({});
    return true;
}

bool EditBuffer::DeleteForward() {
    if (!HasSelection()) {
        if (caret_ >= Length()) {
            return false;
        }
        anchor_ = Next(caret_);
    }
    ReplaceSelection({});
    return true;
}

int EditBuffer::Prev(int pos) const {
    if (pos <= 0) {
        return 0;
    }
    if (pos >= 2 && text_[pos - 2] == '\r' && text_[pos - 1] == '\n') {
        return pos - 2;
    }
    return pos - 1;
}

int EditBuffer::Next(int pos) const {
    if (pos >= Length()) {
        return Length();
    }
    if (pos + 1 < Length() && text_[pos] == '\r' && text_[pos + 1] == '\n') {
        return pos + 2;
    }
    return pos + 1;
}

int EditBuffer::LineCount() const {
    int lines = 1;
    // Written as i + 1 because size() - 1 would wrap around for an empty text.
    for (size_t i = 0; i + 1 < text_.size(); ++i) {
        if (text_[i] == '\r' && text_[i + 1] == '\n') {
            ++lines;
        }
    }
    return lines;
}

// A text that ends in "\r\n" has an empty last line, whose index equals Length().
int EditBuffer::LineIndex(int line) const {
    if (line < 0) {
        return -1;
    }
    int pos = 0;
    for (int l = 0; l < line; ++l) {
        size_t end = text_.find("\r\n", static_cast<size_t>(pos));
        if (end == std::string::npos) {
            return -1;
        }
        pos = static_cast<int>(end) + 2;
    }
    return pos;
}

int EditBuffer::LineLength(int line) const {
    return static_cast<int>(Line(line).size());
}

std::string_view EditBuffer::Line(int line) const {
    int start = LineIndex(line);
    if (start < 0) {
        return {};
    }
    size_t end = text_.find("\r\n", static_cast<size_t>(start));
    if (end == std::string::npos) {
        end = text_.size();
    }
    return std::string_view(text_).substr(static_cast<size_t>(start),
                                          end - static_cast<size_t>(start));
}

int EditBuffer::LineFromChar(int pos) const {
    pos = Clamp(pos);
    int line = 0;
    for (int i = 0; i + 1 < pos + 1 && i + 1 < Length(); ++i) {
        if (text_[i] == '\r' && text_[i + 1] == '\n' && i + 2 <= pos) {
            ++line;
        }
    }
    return line;
}

static bool IsWordChar(char c) {
    // isalnum is undefined for negative values, which a plain char above 127 may have.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

int EditBuffer::WordStart(int pos) const {
    pos = Clamp(pos);
    while (pos > 0 && IsWordChar(text_[pos - 1])) {
        --pos;
    }
    return pos;
}

int EditBuffer::WordEnd(int pos) const {
    pos = Clamp(pos);
    while (pos < Length() && IsWordChar(text_[pos])) {
        ++pos;
    }
    return pos;
}

}  // namespace controls
