// Regions as lists of disjoint rectangles: enough for window clipping and
// update regions, where the lists stay short.
#include <algorithm>

#include "platform/gdi/rect_list.h"
#include "platform/user/internal.h"

namespace user {

bool Empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

RECT IntersectOf(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (Empty(r)) {
        r = RECT{0, 0, 0, 0};
    }
    return r;
}

Region Subtract(const Region& region, const RECT& cut) {
    return gdi::SubtractRect(region, cut);
}

Region Intersect(const Region& region, const RECT& clip) {
    return gdi::IntersectLists(region, {clip});
}

RECT Bounds(const Region& region) {
    RECT b{0, 0, 0, 0};
    bool first = true;
    for (const RECT& r : region) {
        if (Empty(r)) {
            continue;
        }
        if (first) {
            b = r;
            first = false;
            continue;
        }
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

void AddRect(Region& region, const RECT& r) {
    if (Empty(r)) {
        return;
    }
    Region piece{r};
    for (const RECT& existing : region) {
        piece = Subtract(piece, existing);
        if (piece.empty()) {
            return;
        }
    }
    region.insert(region.end(), piece.begin(), piece.end());
    // Long lists come from many small invalidations; their bounds serve as well.
    if (region.size() > 32) {
        region = Region{Bounds(region)};
    }
}

}  // namespace user
