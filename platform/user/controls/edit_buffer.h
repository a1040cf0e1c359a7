// The text of an edit control with its selection, independent of any window:
// insertion under a length limit, deletion, caret motion and the line map of
// a multi-line text (lines end with "\r\n", as in Windows edit controls).
#pragma once

#include <string>
#include <string_view>

namespace controls {

class EditBuffer {
  public:
    const std::string& Text() const { return text_; }
    int Length() const { return static_cast<int>(text_.size()); }

    // The selection runs between the anchor and the caret; either may be the
    // larger one. Start() <= End() always.
    int Anchor() const { return anchor_; }
    int Caret() const { return caret_; }
    int Start() const { return anchor_ < caret_ ? anchor_ : caret_; }
    int End() const { return anchor_ < caret_ ? caret_ : anchor_; }
    bool HasSelection() const { return anchor_ != caret_; }

    void SetText(std::string_view text);
    void SetSelection(int anchor, int caret);
    // Moves the caret; with extend the anchor stays (Shift held).
    void MoveCaret(int pos, bool extend);

    int Limit() const { return limit_; }
    void SetLimit(int limit) { limit_ = limit > 0 ? limit : kDefaultLimit; }

    // Replaces the selection with text, cut so the whole stays within the
    // limit. Returns false when nothing of text could be inserted although
    // text was not empty (the limit was reached).
    bool ReplaceSelection(std::string_view text);
    // Deletes the selection, or the character before (backspace) or after
    // the caret. A "\r\n" pair goes as one. Returns false if nothing changed.
    bool DeleteBackward();
    bool DeleteForward();

    // Lines of a multi-line text.
    int LineCount() const;
    int LineIndex(int line) const;   // first character of a line, -1 past the end
    int LineLength(int line) const;  // characters without the line end
    int LineFromChar(int pos) const;
    std::string_view Line(int line) const;

    // Positions next to pos, stepping over a "\r\n" pair as one.
    int Prev(int pos) const;
    int Next(int pos) const;
    // Start and end of the word around pos (for double clicks).
    int WordStart(int pos) const;
    int WordEnd(int pos) const;

    static constexpr int kDefaultLimit = 30000;

  private:
    int Clamp(int pos) const;
    std::string text_;
    int anchor_ = 0;
    int caret_ = 0;
    int limit_ = kDefaultLimit;
};

}  // namespace controls
