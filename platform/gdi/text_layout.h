// Shared pieces of the text functions: the DC's realised font, measuring and
// drawing a run of characters.
#pragma once

#include "platform/gdi/font_face.h"
#include "platform/gdi/gdi_objects.h"

namespace gdi {

FontFace& FaceOf(DCObj& dc, HFONT* used);
TEXTMETRIC MetricsOf(DCObj& dc);

// Width of a run in the DC's font, with its inter-character extra.
int RunWidth(DCObj& dc, const char* text, int count);

struct RunStyle {
    const RECT* clip = nullptr;  // surface coordinates; null: the DC's clip only
    bool opaque = false;         // fill the character cells with the background colour
    int underlineChar = -1;      // index of a character to underline (a & prefix)
    const int* dx = nullptr;     // per-character advances, or null
};

// Draws a run with its cell's top-left at surface (x, y); returns its width.
int DrawRun(DCObj& dc, int x, int y, const char* text, int count, const RunStyle& style);

// Next tab position after x (relative to the tab origin).
int NextTabStop(int x, int tabCount, const int* tabStops, int defaultWidth);

}  // namespace gdi
