// Rectangle helpers. Coordinates are 16-bit; results that do not fit wrap
// as they did on Windows 3.1.
#include <algorithm>

#include "platform/gdi/gdi.h"

namespace {
// Keeps the low 16 bits, so 40000 becomes -25536.
INT16 S(int v) {
    return static_cast<INT16>(v);
}
}  // namespace

void SetRect(RECT* rect, int left, int top, int right, int bottom) {
    if (rect) {
        *rect = RECT{S(left), S(top), S(right), S(bottom)};
    }
}

void SetRectEmpty(RECT* rect) {
    if (rect) {
        *rect = RECT{0, 0, 0, 0};
    }
}

void CopyRect(RECT* dest, const RECT* src) {
    if (dest && src) {
        *dest = *src;
    }
}

// The sums are made in int and wrapped by SetRect: a right edge of 32760 moved by 10 becomes 32770
// and is stored as -32766.
void OffsetRect(RECT* rect, int dx, int dy) {
    if (!rect) {
        return;
    }
    SetRect(rect, rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy);
}

// Negative amounts shrink the rectangle. The edges may cross: 10 to 14 with dx = -3 becomes 13 to
// 11, which IsRectEmpty reports as empty.
void InflateRect(RECT* rect, int dx, int dy) {
    if (!rect) {
        return;
    }
    SetRect(rect, rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy);
}

// A null pointer counts as empty, and so do crossed edges.
BOOL IsRectEmpty(const RECT* rect) {
    return rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b) {
    if (!dest || !a || !b) {
        return FALSE;
    }
    // Built in a local, so dest may be the same rectangle as a or b. Rectangles that only touch,
    // such as 0 to 10 and 10 to 20, give 10 to 10 and count as empty.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(dest);
        return FALSE;
    }
    *dest = r;
    return TRUE;
}

// The smallest rectangle around both. An empty operand is left out, since its coordinates would
// otherwise stretch the result, for example towards 0,0.
BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b) {
    if (!dest || !a || !b) {
        return FALSE;
    }
    if (IsRectEmpty(a)) {
        if (IsRectEmpty(b)) {
            SetRectEmpty(dest);
            return FALSE;
        }
        *dest = *b;
        return TRUE;
    }
    if (IsRectEmpty(b)) {
        *dest = *a;
        return TRUE;
    }
    *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom)};
    return TRUE;
}

// a minus b, when the remainder is still a rectangle; otherwise a itself.
BOOL SubtractRect(RECT* dest, const RECT* a, const RECT* b) {
    if (!dest || !a || !b) {
        return FALSE;
    }
    // Stays equal to a unless b cuts off a whole side. The copy is taken before dest is written,
    // so dest may be a.
    RECT r = *a;
    RECT o;
    if (IntersectRect(&o, a, b)) {
        bool fullWidth = o.left <= a->left && o.right >= a->right;
        bool fullHeight = o.top <= a->top && o.bottom >= a->bottom;
        if (fullWidth && fullHeight) {
            SetRectEmpty(dest);
            return FALSE;
        }
        // Taking 0,0,10,4 from 0,0,10,10 moves the top to 4. A band from 3 to 6 reaches neither
        // top nor bottom, so no branch applies and a is kept.
        if (fullWidth && o.top <= a->top) {
            r.top = o.bottom;
        } else if (fullWidth && o.bottom >= a->bottom) {
            r.bottom = o.top;
        } else if (fullHeight && o.left <= a->left) {
            r.left = o.right;
        } else if (fullHeight && o.right >= a->right) {
            r.right = o.left;
        }
    }
    *dest = r;
    return !IsRectEmpty(dest);
}

// Compares coordinates only, so two empty rectangles at different places are not equal. A null
// pointer gives FALSE.
BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}

// The right and bottom edges are outside, so adjoining rectangles never share a point.
BOOL PtInRect(const RECT* rect, POINT p) {
    return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}
