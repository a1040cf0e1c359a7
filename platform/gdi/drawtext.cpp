// DrawText: lines broken at line breaks (and, with DT_WORDBREAK, at blanks
// to fit the rectangle), tabs expanded, & prefixes underlined, aligned in
// the rectangle; DT_CALCRECT measures instead of drawing.
#include <cstring>
#include <string>

#include "platform/gdi/text_layout.h"

using namespace gdi;

namespace {

// Lays out text in a rectangle and then either measures or draws it. DrawText gathers the settings
// in a Layout, BreakLines cuts the text into Line records, and AddLine gives each one its cleaned
// text, underline position and width. Those widths then serve both the DT_CALCRECT result and the
// horizontal alignment. LineWidth and DrawLine split a line at tabs in the same way and have to
// stay in step, or aligned text would not land where it was measured.
struct Line {
    std::string text;    // prefixes removed
    int underline = -1;  // character of the line to underline
    int width = 0;
};

// Settings shared by the helpers for one DrawText call. `format` is the value left after the tab
// size has been taken out of it, and `lineHeight` contains the external leading only if the caller
// asked for it.
struct Layout {
    DCObj* dc;
    UINT format;
    int tabWidth;
    int lineHeight;
};

// Removes & prefixes ("&&" is a literal &); remembers the underlined one.
std::string StripPrefixes(const std::string& s, bool prefixes, int& underline) {
    underline = -1;
    if (!prefixes) {
        return s;
    }
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size()) {
            ++i;
            if (s[i] != '&') {
                // The index counts characters of the output, so "E&xit" gives "Exit" with
                // underline 1. With several prefixes the last one wins.
                underline = static_cast<int>(out.size());
            }
        } else if (s[i] == '&') {
            // A lone & at the very end has nothing to mark and is dropped.
            continue;
        }
        out += s[i];
    }
    return out;
}

// Width of a line, tabs expanded from its start.
int LineWidth(const Layout& l, const std::string& s) {
    int x = 0;
    size_t start = 0;
    // Running i up to s.size() inclusive treats the end of the string like a delimiter, so the
    // last run is measured too. Without DT_EXPANDTABS a tab remains part of its run.
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i < s.size() && !(s[i] == '\t' && (l.format & DT_EXPANDTABS))) {
            continue;
        }
        x += RunWidth(*l.dc, s.data() + start, static_cast<int>(i - start));
        if (i < s.size()) {
            x = NextTabStop(x, 0, nullptr, l.tabWidth);
        }
        start = i + 1;
    }
    return x;
}

void AddLine(const Layout& l, const std::string& raw, std::vector<Line>& lines) {
    Line line;
    // Prefixes go before the width is taken, so an & that isn't drawn adds nothing to it.
    line.text = StripPrefixes(raw, !(l.format & DT_NOPREFIX), line.underline);
    line.width = LineWidth(l, line.text);
    lines.push_back(std::move(line));
}

// Breaks one paragraph at blanks so each line fits `width`; a word longer
// than the width stands on a line of its own.
void WrapParagraph(const Layout& l, const std::string& para, int width, std::vector<Line>& lines) {
    size_t start = 0;
    while (true) {
        // npos means that no word has been accepted for this line yet. The first word is then
        // taken whatever its width, which guarantees progress.
        size_t lastFit = std::string::npos;
        size_t i = start;
        while (i < para.size()) {
            size_t end = para.find(' ', i);
            if (end == std::string::npos) {
                end = para.size();
            }
            std::string candidate = para.substr(start, end - start);
            int dummy;
            // Measures the whole candidate line again rather than adding up words, because tabs
            // depend on the position in the line. If "aa bb" fits and "aa bb cc" doesn't, lastFit
            // stays at 5 and the next line starts at 6.
            if (LineWidth(l, StripPrefixes(candidate, !(l.format & DT_NOPREFIX), dummy)) > width &&
                lastFit != std::string::npos) {
                break;
            }
            lastFit = end;
            i = end + 1;
        }
        // Either the rest fits, or the paragraph is empty. An empty one still adds a line, which
        // keeps blank lines in the height.
        if (lastFit == std::string::npos || lastFit >= para.size()) {
            AddLine(l, para.substr(start), lines);
            return;
        }
        AddLine(l, para.substr(start, lastFit - start), lines);
        start = lastFit + 1;
        // Further blanks at the break are swallowed, so the next line starts with a word; if only
        // blanks remain, no line is added for them.
        while (start < para.size() && para[start] == ' ') {
            ++start;
        }
        if (start >= para.size()) {
            return;
        }
    }
}

std::vector<Line> BreakLines(const Layout& l, const char* text, int count, const RECT& rect) {
    std::vector<Line> lines;
    std::string all(text, static_cast<size_t>(count));
    if (l.format & DT_SINGLELINE) {
        std::string one;
        // Line breaks are removed without a replacement: "a\r\nb" becomes "ab".
        for (char c : all) {
            if (c != '\r' && c != '\n') {
                one += c;
            }
        }
        AddLine(l, one, lines);
        return lines;
    }
    size_t start = 0;
    // Each line break ends a line; a break at the very end adds no line.
    while (start < all.size() || lines.empty()) {
        size_t end = all.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            end = all.size();
        }
        std::string para = all.substr(start, end - start);
        if (l.format & DT_WORDBREAK) {
            WrapParagraph(l, para, rect.right - rect.left, lines);
        } else {
            AddLine(l, para, lines);
        }
        if (end >= all.size()) {
            break;
        }
        // A CR LF pair counts as one break: in "a\r\nb" end is 1 and the next line starts at 3.
        start = end + ((all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

void DrawLine(const Layout& l, const Line& line, int x, int y, const RECT* clip) {
    DCObj& dc = *l.dc;
    RunStyle style;
    style.clip = clip;
    style.opaque = dc.state.bkMode == OPAQUE;
    int pos = 0;
    size_t start = 0;
    const std::string& s = line.text;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i < s.size() && !(s[i] == '\t' && (l.format & DT_EXPANDTABS))) {
            continue;
        }
        // Converts the underline index from the line to this run. In "a\tb" with underline 2, the
        // run starting at 2 gets 0 and the first run gets -1.
        int u = line.underline - static_cast<int>(start);
        style.underlineChar = u >= 0 && u < static_cast<int>(i - start) ? u : -1;
        pos += DrawRun(dc, x + pos, y, s.data() + start, static_cast<int>(i - start), style);
        if (i < s.size()) {
            pos = NextTabStop(pos, 0, nullptr, l.tabWidth);
        }
        start = i + 1;
    }
}

}  // namespace

int DrawText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format) {
    DCObj* dc = FindDC(hdc);
    if (dc == nullptr || rect == nullptr) {
        return 0;
    }
    if (text == nullptr) {
        // Ensures that strlen below is not called on a null pointer, even when the count is
        // negative.
        count = 0;
    }
    if (count < 0) {
        count = static_cast<int>(std::strlen(text));
    }
    TEXTMETRIC tm = MetricsOf(*dc);
    int tabChars = 8;
    if (format & DT_TABSTOP) {
        // Bits 8 to 15 carry the tab size here instead of flags. They must be cleared afterwards:
        // a size of 4 is 0x400, which would otherwise be taken for DT_CALCRECT.
        tabChars = static_cast<int>((format >> 8) & 0xFF);
        format &= 0xFF;
    }
    Layout l{dc, format, tabChars * tm.tmAveCharWidth,
             tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0)};
    std::vector<Line> lines = BreakLines(l, text ? text : "", count, *rect);
    int height = static_cast<int>(lines.size()) * l.lineHeight;

    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& line : lines) {
            widest = std::max(widest, line.width);
        }
        // Only the right and bottom edges change. With DT_WORDBREAK the incoming width has already
        // determined the breaks.
        rect->right = static_cast<INT16>(rect->left + widest);
        rect->bottom = static_cast<INT16>(rect->top + height);
        return height;
    }

    int y = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) {
            // For a rectangle from 10 to 50 and a line height of 16, the line starts at 10 + (40 -
            // 16) / 2 = 22.
            y = rect->top + (rect->bottom - rect->top - l.lineHeight) / 2;
        } else if (format & DT_BOTTOM) {
            y = rect->bottom - l.lineHeight;
        }
    }
    RECT clip = DevRect(*dc, rect->left, rect->top, rect->right, rect->bottom);
    const RECT* clipPtr = (format & DT_NOCLIP) ? nullptr : &clip;
    for (const Line& line : lines) {
        int x = rect->left;
        if (format & DT_CENTER) {
            // A line wider than the rectangle gives a negative offset and sticks out on both
            // sides: width 140 in 100 starts 20 to the left.
            x = rect->left + (rect->right - rect->left - line.width) / 2;
        } else if (format & DT_RIGHT) {
            x = rect->right - line.width;
        }
        DrawLine(l, line, DevX(*dc, x), DevY(*dc, y), clipPtr);
        y += l.lineHeight;
    }
    return height;
}
