// Logical fonts: creation, description and metrics.
#include <algorithm>
#include <cstring>

#include "platform/gdi/font_face.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/text_layout.h"

namespace gdi {

// Connects logical font objects to the realised faces that measure and draw. Creating a font only
// stores its LOGFONT; FaceOf realises the face on first use, keeps it in the font object, and
// falls back to the system font when the DC's handle finds none. MetricsOf and GetCharWidth get
// their numbers through it, whereas GetTextFace reads just the stored name.
FontFace& FaceOf(DCObj& dc, HFONT* used) {
    HFONT handle = dc.state.font;
    FontObj* f = FindFont(handle);
    if (f == nullptr) {
        handle = Stock(SYSTEM_FONT);
        f = FindFont(handle);
    }
    if (!f->face) {
        f->face = RealizeFont(f->log);
    }
    if (used) {
        *used = handle;
    }
    return *f->face;
}

TEXTMETRIC MetricsOf(DCObj& dc) {
    // FaceOf reports the font it really used, so after a fallback the attributes below come from
    // the system font and not from the unusable handle.
    HFONT handle = 0;
    TEXTMETRIC tm = FaceOf(dc, &handle).metrics();
    // One realised face serves every logical font of its file and size; the
    // attributes below belong to the logical font.
    const LOGFONT& lf = FindFont(handle)->log;
    // A weight of 0 means "don't care" and is reported as normal.
    tm.tmWeight = static_cast<INT16>(lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight);
    tm.tmItalic = lf.lfItalic ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    tm.tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
    return tm;
}

}  // namespace gdi

using namespace gdi;

HFONT CreateFontIndirect(const LOGFONT* font) {
    if (font == nullptr) {
        return 0;
    }
    Object o;
    o.kind = ObjKind::Font;
    o.font = std::make_unique<FontObj>();
    o.font->log = *font;
    // The face name need not be terminated within its field.
    o.font->log.lfFaceName[LF_FACESIZE - 1] = '\0';
    return NewObject(std::move(o));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR face) {
    // Zeroing the structure also terminates the name, since strncpy copies at most LF_FACESIZE - 1
    // characters. A null `face` leaves the name empty.
    LOGFONT lf{};
    lf.lfHeight = static_cast<INT16>(height);
    lf.lfWidth = static_cast<INT16>(width);
    lf.lfEscapement = static_cast<INT16>(escapement);
    lf.lfOrientation = static_cast<INT16>(orientation);
    lf.lfWeight = static_cast<INT16>(weight);
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    if (face) {
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    }
    return CreateFontIndirect(&lf);
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics) {
    DCObj* dc = FindDC(hdc);
    if (dc == nullptr || metrics == nullptr) {
        return FALSE;
    }
    *metrics = MetricsOf(*dc);
    return TRUE;
}

// Returns the name the font was created with, which may differ from the family that is drawn.
// Without a usable buffer the result is the name's length.
int GetTextFace(HDC hdc, int size, LPSTR face) {
    DCObj* dc = FindDC(hdc);
    if (dc == nullptr) {
        return 0;
    }
    FontObj* f = FindFont(dc->state.font);
    if (f == nullptr) {
        f = FindFont(Stock(SYSTEM_FONT));
    }
    const char* name = f->log.lfFaceName;
    int length = static_cast<int>(strnlen(name, LF_FACESIZE));
    if (face == nullptr || size <= 0) {
        return length;
    }
    // Leaves room for the terminator: "Courier" in a buffer of 5 becomes "Cour" and returns 4.
    int n = std::min(length, size - 1);
    std::memcpy(face, name, static_cast<size_t>(n));
    face[n] = '\0';
    return n;
}

BOOL GetCharWidth(HDC hdc, UINT first, UINT last, int* widths) {
    DCObj* dc = FindDC(hdc);
    // The range is inclusive, so `widths` needs last - first + 1 entries. The limit of 255 keeps
    // the cast to unsigned char below from wrapping.
    if (dc == nullptr || widths == nullptr || first > last || last > 255) {
        return FALSE;
    }
    FontFace& face = FaceOf(*dc, nullptr);
    for (UINT c = first; c <= last; ++c) {
        widths[c - first] = face.glyph(static_cast<unsigned char>(c)).advance;
    }
    return TRUE;
}
