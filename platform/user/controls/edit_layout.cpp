#include "platform/user/controls/edit_layout.h"

namespace controls {
namespace {

// How many characters of text fit in width; at least one, so that every row
// makes progress even when a single character is wider than the field.
int FitCount(std::string_view text, int width, const MeasureText& measure) {
    int lo = 1, hi = static_cast<int>(text.size());
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (measure(text.substr(0, static_cast<size_t>(mid))) <= width) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return lo;
}

void WrapLine(int start, std::string_view line, int width, const MeasureText& measure,
              std::vector<EditRow>& rows) {
    size_t at = 0;
    while (line.size() - at > 0 && measure(line.substr(at)) > width) {
        std::string_view rest = line.substr(at);
        int fit = FitCount(rest, width, measure);
        // Break after the last blank that fits; a word longer than the row
        // breaks where the row ends. Blanks after the break stay on the row.
        size_t cut = static_cast<size_t>(fit);
        size_t blank = rest.substr(0, cut + 1).find_last_of(' ');
        if (blank != std::string_view::npos && blank > 0) {
            cut = blank + 1;
        }
        while (cut < rest.size() && rest[cut] == ' ') {
            ++cut;
        }
        rows.push_back({start + static_cast<int>(at), static_cast<int>(cut)});
        at += cut;
    }
    rows.push_back({start + static_cast<int>(at), static_cast<int>(line.size() - at)});
}

}  // namespace

std::vector<EditRow> LayoutRows(const EditBuffer& buf, int wrapWidth, const MeasureText& measure) {
    std::vector<EditRow> rows;
    int lines = buf.LineCount();
    for (int line = 0; line < lines; ++line) {
        int start = buf.LineIndex(line);
        std::string_view text = buf.Line(line);
        if (wrapWidth > 0) {
            WrapLine(start, text, wrapWidth, measure, rows);
        } else {
            rows.push_back({start, static_cast<int>(text.size())});
        }
    }
    return rows;
}

int RowOfPos(const std::vector<EditRow>& rows, int pos) {
    int row = 0;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        if (rows[static_cast<size_t>(i)].start <= pos) {
            row = i;
        }
    }
    return row;
}

}  // namespace controls
