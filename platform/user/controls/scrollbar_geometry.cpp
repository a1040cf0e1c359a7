/*
 * Works out where the arrows, track and thumb of a scroll bar lie, tells which of them a point
 * hits, and draws them. Places are measured as offsets from the bar's top or left edge, so one set
 * of formulas serves both directions. HitTest and PaintScrollBar both take the thumb's place from
 * ThumbOffset, so clicks match the picture, and PosFromThumbOffset goes the other way for
 * dragging. No state is kept between calls; the result depends on the model passed in.
 */
#include "platform/user/controls/scrollbar_geometry.h"

#include <algorithm>

#include "platform/user/controls/draw3d.h"

namespace controls {
namespace {

int Length(const ScrollBarModel& m) {
    return m.vertical ? m.rect.bottom - m.rect.top : m.rect.right - m.rect.left;
}
int Thickness(const ScrollBarModel& m) {
    return m.vertical ? m.rect.right - m.rect.left : m.rect.bottom - m.rect.top;
}
int Along(const ScrollBarModel& m, POINT pt) {
    return m.vertical ? pt.y - m.rect.top : pt.x - m.rect.left;
}

// A rectangle of the bar from offset a to offset b along it.
RECT Segment(const ScrollBarModel& m, int a, int b) {
    RECT r = m.rect;
    if (m.vertical) {
        r.top = static_cast<INT16>(m.rect.top + a);
        r.bottom = static_cast<INT16>(m.rect.top + b);
    } else {
        r.left = static_cast<INT16>(m.rect.left + a);
        r.right = static_cast<INT16>(m.rect.left + b);
    }
    return r;
}

void RaisedBox(HDC hdc, const RECT& r, bool pressed) {
    COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    FillSolid(hdc, r, GetSysColor(COLOR_BTNFACE));
    FrameSolid(hdc, r, frame);
    RECT inner = Inflated(r, -1, -1);
    if (pressed) {
        // A pressed button has only a shadow at its top and left, without the highlight, so it
        // looks sunken.
        HLine(hdc, inner.left, inner.top, inner.right - inner.left, GetSysColor(COLOR_BTNSHADOW));
        VLine(hdc, inner.left, inner.top, inner.bottom - inner.top, GetSysColor(COLOR_BTNSHADOW));
    } else {
        Edge3d(hdc, inner, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW), 1);
    }
}

// A solid triangle pointing up, down, left or right, centred in r.
void Arrow(HDC hdc, const RECT& r, bool vertical, bool forward, COLORREF color, int shift) {
    int cx = (r.left + r.right) / 2 + shift, cy = (r.top + r.bottom) / 2 + shift;
    // A button 16 pixels wide gives (16 - 4) / 3 = 4 rows; tiny buttons still get 2.
    int size = std::max(2, (std::min(r.right - r.left, r.bottom - r.top) - 4) / 3);
    for (int i = 0; i < size; ++i) {
        // For size 4, half runs 0, 1, 2, 3, giving rows 1, 3, 5 and 7 pixels long with the tip
        // first. A forward arrow runs the other way and ends in its tip.
        int half = forward ? size - 1 - i : i;
        int along = i - size / 2;
        if (vertical) {
            HLine(hdc, cx - half, cy + along, 2 * half + 1, color);
        } else {
            VLine(hdc, cx + along, cy - half, 2 * half + 1, color);
        }
    }
}

}  // namespace

int ArrowSize(const ScrollBarModel& m) {
    int len = Length(m);
    int size = Thickness(m);
    // Buttons are square unless the bar is too short for two: 20 long and 16 thick gives two of
    // 10. The thumb has this length too.
    return len < 2 * size ? len / 2 : size;
}

int TrackStart(const ScrollBarModel& m) {
    return ArrowSize(m);
}
int TrackEnd(const ScrollBarModel& m) {
    return Length(m) - ArrowSize(m);
}

bool HasThumb(const ScrollBarModel& m) {
    // The track must be longer than the thumb, or there would be no room to move it.
    return m.enabled && m.max > m.min && TrackEnd(m) - TrackStart(m) > ArrowSize(m);
}

int ThumbOffset(const ScrollBarModel& m, int pos) {
    // room is how far the thumb can travel. A bar 132 long and 16 thick has its track from 16 to
    // 116 and room 84, so position 50 of 0 to 100 gives 16 + 42 = 58. The check below also keeps
    // the division from meeting an empty range.
    int room = TrackEnd(m) - TrackStart(m) - ArrowSize(m);
    if (room <= 0 || m.max <= m.min) {
        return TrackStart(m);
    }
    pos = std::clamp(pos, m.min, m.max);
    return TrackStart(m) +
           static_cast<int>(static_cast<long>(pos - m.min) * room / (m.max - m.min));
}

int PosFromThumbOffset(const ScrollBarModel& m, int offset) {
    int room = TrackEnd(m) - TrackStart(m) - ArrowSize(m);
    if (room <= 0) {
        return m.min;
    }
    int along = std::clamp(offset - TrackStart(m), 0, room);
    // Adding half of room rounds to the nearest position, which makes up for ThumbOffset rounding
    // down. In the bar with room 84, position 24 lies at offset 36; going back, 2000 / 84 alone
    // would give 23, but 2042 / 84 gives 24.
    return m.min + static_cast<int>((static_cast<long>(along) * (m.max - m.min) + room / 2) / room);
}

// Tests from the outside in: arrows, then the page areas, then the thumb as what remains. Each
// part includes its first pixel and excludes its end, so no two overlap. A switched-off arrow
// yields None, which makes ButtonDown ignore the press.
ScrollPart HitTest(const ScrollBarModel& m, POINT pt) {
    if (!PtInRect(&m.rect, pt) || !m.enabled) {
        return ScrollPart::None;
    }
    int at = Along(m, pt);
    if (at < TrackStart(m)) {
        return (m.arrowsOff & ESB_DISABLE_LTUP) ? ScrollPart::None : ScrollPart::LineUp;
    }
    if (at >= TrackEnd(m)) {
        return (m.arrowsOff & ESB_DISABLE_RTDN) ? ScrollPart::None : ScrollPart::LineDown;
    }
    if (!HasThumb(m)) {
        return ScrollPart::None;
    }
    int thumb = ThumbOffset(m, m.pos);
    if (at < thumb) {
        return ScrollPart::PageUp;
    }
    if (at >= thumb + ArrowSize(m)) {
        return ScrollPart::PageDown;
    }
    return ScrollPart::Thumb;
}

WPARAM ScrollCode(ScrollPart part) {
    switch (part) {
        case ScrollPart::LineUp:
            return SB_LINEUP;
        case ScrollPart::PageUp:
            return SB_PAGEUP;
        case ScrollPart::PageDown:
            return SB_PAGEDOWN;
        case ScrollPart::LineDown:
            return SB_LINEDOWN;
        default:
            return SB_ENDSCROLL;
    }
}

void PaintScrollBar(HDC hdc, const ScrollBarModel& m, ScrollPart pressed) {
    int arrow = ArrowSize(m);
    RECT up = Segment(m, 0, arrow);
    RECT down = Segment(m, TrackEnd(m), Length(m));
    RECT track = Segment(m, TrackStart(m), TrackEnd(m));
    COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    FillSolid(hdc, track, GetSysColor(COLOR_SCROLLBAR));
    // The track has a frame line along its sides, shared with the arrows.
    FrameSolid(hdc, Inflated(track, m.vertical ? 0 : 1, m.vertical ? 1 : 0), frame);
    // Drawn after the track's frame, whose end lines fall on the buttons' inner edges, so one line
    // separates them instead of two.
    RaisedBox(hdc, up, pressed == ScrollPart::LineUp);
    RaisedBox(hdc, down, pressed == ScrollPart::LineDown);
    bool upOn = m.enabled && !(m.arrowsOff & ESB_DISABLE_LTUP) && m.max > m.min;
    bool downOn = m.enabled && !(m.arrowsOff & ESB_DISABLE_RTDN) && m.max > m.min;
    COLORREF on = GetSysColor(COLOR_BTNTEXT), off = GetSysColor(COLOR_BTNSHADOW);
    // The pressed test doubles as the shift, 1 or 0, moving the arrow a pixel down and right with
    // its button.
    Arrow(hdc, up, m.vertical, false, upOn ? on : off, pressed == ScrollPart::LineUp);
    Arrow(hdc, down, m.vertical, true, downOn ? on : off, pressed == ScrollPart::LineDown);
    if (pressed == ScrollPart::PageUp || pressed == ScrollPart::PageDown) {
        int thumb = ThumbOffset(m, m.pos);
        RECT page = pressed == ScrollPart::PageUp ? Segment(m, TrackStart(m), thumb)
                                                  : Segment(m, thumb + arrow, TrackEnd(m));
        // Inverts what is already there, so it must follow the filling of the track.
        InvertRect(hdc, &page);
    }
    if (HasThumb(m)) {
        int thumb = ThumbOffset(m, m.pos);
        RaisedBox(hdc, Segment(m, thumb, thumb + arrow), false);
    }
}

}  // namespace controls
