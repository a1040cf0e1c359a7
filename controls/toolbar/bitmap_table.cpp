#include "controls/toolbar/bitmap_table.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "controls/toolbar/shared_objects.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

namespace tbctl {
namespace {

// The fixed colours of 16-colour strips and the system colour each becomes.
struct ColourMapping {
    COLORREF from;
    int to;
};
constexpr std::array<ColourMapping, 6> kColourMap = {{
    {RGB(0, 0, 0), COLOR_BTNTEXT},
    {RGB(128, 128, 128), COLOR_BTNSHADOW},
    {RGB(192, 192, 192), COLOR_BTNFACE},
    {RGB(255, 255, 255), COLOR_BTNHIGHLIGHT},
    {RGB(0, 0, 255), COLOR_HIGHLIGHT},
    {RGB(255, 0, 255), COLOR_WINDOW},
}};

// A colour in the byte order of a bitmap colour table (blue, green, red, 0).
DWORD TableColour(COLORREF c) {
    return static_cast<DWORD>(GetBValue(c)) | (static_cast<DWORD>(GetGValue(c)) << 8) |
           (static_cast<DWORD>(GetRValue(c)) << 16);
}

// The table of a toolbar, locked for one piece of work.
class TableRef {
  public:
    explicit TableRef(const TBINSTANCE& inst)
        : block_(inst.hBitmaps),
          table_(block_ != 0 ? reinterpret_cast<TBBITMAP*>(LocalLock(block_)) : nullptr),
          count_(table_ != nullptr ? inst.nBitmaps : 0) {}
    ~TableRef() {
        if (table_ != nullptr) {
            LocalUnlock(block_);
        }
    }
    TableRef(const TableRef&) = delete;
    TableRef& operator=(const TableRef&) = delete;

    TBBITMAP* begin() const { return table_; }
    TBBITMAP* end() const { return table_ + count_; }
    int size() const { return count_; }
    TBBITMAP& operator[](int i) const { return table_[i]; }

  private:
    HLOCAL block_;
    TBBITMAP* table_;
    int count_;
};

// The table with room for one more entry, or false (table unchanged).
bool GrowTable(TBINSTANCE& inst) {
    const UINT size = static_cast<UINT>(sizeof(TBBITMAP) * (inst.nBitmaps + 1));
    HLOCAL block = inst.hBitmaps == 0
                       ? LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, size)
                       : LocalReAlloc(inst.hBitmaps, size, LMEM_MOVEABLE | LMEM_ZEROINIT);
    if (block == 0) {
        return false;
    }
    inst.hBitmaps = block;
    return true;
}

// The pixels of a packed 1-, 4- or 8-bit DIB start after the 40-byte header
// and its full colour table. Anything else, or a resource too short for its
// header's image, is refused rather than read past its end.
const BYTE* PixelsOf(const BITMAPINFOHEADER& h, DWORD resourceSize) {
    if (h.biSize != sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight <= 0 ||
        h.biWidth > 0x7FFF || h.biHeight > 0x7FFF || h.biCompression != BI_RGB ||
        (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8)) {
        return nullptr;
    }
    const DWORD offset = 40 + (DWORD{1} << h.biBitCount) * 4;
    const DWORD stride = (static_cast<DWORD>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
    if (static_cast<unsigned long long>(offset) +
            static_cast<unsigned long long>(stride) * static_cast<DWORD>(h.biHeight) >
        resourceSize) {
        return nullptr;
    }
    return reinterpret_cast<const BYTE*>(&h) + offset;
}

// The header and colour table of a strip, with the fixed colours replaced.
struct MappedInfo {
    BITMAPINFOHEADER header;
    DWORD colours[256];
};

void MapColours(MappedInfo& info, const BITMAPINFOHEADER& source) {
    const int entries = 1 << info.header.biBitCount;
    std::memcpy(info.colours, &source + 1, sizeof(DWORD) * entries);
    std::array<DWORD, kColourMap.size()> to{};
    for (size_t i = 0; i < kColourMap.size(); ++i) {
        to[i] = TableColour(GetSysColor(kColourMap[i].to));
    }
    for (int e = 0; e < std::min(entries, 16); ++e) {
        for (size_t i = 0; i < kColourMap.size(); ++i) {
            if (info.colours[e] == TableColour(kColourMap[i].from)) {
                info.colours[e] = to[i];
                break;
            }
        }
    }
}

HBITMAP BitmapFromDib(const MappedInfo& info, const BYTE* pixels) {
    const int width = static_cast<int>(info.header.biWidth);
    const int height = static_cast<int>(info.header.biHeight);
    HDC screen = GetDC(0);
    HBITMAP bitmap = CreateDiscardableBitmap(screen, width, height);
    HDC temp = bitmap != 0 ? CreateCompatibleDC(screen) : 0;
    if (temp != 0) {
        HGDIOBJ old = SelectObject(temp, bitmap);
        StretchDIBits(temp, 0, 0, width, height, 0, 0, width, height, pixels,
                      reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
        SelectObject(temp, old);
        DeleteDC(temp);
    } else if (bitmap != 0) {
        DeleteObject(bitmap);
        bitmap = 0;
    }
    ReleaseDC(0, screen);
    return bitmap;
}

}  // namespace

LRESULT AddBitmap(HWND hwnd, int nGlyphs, HINSTANCE module, WORD id) {
    InstanceRef inst(hwnd);
    if (!inst) {
        return -1;
    }
    int first = 0;
    {
        TableRef table(*inst);
        for (int k = 0; k < table.size(); ++k) {
            TBBITMAP& entry = table[k];
            if (entry.hModule == module && entry.wID == id) {
                if (entry.nGlyphs >= nGlyphs) {
                    return first;
                }
                if (k == table.size() - 1) {
                    entry.nGlyphs = static_cast<INT16>(nGlyphs);
                    return first;
                }
            }
            first += entry.nGlyphs;
        }
    }
    if (!GrowTable(*inst)) {
        return -1;
    }
    ++inst->nBitmaps;
    TableRef table(*inst);
    table[table.size() - 1] = TBBITMAP{static_cast<INT16>(nGlyphs), module, id, 0};
    return first;
}

void DropMappedStrips(TBINSTANCE& inst) {
    TableRef table(inst);
    for (TBBITMAP& entry : table) {
        if (entry.hModule != 0 && entry.hbmCached != 0) {
            DeleteObject(entry.hbmCached);
            entry.hbmCached = 0;
        }
    }
}

void FreeBitmapTable(TBINSTANCE& inst) {
    DropMappedStrips(inst);
    if (inst.hBitmaps != 0) {
        LocalFree(inst.hBitmaps);
    }
    inst.hBitmaps = 0;
    inst.nBitmaps = 0;
}

// Every toolbar compares the module's count of colour changes with the one
// its strips were made after, so a change found while painting one toolbar
// reaches the strips of all of them.
void GETSYSCOLORS(TBINSTANCE& inst) {
    RefreshColours();
    if (inst.wColours != wColourChanges) {
        DropMappedStrips(inst);
        inst.wColours = wColourChanges;
    }
}

HBITMAP CREATEMAPPEDBITMAP(HINSTANCE module, WORD id) {
    HRSRC found = FindResource(module, MAKEINTRESOURCE(id), RT_BITMAP);
    HGLOBAL loaded = found != 0 ? LoadResource(module, found) : 0;
    const auto* header =
        loaded != 0 ? static_cast<const BITMAPINFOHEADER*>(LockResource(loaded)) : nullptr;
    HBITMAP bitmap = 0;
    if (header != nullptr) {
        if (const BYTE* pixels = PixelsOf(*header, SizeofResource(module, found))) {
            // The loaded resource stays as it is: the map is applied to a copy of
            // its colour table, so another load of it still finds the fixed colours.
            MappedInfo info{};
            info.header = *header;
            MapColours(info, *header);
            bitmap = BitmapFromDib(info, pixels);
        }
        UnlockResource(loaded);
    }
    if (loaded != 0) {
        FreeResource(loaded);
    }
    return bitmap;
}

HGDIOBJ SELECTBM(HDC hdc, TBINSTANCE& inst, int glyph) {
    TableRef table(inst);
    int first = 0;
    int k = 0;
    for (; k < table.size() && glyph >= first + table[k].nGlyphs; ++k) {
        first += table[k].nGlyphs;
    }
    if (k == table.size() || glyph < first) {
        return 0;
    }
    if (k == nSelectedBM) {
        return 1;
    }
    TBBITMAP& entry = table[k];
    HGDIOBJ previous = entry.hbmCached != 0 ? SelectObject(hdc, entry.hbmCached) : 0;
    if (previous == 0) {
        if (entry.hModule != 0 && entry.hbmCached != 0) {
            DeleteObject(entry.hbmCached);  // discarded: remade below
        }
        entry.hbmCached = entry.hModule != 0 ? CREATEMAPPEDBITMAP(entry.hModule, entry.wID)
                                             : static_cast<HBITMAP>(entry.wID);
        if (entry.hbmCached == 0) {
            return 0;
        }
        previous = SelectObject(hdc, entry.hbmCached);
        if (previous == 0) {
            return 0;
        }
    }
    nSelectedBM = k;
    SetWindowOrg(hdc, TBC_GLYPHWIDTH * first, 0);
    return previous;
}

void CREATEMASK(const TBBUTTON& button, int x, int y, int width, int height) {
    PatBlt(hdcMono, 0, 0, width, height, WHITENESS);
    SetBkColor(hdcGlyphs, rgbFace);
    BitBlt(hdcMono, x, y, TBC_GLYPHWIDTH, TBC_GLYPHHEIGHT, hdcGlyphs,
           TBC_GLYPHWIDTH * button.iGlyph, 0, SRCCOPY);
    SetBkColor(hdcGlyphs, rgbHilight);
    BitBlt(hdcMono, x, y, TBC_GLYPHWIDTH, TBC_GLYPHHEIGHT, hdcGlyphs,
           TBC_GLYPHWIDTH * button.iGlyph, 0, SRCPAINT);
}

}  // namespace tbctl
