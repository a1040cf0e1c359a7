// Segment i of a field or value line starts in column i; an object line's
// identifier spans columns 1 and 2, so its type starts in column 3, as the
// fixed stops were laid out for.
#include "tools/mibview/column_fit.h"

#include <algorithm>
#include <string>

#include "tools/mibview/item_data.h"

namespace {

INT16 g_tabs[kTabStopCount];
int g_lastWidth[kTabStopCount + 1];  // widest last text of a line, by its column

int BaseWidth() {
    return std::max<int>(1, LOWORD(GetDialogBaseUnits()));
}

int Pixels(int column) {
    return g_tabs[std::min(column, kTabStopCount - 1)] * BaseWidth() / 4;
}

std::string LineText(HWND list, int index) {
    LRESULT length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index),
                reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Moves stop `column` and every stop after it right far enough that it
// lies at `x` pixels or beyond; true when it moved.
bool WidenTo(int column, int x) {
    if (column >= kTabStopCount || Pixels(column) >= x) {
        return false;
    }
    int units = ((x - Pixels(column)) * 4 + BaseWidth() - 1) / BaseWidth();
    for (int k = column; k < kTabStopCount; ++k) {
        g_tabs[k] = static_cast<INT16>(std::min(0x7FFF, g_tabs[k] + units));
    }
    return true;
}

// Widens the columns for one line; true when a stop moved.
bool FitLine(HDC hdc, const std::string& text, bool objectLine, int gap) {
    bool moved = false;
    int column = 0;
    for (std::size_t start = 0, segment = 0;; ++segment) {
        std::size_t end = text.find('\t', start);
        std::string_view part(text.data() + start,
                              (end == std::string::npos ? text.size() : end) - start);
        SIZE size{0, 0};
        if (!part.empty()) {
            GetTextExtentPoint(hdc, part.data(), static_cast<int>(part.size()), &size);
        }
        if (end == std::string::npos) {
            int at = std::min(column, kTabStopCount);
            g_lastWidth[at] = std::max(g_lastWidth[at], static_cast<int>(size.cx));
            return moved;
        }
        int next = column + (objectLine && segment == 1 ? 2 : 1);
        if (!part.empty()) {
            moved |= WidenTo(next, Pixels(column) + size.cx + gap);
        }
        column = next;
        start = end + 1;
    }
}

int Extent(int gap) {
    int extent = 0;
    for (int column = 0; column <= kTabStopCount; ++column) {
        if (g_lastWidth[column] > 0) {
            extent = std::max(extent, Pixels(column) + g_lastWidth[column] + gap);
        }
    }
    return extent;
}

}  // namespace

void StartMibColumns(HWND list, const INT16 (&tabs)[kTabStopCount]) {
    std::copy(std::begin(tabs), std::end(tabs), std::begin(g_tabs));
    std::fill(std::begin(g_lastWidth), std::end(g_lastWidth), 0);
    SendMessage(list, LB_SETTABSTOPS, kTabStopCount, reinterpret_cast<LPARAM>(g_tabs));
}

void FitMibColumns(HWND list, int first, int count) {
    HDC hdc = GetDC(list);
    HGDIOBJ old = SelectObject(hdc, static_cast<HGDIOBJ>(SendMessage(list, WM_GETFONT, 0, 0)));
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    const int gap = std::max<int>(2, tm.tmAveCharWidth);
    bool moved = false;
    for (int i = first; i < first + count; ++i) {
        const _MibItemData* record = MibItemDataAt(list, i);
        bool objectLine = record != nullptr && record->ucMIB_FID[0] == 0;
        moved |= FitLine(hdc, LineText(list, i), objectLine, gap);
    }
    SelectObject(hdc, old);
    ReleaseDC(list, hdc);
    if (moved) {
        SendMessage(list, LB_SETTABSTOPS, kTabStopCount, reinterpret_cast<LPARAM>(g_tabs));
    }
    SendMessage(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(Extent(gap)), 0);
}

const INT16 (&MibColumnTabs())[kTabStopCount] {
    return g_tabs;
}
