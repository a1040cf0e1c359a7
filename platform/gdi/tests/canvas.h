// A colour memory DC over a fresh bitmap, for pixel checks.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"

// Pairs a memory DC with its own 24-bit or monochrome bitmap for the length of a test, so drawing
// calls go through dc while checks read and write the pixels directly.
struct Canvas {
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ previous = 0;

    Canvas(int width, int height, bool mono = false) {
        dc = CreateCompatibleDC(0);
        bitmap = CreateBitmap(width, height, 1, mono ? 1 : 24, nullptr);
        previous = SelectObject(dc, bitmap);
    }
    ~Canvas() {
        // Select the bitmap out first, so that deleting it is not held back by the DC.
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Surface& surface() const { return *SurfaceOfBitmap(bitmap); }
    uint32_t at(int x, int y) const { return surface().at(x, y); }
    void fill(uint32_t pixel) const {
        for (uint32_t& p : surface().pixels) {
            p = pixel;
        }
    }
};
