// Device-independent bitmaps: decoding the Windows 3.x formats into pixels.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace gdi {

struct DIBFormat {
    int width = 0;
    int height = 0;  // rows
    bool topDown = false;
    int bitCount = 0;
    int colors = 0;  // entries of the colour table
    int headerSize = 0;
    bool core = false;  // BITMAPCOREHEADER (12 bytes, 3-byte colour entries)
    size_t stride = 0;  // bytes per row, padded to 32 bits
    DWORD compression = BI_RGB;
    size_t imageSize = 0;  // bytes of run-length encoded bits
};

// Reads and checks the header; false for formats this layer cannot draw.
bool ReadDIBFormat(const BITMAPINFO* info, DIBFormat& format);
// Decodes rows [startScan, startScan + scanLines) (scan 0 is the bottom row
// of a bottom-up DIB) into `out`, which must be format.width x format.height.
// Returns the number of rows decoded.
int DecodeDIBRows(const BITMAPINFO* info, const DIBFormat& format, const void* bits, UINT usage,
                  int startScan, int scanLines, Surface& out);
// The whole image, top row first.
bool DecodeDIB(const BITMAPINFO* info, const void* bits, UINT usage, Surface& out);
// A packed DIB: header, colour table and bits in one block.
bool DecodePackedDIB(const void* packed, UINT usage, Surface& out);
// Offset of the bits in a packed DIB.
size_t PackedDIBBitsOffset(const BITMAPINFO* info, const DIBFormat& format, UINT usage);

// The 16 colours of the VGA palette, as surface pixels; 4-bit device bitmaps
// and palette-relative DIBs index them.
uint32_t VgaColor(int index);

// A pixel stored as blue, green, red bytes (DIB colour tables and 24- and
// 32-bit rows), as a surface pixel.
inline uint32_t BgrPixel(const uint8_t* p) {
    return (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
}

}  // namespace gdi
