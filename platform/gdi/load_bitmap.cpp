// The GDI calls that take kernel objects: LoadBitmap (a module's bitmap
// resource, a packed DIB, made into a bitmap for the screen) and
// CreateDIBPatternBrush (a packed DIB in a global block).
#include "platform/gdi/dib.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/kernel/kernel.h"

using namespace gdi;

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
    HRSRC found = FindResource(instance, name, RT_BITMAP);
    if (found == 0) {
        return 0;
    }
    DWORD size = SizeofResource(instance, found);
    HGLOBAL block = LoadResource(instance, found);
    if (block == 0) {
        return 0;
    }
    HBITMAP result = 0;
    const auto* info = static_cast<const BITMAPINFO*>(LockResource(block));
    DIBFormat f;
    // The resource must hold its header, colour table and every row.
    if (info != nullptr && size >= 12 && ReadDIBFormat(info, f)) {
        size_t offset = PackedDIBBitsOffset(info, f, DIB_RGB_COLORS);
        size_t length =
            f.compression == BI_RGB ? f.stride * static_cast<size_t>(f.height) : f.imageSize;
        if (offset + length <= size) {
            Surface image;
            const auto* bits = reinterpret_cast<const uint8_t*>(info) + offset;
            if (DecodeDIB(info, bits, DIB_RGB_COLORS, image)) {
                result = NewBitmap(image.width, image.height, false, 0);
                if (BitmapObj* b = FindBitmap(result)) {
                    b->surface = std::move(image);
                }
            }
        }
    }
    if (info != nullptr) {
        UnlockResource(block);
    }
    FreeResource(block);
    return result;
}

HBRUSH CreateDIBPatternBrush(HGLOBAL packedDib, UINT usage) {
    void* dib = GlobalLock(packedDib);
    if (dib == nullptr) {
        return 0;
    }
    HBRUSH brush = CreateDIBPatternBrushPt(dib, usage);
    GlobalUnlock(packedDib);
    return brush;
}
