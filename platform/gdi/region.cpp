// Regions as lists of disjoint rectangles, and the region functions.
#include <algorithm>

#include "platform/gdi/gdi_objects.h"

namespace gdi {

// Writes out even when it returns false; the values are then crossed or zero-width edges and must
// not be used as an area.
bool Intersect(const RECT& a, const RECT& b, RECT& out) {
    out.left = std::max(a.left, b.left);
    out.top = std::max(a.top, b.top);
    out.right = std::min(a.right, b.right);
    out.bottom = std::min(a.bottom, b.bottom);
    return out.left < out.right && out.top < out.bottom;
}

// Tests every pair. If the rectangles within each list are disjoint, so are the results, because
// each lies in one rectangle of a and one of b.
std::vector<RECT> IntersectLists(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    std::vector<RECT> out;
    for (const RECT& x : a) {
        for (const RECT& y : b) {
            RECT r;
            if (Intersect(x, y, r)) {
                out.push_back(r);
            }
        }
    }
    return out;
}

// Each rectangle minus `cut` leaves up to four pieces: above, below, left
// and right of the overlap.
std::vector<RECT> SubtractRect(const std::vector<RECT>& from, const RECT& cut) {
    std::vector<RECT> out;
    for (const RECT& r : from) {
        RECT o;
        if (!Intersect(r, cut, o)) {
            out.push_back(r);
            continue;
        }
        // The pieces above and below take the full width, those at the sides only the height of
        // the overlap, so they do not overlap each other. Cutting 3,4,6,8 from 0,0,10,10 leaves
        // 0,0,10,4 and 0,8,10,10, then 0,4,3,8 and 6,4,10,8.
        if (r.top < o.top) {
            out.push_back(RECT{r.left, r.top, r.right, o.top});
        }
        if (o.bottom < r.bottom) {
            out.push_back(RECT{r.left, o.bottom, r.right, r.bottom});
        }
        if (r.left < o.left) {
            out.push_back(RECT{r.left, o.top, o.left, o.bottom});
        }
        if (o.right < r.right) {
            out.push_back(RECT{o.right, o.top, r.right, o.bottom});
        }
    }
    return out;
}

// Keeps a whole and adds only the parts of b outside it, which keeps the list disjoint.
// Neighbouring rectangles are not merged.
std::vector<RECT> UnionLists(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    std::vector<RECT> out = a;
    std::vector<RECT> rest = b;
    for (const RECT& r : a) {
        rest = SubtractRect(rest, r);
    }
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

RECT BoundsOf(const std::vector<RECT>& rects) {
    if (rects.empty()) {
        return RECT{0, 0, 0, 0};
    }
    // Starts from the first rectangle, as starting from zeros would pull the bounds to 0,0.
    RECT b = rects.front();
    for (const RECT& r : rects) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

// Goes by the number of list entries, so the lists must not hold empty rectangles.
int Complexity(const std::vector<RECT>& rects) {
    if (rects.empty()) {
        return NULLREGION;
    }
    return rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The list is taken by value and serves as the working copy: each cut is applied to what the cuts
// before it left.
std::vector<RECT> SubtractLists(std::vector<RECT> from, const std::vector<RECT>& cut) {
    for (const RECT& r : cut) {
        from = SubtractRect(from, r);
    }
    return from;
}

bool Contains(const std::vector<RECT>& rects, int x, int y) {
    for (const RECT& c : rects) {
        if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) {
            return true;
        }
    }
    return false;
}

namespace {

// Accepts the corners in either order. A rectangle without width or height gives an empty list,
// not an empty rectangle, so that Complexity reports NULLREGION for it.
std::vector<RECT> RectList(int left, int top, int right, int bottom) {
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
    if (left == right || top == bottom) {
        return {};
    }
    return {RECT{static_cast<INT16>(left), static_cast<INT16>(top), static_cast<INT16>(right),
                 static_cast<INT16>(bottom)}};
}

// The sum is the true area only because the rectangles are disjoint. The width is widened before
// multiplying, since 65535 * 65535 does not fit in 32 signed bits.
long long Area(const std::vector<RECT>& rects) {
    long long a = 0;
    for (const RECT& r : rects) {
        a += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
    }
    return a;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

// An empty rectangle still makes a region object with a handle; 0 comes back only when NewObject
// fails.
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    Object o;
    o.kind = ObjKind::Region;
    o.region = std::make_unique<RegionObj>();
    o.region->rects = RectList(left, top, right, bottom);
    return NewObject(std::move(o));
}

HRGN CreateRectRgnIndirect(const RECT* r) {
    if (r == nullptr) {
        return 0;
    }
    return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

// Replaces the area of an existing region and keeps its handle. A handle that is not a region is
// ignored.
void SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    if (RegionObj* r = FindRegion(region)) {
        r->rects = RectList(left, top, right, bottom);
    }
}

// The destination must already be a region, and its old area is replaced. On ERROR it is left as
// it was.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
    RegionObj* d = FindRegion(dest);
    RegionObj* a = FindRegion(src1);
    // A copy ignores src2. Using a in its place lets the null check below pass.
    RegionObj* b = mode == RGN_COPY ? a : FindRegion(src2);
    if (d == nullptr || a == nullptr || b == nullptr) {
        return ERROR;
    }
    // Collected apart from the operands, because dest may be the same region as src1 or src2.
    std::vector<RECT> out;
    switch (mode) {
        case RGN_AND:
            out = IntersectLists(a->rects, b->rects);
            break;
        case RGN_OR:
            out = UnionLists(a->rects, b->rects);
            break;
        case RGN_DIFF:
            out = SubtractLists(a->rects, b->rects);
            break;
        // The parts of each region outside the other. The two differences cannot overlap, so they
        // can simply be joined.
        case RGN_XOR: {
            std::vector<RECT> ba = SubtractLists(b->rects, a->rects);
            out = SubtractLists(a->rects, b->rects);
            out.insert(out.end(), ba.begin(), ba.end());
            break;
        }
        case RGN_COPY:
            out = a->rects;
            break;
        default:
            return ERROR;
    }
    d->rects = std::move(out);
    return Complexity(d->rects);
}

// Moves each rectangle in place through OffsetRect, so coordinates wrap at 16 bits as they do
// there.
int OffsetRgn(HRGN region, int dx, int dy) {
    RegionObj* r = FindRegion(region);
    if (r == nullptr) {
        return ERROR;
    }
    for (RECT& x : r->rects) {
        OffsetRect(&x, dx, dy);
    }
    return Complexity(r->rects);
}

// An empty region gives 0,0,0,0 and NULLREGION, which differs from the ERROR for a bad handle or a
// null rect.
int GetRgnBox(HRGN region, RECT* rect) {
    RegionObj* r = FindRegion(region);
    if (r == nullptr || rect == nullptr) {
        return ERROR;
    }
    *rect = BoundsOf(r->rects);
    return Complexity(r->rects);
}

BOOL PtInRegion(HRGN region, int x, int y) {
    RegionObj* r = FindRegion(region);
    if (r == nullptr) {
        return FALSE;
    }
    for (const RECT& x0 : r->rects) {
        if (x >= x0.left && x < x0.right && y >= x0.top && y < x0.bottom) {
            return TRUE;
        }
    }
    return FALSE;
}

// Any overlap is enough; the rectangle need not lie wholly inside. Touching edges do not count,
// and the overlap in o is not used.
BOOL RectInRegion(HRGN region, const RECT* rect) {
    RegionObj* r = FindRegion(region);
    if (r == nullptr || rect == nullptr) {
        return FALSE;
    }
    RECT o;
    for (const RECT& x : r->rects) {
        if (Intersect(x, *rect, o)) {
            return TRUE;
        }
    }
    return FALSE;
}

// Compares areas and not lists, so one rectangle equals the same area split into two, and two
// empty regions are equal.
BOOL EqualRgn(HRGN a, HRGN b) {
    RegionObj* ra = FindRegion(a);
    RegionObj* rb = FindRegion(b);
    if (ra == nullptr || rb == nullptr) {
        return FALSE;
    }
    // Equal when neither has area outside the other.
    return Area(SubtractLists(ra->rects, rb->rects)) == 0 &&
           Area(SubtractLists(rb->rects, ra->rects)) == 0;
}
