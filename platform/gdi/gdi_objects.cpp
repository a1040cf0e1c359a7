// The handle table of GDI objects and the stock objects.
#include "platform/gdi/gdi_objects.h"

#include <cstring>

#include "platform/gdi/surface_dc.h"

namespace gdi {
namespace {

// Handles below this value are never objects: FillRect and class brushes use
// COLOR_xxx + 1 as brush values, and 0 is "none".
constexpr unsigned kFirstHandle = 0x40;
// One slot for each value of a 16-bit handle, so Find can index the table without an upper bound
// check.
constexpr unsigned kTableSize = 0x10000;

// The slot index is the handle itself. Slots start out as Free, the default kind of Object, and
// NewObject and FreeObject move them between free and used.
struct Table {
    std::vector<Object> slots = std::vector<Object>(kTableSize);
    // Where NewObject starts its next search. It stays within kFirstHandle to kTableSize - 1.
    unsigned next = kFirstHandle;
    // Counts used slots without the stock objects, so NewObject and FreeObject must both leave
    // stock objects out of it.
    int live = 0;
    // Handles indexed by the stock object constants; they stay 0 until the first call of Stock.
    std::array<HGDIOBJ, 17> stock{};
};

// Never destroyed, so objects stay valid for code that runs at exit.
Table& table() {
    static Table* t = new Table;
    return *t;
}

HGDIOBJ MakeStockBrush(COLORREF color, UINT style) {
    Object o;
    o.kind = ObjKind::Brush;
    o.stock = true;
    o.brush = std::make_unique<BrushObj>();
    o.brush->log.lbStyle = style;
    o.brush->log.lbColor = color;
    return NewObject(std::move(o));
}

HGDIOBJ MakeStockPen(COLORREF color, UINT style) {
    Object o;
    o.kind = ObjKind::Pen;
    o.stock = true;
    o.pen = std::make_unique<PenObj>();
    o.pen->log.lopnStyle = style;
    o.pen->log.lopnWidth = POINT{1, 0};
    o.pen->log.lopnColor = color;
    return NewObject(std::move(o));
}

// A positive height is a cell height and a negative one a character height, as in LOGFONT.
HGDIOBJ MakeStockFont(int height, int weight, BYTE pitchAndFamily, const char* face, BYTE charset) {
    Object o;
    o.kind = ObjKind::Font;
    o.stock = true;
    o.font = std::make_unique<FontObj>();
    o.font->log.lfHeight = static_cast<INT16>(height);
    o.font->log.lfWeight = static_cast<INT16>(weight);
    o.font->log.lfPitchAndFamily = pitchAndFamily;
    o.font->log.lfCharSet = charset;
    // Copies at most LF_FACESIZE - 1 characters. The log starts zeroed, so the last byte stays 0
    // and ends the name even when it is cut.
    std::strncpy(o.font->log.lfFaceName, face, LF_FACESIZE - 1);
    return NewObject(std::move(o));
}

// Object has no palette payload, so the kind and the stock flag are all there is.
HGDIOBJ MakeStockPalette() {
    Object o;
    o.kind = ObjKind::Palette;
    o.stock = true;
    return NewObject(std::move(o));
}

void MakeStockObjects(std::array<HGDIOBJ, 17>& s) {
    s[WHITE_BRUSH] = MakeStockBrush(RGB(255, 255, 255), BS_SOLID);
    s[LTGRAY_BRUSH] = MakeStockBrush(RGB(192, 192, 192), BS_SOLID);
    s[GRAY_BRUSH] = MakeStockBrush(RGB(128, 128, 128), BS_SOLID);
    s[DKGRAY_BRUSH] = MakeStockBrush(RGB(64, 64, 64), BS_SOLID);
    s[BLACK_BRUSH] = MakeStockBrush(RGB(0, 0, 0), BS_SOLID);
    s[NULL_BRUSH] = MakeStockBrush(0, BS_NULL);
    s[WHITE_PEN] = MakeStockPen(RGB(255, 255, 255), PS_SOLID);
    s[BLACK_PEN] = MakeStockPen(RGB(0, 0, 0), PS_SOLID);
    s[NULL_PEN] = MakeStockPen(0, PS_NULL);
    // Cell heights of the Windows 3.1 VGA fonts: the bold system font is 16
    // pixels high, the variable-width ANSI font is 8-point "Helv".
    s[OEM_FIXED_FONT] =
        MakeStockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Terminal", OEM_CHARSET);
    s[ANSI_FIXED_FONT] =
        MakeStockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier", ANSI_CHARSET);
    // At 96 dots per inch 8 points are 8 * 96 / 72 = 10.67, rounded to 11 pixels of character
    // height.
    s[ANSI_VAR_FONT] =
        MakeStockFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "Helv", ANSI_CHARSET);
    s[SYSTEM_FONT] = MakeStockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System", ANSI_CHARSET);
    s[DEVICE_DEFAULT_FONT] =
        MakeStockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System", ANSI_CHARSET);
    s[DEFAULT_PALETTE] = MakeStockPalette();
    s[SYSTEM_FIXED_FONT] =
        MakeStockFont(15, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys", ANSI_CHARSET);
}

}  // namespace

// Takes the next free slot after the last one given out. When it returns 0 the object has not been
// moved from and still belongs to the caller.
HGDIOBJ NewObject(Object&& object) {
    Table& t = table();
    // The stock test comes first so that making stock objects does not spend the failure
    // countdown.
    if (!object.stock && CreationShouldFail()) {
        return 0;
    }
    for (unsigned tries = 0; tries < kTableSize; ++tries) {
        unsigned h = t.next;
        // Moves on even when the slot is in use. After 0xFFFF the search wraps to 0x40 and skips
        // the reserved values.
        t.next = t.next + 1 >= kTableSize ? kFirstHandle : t.next + 1;
        if (t.slots[h].kind == ObjKind::Free) {
            // Must be read before the move below hands the object over to the slot.
            if (!object.stock) {
                ++t.live;
            }
            t.slots[h] = std::move(object);
            return static_cast<HGDIOBJ>(h);
        }
    }
    return 0;
}

// Unknown handles and stock objects are ignored. Otherwise a fresh Object replaces the slot's
// content, which destroys the payload and marks the slot Free. Whether the object is still
// selected into a DC is not checked here.
void FreeObject(HGDIOBJ handle) {
    Object* o = Find(handle);
    if (o == nullptr || o->stock) {
        return;
    }
    --table().live;
    *o = Object{};
}

// The pointer refers to the slot itself, so it keeps its address, but FreeObject empties what it
// points to.
Object* Find(HGDIOBJ handle) {
    if (handle < kFirstHandle) {
        return nullptr;
    }
    Object& o = table().slots[handle];
    return o.kind == ObjKind::Free ? nullptr : &o;
}

ObjKind KindOf(HGDIOBJ handle) {
    Object* o = Find(handle);
    return o ? o->kind : ObjKind::Free;
}

namespace {

// The object behind a handle when it is of the given kind.
template <typename T>
T* FindOf(HGDIOBJ h, ObjKind kind, std::unique_ptr<T> Object::*payload) {
    Object* o = Find(h);
    return o && o->kind == kind ? (o->*payload).get() : nullptr;
}

}  // namespace

BitmapObj* FindBitmap(HBITMAP h) {
    return FindOf(h, ObjKind::Bitmap, &Object::bitmap);
}
BrushObj* FindBrush(HBRUSH h) {
    return FindOf(h, ObjKind::Brush, &Object::brush);
}
PenObj* FindPen(HPEN h) {
    return FindOf(h, ObjKind::Pen, &Object::pen);
}
FontObj* FindFont(HFONT h) {
    return FindOf(h, ObjKind::Font, &Object::font);
}
RegionObj* FindRegion(HRGN h) {
    return FindOf(h, ObjKind::Region, &Object::region);
}
DCObj* FindDC(HDC h) {
    return FindOf(h, ObjKind::DC, &Object::dc);
}

// Stock objects are built together on the first call. The white brush is the sign that this has
// happened, since a real handle is at least 0x40.
HGDIOBJ Stock(int index) {
    Table& t = table();
    if (t.stock[WHITE_BRUSH] == 0) {
        MakeStockObjects(t.stock);
    }
    // Index 9 lies inside the array but names no stock object.
    if (index < 0 || index >= static_cast<int>(t.stock.size()) || index == 9) {
        return 0;
    }
    return t.stock[static_cast<size_t>(index)];
}

}  // namespace gdi

int GdiObjectCount() {
    return gdi::table().live;
}

// Drops the pixels of discardable bitmaps that are not selected into a DC and returns how many it
// dropped. The handles stay valid and the objects still count as live.
int DiscardBitmaps() {
    int count = 0;
    for (gdi::Object& o : gdi::table().slots) {
        if (o.kind != gdi::ObjKind::Bitmap || o.stock) {
            continue;
        }
        gdi::BitmapObj& b = *o.bitmap;
        if (!b.discardable || b.discarded || b.selectedInto != 0) {
            continue;
        }
        b.discarded = true;
        // The size has to be saved before the surface is replaced, because the new surface is 0 x
        // 0.
        b.discardedSize =
            POINT{static_cast<INT16>(b.surface.width), static_cast<INT16>(b.surface.height)};
        b.surface = Surface();  // 0 x 0: nothing can read or write its pixels
        ++count;
    }
    return count;
}

HGDIOBJ GetStockObject(int object) {
    return gdi::Stock(object);
}
