// Decoding device-independent bitmaps: BI_RGB with 1, 4, 8, 16, 24 or 32 bits
// per pixel, BI_RLE8 and BI_RLE4, with Windows 3.x and OS/2 1.x headers.
#include "platform/gdi/dib.h"

#include <cstring>

namespace gdi {
namespace {

// Turns a DIB's header, colour table and pixel bytes into a Surface whose pixels are laid out as
// 0x00RRGGBB. ReadDIBFormat must run first: it checks the header and fills the DIBFormat from
// which the other functions take sizes, stride and table length. DecodeDIBRows then builds the
// colour table once and either gives the whole image to DecodeRle or sends each pixel of the
// wanted rows through PixelAt. DecodeDIB allocates the surface around these steps, and
// DecodePackedDIB first works out where the bits start.
constexpr uint32_t kVga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                               0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                               0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

uint32_t Rd16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0] | (p[1] << 8));
}

// The colour table as surface pixels.
std::vector<uint32_t> ColorTable(const BITMAPINFO* info, const DIBFormat& f, UINT usage) {
    std::vector<uint32_t> table(static_cast<size_t>(f.colors), 0);
    const auto* base = reinterpret_cast<const uint8_t*>(info) + f.headerSize;
    for (int i = 0; i < f.colors; ++i) {
        // Here the table holds 16-bit indices instead of colours. They resolve against the fixed
        // 16 colours by their low four bits, so an entry of 18 gives colour 2, 0x008000.
        if (usage == DIB_PAL_COLORS) {
            table[static_cast<size_t>(i)] =
                VgaColor(static_cast<int>(Rd16(base + 2 * static_cast<ptrdiff_t>(i))) & 15);
            continue;
        }
        const uint8_t* e = base + static_cast<size_t>(i) * (f.core ? 3 : 4);
        table[static_cast<size_t>(i)] = BgrPixel(e);
    }
    return table;
}

uint32_t PixelAt(const uint8_t* row, int x, int bpp, const std::vector<uint32_t>& table) {
    // A pixel value past a shortened colour table gives black instead of reading beyond the
    // vector.
    auto index = [&](unsigned i) { return i < table.size() ? table[i] : 0u; };
    switch (bpp) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
            return index((row[x >> 3] >> (7 - (x & 7))) & 1);
        case 4:
            // Even x takes the high nibble and odd x the low one, so x = 3 is the low half of byte
            // 1.
            return index((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15);
        case 8:
            return index(row[x]);
        case 16: {
            uint32_t v = Rd16(row + 2 * static_cast<ptrdiff_t>(x));  // 5-5-5
            uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
            // Copying the top bits into the low ones stretches 0..31 over the full 0..255: 31
            // becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
            return ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
        }
        case 24:
            return BgrPixel(row + 3 * static_cast<ptrdiff_t>(x));
        default:
            return BgrPixel(row + 4 * static_cast<ptrdiff_t>(x));
    }
}

// BI_RLE8 / BI_RLE4: runs and escapes (end of line, end of image, delta,
// absolute runs padded to 16 bits), bottom row first. Nothing outside the
// image or past `imageSize` bytes is touched; pixels never set stay black.
void DecodeRle(const uint8_t* data, const DIBFormat& f, const std::vector<uint32_t>& table,
               Surface& out) {
    bool four = f.compression == BI_RLE4;
    size_t n = f.imageSize, i = 0;
    int x = 0, y = 0;  // y counts from the bottom row
    auto put = [&](unsigned index) {
        // x and y can lie outside the image after a delta or a long absolute run. Such pixels are
        // dropped, but x still advances so the position stays in step with the data.
        if (x < f.width && y < f.height) {
            out.row(f.height - 1 - y)[x] = index < table.size() ? table[index] : 0;
        }
        ++x;
    };
    while (i + 1 < n && y < f.height) {
        unsigned count = data[i], value = data[i + 1];
        i += 2;
        if (count > 0) {
            for (unsigned k = 0; k < count && x < f.width; ++k) {
                put(four ? (k % 2 ? value & 15 : value >> 4) : value);
            }
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of image
            return;
        } else if (value == 2) {  // delta
            if (i + 1 >= n) {
                return;
            }
            // The delta moves right and, since y counts from the bottom, up. Its two bytes are
            // unsigned, so the position never moves back.
            x += data[i];
            y += data[i + 1];
            i += 2;
        } else {  // absolute run of `value` pixels
            // In BI_RLE4 two pixels share a byte, so 5 pixels take 3 bytes.
            size_t bytes = four ? (value + 1) / 2 : value;
            if (i + bytes > n) {
                return;
            }
            for (unsigned k = 0; k < value; ++k) {
                unsigned b = data[i + (four ? k / 2 : k)];
                put(four ? (k % 2 ? b & 15 : b >> 4) : b);
            }
            // Skips the padding byte too: 3 data bytes advance i by 4. If the padding lies past
            // the end, the loop condition stops the decoding.
            i += (bytes + 1) & ~static_cast<size_t>(1);
        }
    }
}

}  // namespace

uint32_t VgaColor(int index) {
    return kVga[index & 15];
}

// Fills `f` from either header layout and returns false for anything the decoders don't handle.
// `f.core` is only ever set, not cleared, so pass a freshly constructed DIBFormat. On failure `f`
// may be partly filled.
bool ReadDIBFormat(const BITMAPINFO* info, DIBFormat& f) {
    if (info == nullptr) {
        return false;
    }
    const auto* h = reinterpret_cast<const uint8_t*>(info);
    DWORD size;
    // The size field comes first in both layouts and decides which one the remaining bytes follow.
    std::memcpy(&size, h, 4);
    long width, height;
    DWORD compression = BI_RGB, used = 0;
    if (size == 12) {
        f.core = true;
        // The 16-bit sizes are sign-extended, so a stored width above 32767 turns negative and is
        // refused below.
        width = static_cast<INT16>(Rd16(h + 4));
        height = static_cast<INT16>(Rd16(h + 6));
        f.bitCount = static_cast<int>(Rd16(h + 10));
    } else if (size >= 40) {
        const BITMAPINFOHEADER& bi = info->bmiHeader;
        width = bi.biWidth;
        height = bi.biHeight;
        f.bitCount = bi.biBitCount;
        compression = bi.biCompression;
        used = bi.biClrUsed;
    } else {
        return false;
    }
    // Run-length encoded bits are read only within their stated size.
    bool rle =
        (compression == BI_RLE8 && f.bitCount == 8) || (compression == BI_RLE4 && f.bitCount == 4);
    // Encoded images must be bottom-up and state their byte count, which is DecodeRle's only bound
    // on the input. A 12-byte header leaves the compression at BI_RGB, so bmiHeader is not read
    // for it.
    if (compression != BI_RGB && !(rle && height > 0 && info->bmiHeader.biSizeImage > 0)) {
        return false;
    }
    f.compression = compression;
    f.imageSize = rle ? info->bmiHeader.biSizeImage : 0;
    if (f.bitCount != 1 && f.bitCount != 4 && f.bitCount != 8 && f.bitCount != 16 &&
        f.bitCount != 24 && f.bitCount != 32) {
        return false;
    }
    f.topDown = height < 0;
    if (height < 0) {
        height = -height;
    }
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) {
        return false;
    }
    f.width = static_cast<int>(width);
    f.height = static_cast<int>(height);
    f.headerSize = static_cast<int>(size);
    // At 4 bits per pixel, 10 used colours give a table of 10, while 0 or 300 give the full 16.
    // Above 8 bits the table is empty.
    int maxColors = f.bitCount <= 8 ? 1 << f.bitCount : 0;
    f.colors =
        used != 0 && used < static_cast<DWORD>(maxColors) ? static_cast<int>(used) : maxColors;
    // Rounds the row up to whole 32-bit words: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32
    // = 8 words, 32 bytes.
    f.stride = (static_cast<size_t>(f.width) * f.bitCount + 31) / 32 * 4;
    return true;
}

size_t PackedDIBBitsOffset(const BITMAPINFO*, const DIBFormat& f, UINT usage) {
    // With 256 colours behind a 40-byte header the bits start at 40 + 1024 = 1064, or at 40 + 512
    // = 552 when the table holds palette indices.
    size_t entry = usage == DIB_PAL_COLORS ? 2 : (f.core ? 3 : 4);
    return static_cast<size_t>(f.headerSize) + static_cast<size_t>(f.colors) * entry;
}

int DecodeDIBRows(const BITMAPINFO* info, const DIBFormat& f, const void* bits, UINT usage,
                  int startScan, int scanLines, Surface& out) {
    if (bits == nullptr || out.width != f.width || out.height != f.height) {
        return 0;
    }
    if (startScan < 0 || scanLines <= 0 || startScan >= f.height) {
        return 0;
    }
    if (scanLines > f.height - startScan) {
        scanLines = f.height - startScan;
    }
    std::vector<uint32_t> table = ColorTable(info, f, usage);
    const auto* data = static_cast<const uint8_t*>(bits);
    if (f.compression != BI_RGB) {
        // A compressed image is decoded whole.
        if (startScan != 0 || scanLines != f.height) {
            return 0;
        }
        DecodeRle(data, f, table, out);
        return f.height;
    }
    for (int k = 0; k < scanLines; ++k) {
        int scan = startScan + k;
        int y = f.topDown ? scan : f.height - 1 - scan;
        // `bits` points at the first requested scan, not at scan 0 of the DIB, so the offset uses
        // k while the target row uses scan.
        const uint8_t* row = data + static_cast<size_t>(k) * f.stride;
        uint32_t* dst = out.row(y);
        for (int x = 0; x < f.width; ++x) {
            dst[x] = PixelAt(row, x, f.bitCount, table);
        }
    }
    return scanLines;
}

bool DecodeDIB(const BITMAPINFO* info, const void* bits, UINT usage, Surface& out) {
    DIBFormat f;
    if (!ReadDIBFormat(info, f)) {
        return false;
    }
    out = Surface(f.width, f.height);
    // An encoded stream that ends early still counts as the full height, so it succeeds with the
    // remaining pixels unset.
    return DecodeDIBRows(info, f, bits, usage, 0, f.height, out) == f.height;
}

bool DecodePackedDIB(const void* packed, UINT usage, Surface& out) {
    const auto* info = static_cast<const BITMAPINFO*>(packed);
    DIBFormat f;
    if (!ReadDIBFormat(info, f)) {
        return false;
    }
    const auto* bits = static_cast<const uint8_t*>(packed) + PackedDIBBitsOffset(info, f, usage);
    return DecodeDIB(info, bits, usage, out);
}

}  // namespace gdi
