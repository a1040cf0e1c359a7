// Areas as lists of disjoint rectangles: clipping and regions in the drawing
// layer, visible and update regions in the window system.
#pragma once

#include <vector>

#include "platform/base/win16types.h"

namespace gdi {

// The overlap of two rectangles; false when it is empty.
bool Intersect(const RECT& a, const RECT& b, RECT& out);
std::vector<RECT> IntersectLists(const std::vector<RECT>& a, const std::vector<RECT>& b);
// Each rectangle of `from` minus `cut`.
std::vector<RECT> SubtractRect(const std::vector<RECT>& from, const RECT& cut);
std::vector<RECT> UnionLists(const std::vector<RECT>& a, const std::vector<RECT>& b);
RECT BoundsOf(const std::vector<RECT>& rects);
// The area of `from` outside every rectangle of `cut`.
std::vector<RECT> SubtractLists(std::vector<RECT> from, const std::vector<RECT>& cut);
// Whether the point lies in one of the rectangles.
bool Contains(const std::vector<RECT>& rects, int x, int y);

}  // namespace gdi
