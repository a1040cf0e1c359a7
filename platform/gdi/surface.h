// The pixel store behind every drawing target: the screen and every bitmap.
#pragma once

#include <cstdint>
#include <vector>

// Pixels are 0x00RRGGBB, row-major, top row first. A monochrome bitmap uses
// the same store but holds only 0x000000 (bit 0) and 0xFFFFFF (bit 1).
struct Surface {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Surface() = default;
    Surface(int w, int h, uint32_t fill = 0)
        : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}

    uint32_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
    const uint32_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
    uint32_t at(int x, int y) const { return row(y)[x]; }
};
