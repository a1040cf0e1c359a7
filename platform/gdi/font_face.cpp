// Realising logical fonts with fontconfig and FreeType. Glyphs are rendered
// in monochrome, without anti-aliasing, so text pixels are deterministic.
#include "platform/gdi/font_face.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/base/code_page_1252.h"

namespace gdi {
namespace {

// Finds a font file for a LOGFONT, sizes it and serves monochrome glyphs and metrics. RealizeFont
// is the entry point: FamilyFor picks a family, FindFaceFile asks fontconfig for a file, and the
// requested height and width become pixel sizes for a FreeTypeFace. If no file can be found or
// opened, a BoxFace takes its place. FontSystem holds the FreeType library and two caches, one of
// file lookups and one of sized faces, which RealizeFont uses under a single mutex.
uint32_t ToUnicode(unsigned char c) {
    return win16::UnicodeOfAnsi(c);
}

// Frequencies of the lower-case letters and the space per 1000 characters of
// English text: the average character width is weighted by them.
constexpr int kLetterWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                    56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};

std::string Lower(const char* s, size_t max) {
    std::string out;
    // Stops at the terminator or after `max` characters, so a name that fills its whole field is
    // handled as well.
    for (size_t i = 0; i < max && s[i]; ++i) {
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    }
    return out;
}

// The fontconfig family that stands in for a Windows face name.
std::string FamilyFor(const LOGFONT& lf) {
    std::string face = Lower(lf.lfFaceName, LF_FACESIZE);
    int family = lf.lfPitchAndFamily & 0xF0;
    int pitch = lf.lfPitchAndFamily & 0x03;
    if (face == "helv" || face == "ms sans serif" || face == "system" || face == "arial" ||
        face == "helvetica" || face == "ms shell dlg" || face == "small fonts") {
        return "sans-serif";
    }
    if (face == "courier" || face == "courier new" || face == "fixedsys" || face == "terminal") {
        return "monospace";
    }
    if (face == "tms rmn" || face == "times new roman" || face == "times") {
        return "serif";
    }
    if (!face.empty()) {
        // Other names go to fontconfig in their original spelling. The pitch and family hints
        // below matter only when the name is empty.
        return std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    }
    if (pitch == FIXED_PITCH || family == FF_MODERN) {
        return "monospace";
    }
    if (family == FF_ROMAN) {
        return "serif";
    }
    return "sans-serif";
}

// The result of a font lookup. An empty path records that nothing was found.
struct FaceFile {
    std::string path;
    int index = 0;
};

bool FindFaceFile(const std::string& family, bool bold, bool italic, FaceFile& out) {
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) {
        return false;
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Fontconfig requires both substitution steps before FcFontMatch: they apply the configured
    // aliases and fill in defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    // This picks the closest font, not necessarily the family asked for, so an unknown name
    // normally still gets a file.
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) {
        return false;
    }
    FcChar8* file = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr;
    if (ok) {
        // The string belongs to `match`, so it is copied before the pattern is destroyed.
        out.path = reinterpret_cast<const char*>(file);
        // The index selects a face within a file that holds several; 0 is the first.
        if (FcPatternGetInteger(match, FC_INDEX, 0, &out.index) != FcResultMatch) {
            out.index = 0;
        }
    }
    FcPatternDestroy(match);
    return ok;
}

// A FreeType face at one fixed pixel size. It owns the FT_Face and releases it in the destructor,
// which is why copying is disabled. Glyphs are rendered on first request and kept.
class FreeTypeFace : public FontFace {
  public:
    FreeTypeFace(FT_Face face, const LOGFONT& lf, int cellHeight, int em, int xppem) : face_(face) {
        // The size has to be set before ComputeMetrics, which renders glyphs to measure them.
        FT_Set_Pixel_Sizes(face_, static_cast<FT_UInt>(xppem), static_cast<FT_UInt>(em));
        ComputeMetrics(lf, cellHeight, em);
    }
    ~FreeTypeFace() override { FT_Done_Face(face_); }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    const Glyph& glyph(unsigned char c) override {
        if (!loaded_[c]) {
            Load(c, glyphs_[c]);
            // Set even when loading failed, so a broken glyph stays at its default values and
            // isn't tried again.
            loaded_[c] = true;
        }
        return glyphs_[c];
    }

  private:
    void Load(unsigned char c, Glyph& g) {
        FT_UInt index = FT_Get_Char_Index(face_, ToUnicode(c));
        if (FT_Load_Glyph(face_, index,
                          FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) {
            return;
        }
        FT_GlyphSlot slot = face_->glyph;
        // Advances come in 1/64 pixel; adding 32 rounds to the nearest pixel, so 480 (7.5 pixels)
        // gives 512 >> 6 = 8.
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        const FT_Bitmap& b = slot->bitmap;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(b.width);
        g.height = static_cast<int>(b.rows);
        // One byte per pixel without row padding, unlike FreeType's bitmap, whose rows are `pitch`
        // bytes apart.
        g.bits.assign(static_cast<size_t>(g.width) * g.height, 0);
        for (int y = 0; y < g.height; ++y) {
            const unsigned char* row = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
            for (int x = 0; x < g.width; ++x) {
                // Monochrome bitmaps pack eight pixels into a byte, leftmost in the highest bit.
                // In other bitmaps a value from 128 up counts as ink.
                bool ink = b.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1
                                                              : row[x] >= 128;
                g.bits[static_cast<size_t>(y) * g.width + x] = ink ? 1 : 0;
            }
        }
    }

    void ComputeMetrics(const LOGFONT& lf, int cellHeight, int em) {
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
        double winAscent = os2 ? os2->usWinAscent : face_->ascender;
        // FreeType's descender is negative below the baseline, while usWinDescent is positive,
        // hence the sign change.
        double winDescent = os2 ? os2->usWinDescent : -face_->descender;
        // Splits the cell in the proportion of the font's own extents: 20 pixels with 1800 above
        // and 450 below give 20 * 1800 / 2250 = 16, leaving 4 for the descent.
        int ascent =
            static_cast<int>(std::lround(cellHeight * winAscent / (winAscent + winDescent)));
        tm_.tmHeight = static_cast<INT16>(cellHeight);
        tm_.tmAscent = static_cast<INT16>(ascent);
        // Taken as the remainder rather than rounded separately, so ascent and descent add up to
        // the cell height.
        tm_.tmDescent = static_cast<INT16>(cellHeight - ascent);
        tm_.tmInternalLeading = static_cast<INT16>(std::max(0, cellHeight - em));
        auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
        double units = face_->units_per_EM ? face_->units_per_EM : 2048;
        // External leading is the part of the line gap that the Windows extents don't already
        // cover. With a gap of 200, Windows extents of 2250 and an Ascender to Descender span of
        // 2200, 150 units remain; at em 20 and 2000 units per em that is 1.5, rounded to 2.
        // Negative results become 0.
        if (hhea) {
            double gap =
                hhea->Line_Gap - ((winAscent + winDescent) - (hhea->Ascender - hhea->Descender));
            tm_.tmExternalLeading = static_cast<INT16>(std::max(0L, std::lround(gap * em / units)));
        }
        long weighted = 0;
        for (int i = 0; i < 27; ++i) {
            weighted += static_cast<long>(
                            glyph(static_cast<unsigned char>(i < 26 ? 'a' + i : ' ')).advance) *
                        kLetterWeights[i];
        }
        // The weights add up to 1000, and the 500 rounds to nearest: a sum of 7600 gives 8.
        tm_.tmAveCharWidth = static_cast<INT16>((weighted + 500) / 1000);
        // The widest character of the ANSI range (the face's own maximum
        // counts symbols this layer never draws).
        int widest = 0;
        for (int c = 0x20; c <= 0xFF; ++c) {
            widest = std::max(widest, glyph(static_cast<unsigned char>(c)).advance);
        }
        tm_.tmMaxCharWidth = static_cast<INT16>(widest);
        tm_.tmWeight = static_cast<INT16>(lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight);
        tm_.tmItalic = lf.lfItalic ? 1 : 0;
        tm_.tmUnderlined = lf.lfUnderline ? 1 : 0;
        tm_.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
        tm_.tmFirstChar = 0x20;
        tm_.tmLastChar = 0xFF;
        tm_.tmDefaultChar = 0x80;
        tm_.tmBreakChar = 0x20;
        bool fixed = FT_IS_FIXED_WIDTH(face_);
        int family = lf.lfPitchAndFamily & 0xF0;
        // With no family requested, one is chosen by whether the face is fixed-width.
        if (family == FF_DONTCARE) {
            family = fixed ? FF_MODERN : FF_SWISS;
        }
        // Despite its name, TMPF_FIXED_PITCH is set for variable-pitch fonts and clear for fixed
        // ones.
        tm_.tmPitchAndFamily = static_cast<BYTE>(family | (fixed ? 0 : TMPF_FIXED_PITCH));
        tm_.tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
        tm_.tmDigitizedAspectX = 96;
        tm_.tmDigitizedAspectY = 96;
        auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face_, FT_SFNT_POST));
        if (post) {
            // The font gives the position as negative below the baseline. It is negated into a
            // downward distance of at least one pixel, so the underline doesn't merge with the
            // baseline.
            underlineOffset_ =
                std::max(1, static_cast<int>(std::lround(-post->underlinePosition * em / units)));
            lineThickness_ =
                std::max(1, static_cast<int>(std::lround(post->underlineThickness * em / units)));
        }
        // Without an OS/2 table the strikeout line sits at a third of the ascent.
        strikeOffset_ =
            os2 ? static_cast<int>(std::lround(os2->yStrikeoutPosition * em / units)) : ascent / 3;
    }

    FT_Face face_;
    std::array<Glyph, 256> glyphs_{};
    // Kept apart from the glyphs because an empty bitmap is also a valid result, as for the space.
    std::array<bool, 256> loaded_{};
};

// A face for machines without any font: boxes of the right size, so that
// measuring and layout still work.
class BoxFace : public FontFace {
  public:
    BoxFace(int cellHeight, int em) {
        // Every character is half an em wide and at least one pixel, so widths are never zero.
        int width = std::max(1, em / 2);
        tm_.tmHeight = static_cast<INT16>(cellHeight);
        tm_.tmAscent = static_cast<INT16>(cellHeight * 4 / 5);
        tm_.tmDescent = static_cast<INT16>(cellHeight - tm_.tmAscent);
        tm_.tmInternalLeading = static_cast<INT16>(std::max(0, cellHeight - em));
        tm_.tmAveCharWidth = static_cast<INT16>(width);
        tm_.tmMaxCharWidth = static_cast<INT16>(width);
        tm_.tmWeight = FW_NORMAL;
        tm_.tmFirstChar = 0x20;
        tm_.tmLastChar = 0xFF;
        tm_.tmDefaultChar = 0x80;
        tm_.tmBreakChar = 0x20;
        tm_.tmPitchAndFamily = FF_MODERN;
        tm_.tmDigitizedAspectX = 96;
        tm_.tmDigitizedAspectY = 96;
        box_.advance = width;
        // One pixel narrower than the advance, which leaves a gap between neighbouring boxes where
        // the width allows it.
        box_.width = std::max(1, width - 1);
        box_.height = std::max(1, tm_.tmAscent - 1);
        box_.top = box_.height;
        box_.bits.assign(static_cast<size_t>(box_.width) * box_.height, 1);
        // The space moves the position but has no pixels.
        space_.advance = width;
    }
    const Glyph& glyph(unsigned char c) override { return c == ' ' ? space_ : box_; }

  private:
    Glyph box_, space_;
};

// State shared by font realisation. `files` remembers lookups by family, bold and italic,
// including failed ones; `faces` holds one face per file, index and pixel size, and keeps it alive
// after the fonts using it are gone. A null `library` means FreeType didn't start, and RealizeFont
// then returns boxes.
struct FontSystem {
    FT_Library library = nullptr;
    std::map<std::tuple<std::string, bool, bool>, FaceFile> files;
    std::map<std::tuple<std::string, int, int, int, int>, std::shared_ptr<FontFace>> faces;
    std::mutex mutex;

    FontSystem() {
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
        }
        // Fontconfig keeps its configuration in globals until FcFini.
        FcInit();
        std::atexit([] { FcFini(); });
    }
    ~FontSystem() {
        faces.clear();
        if (library) {
            FT_Done_FreeType(library);
        }
    }
};

// Never destroyed: GDI objects still holding faces may outlive any static
// destructor order at exit.
FontSystem& System() {
    static FontSystem* system = new FontSystem;
    return *system;
}

}  // namespace

std::shared_ptr<FontFace> RealizeFont(const LOGFONT& lf) {
    FontSystem& sys = System();
    // Held to the end of the function, since both caches and the face opening on the shared
    // library need it.
    std::lock_guard<std::mutex> lock(sys.mutex);
    bool bold = lf.lfWeight >= FW_SEMIBOLD;
    bool italic = lf.lfItalic != 0;
    std::string family = FamilyFor(lf);
    auto fileKey = std::make_tuple(family, bold, italic);
    auto found = sys.files.find(fileKey);
    if (found == sys.files.end()) {
        FaceFile file;
        if (!FindFaceFile(family, bold, italic, file)) {
            // The empty path is cached as well, so a family without a font isn't looked up again.
            file.path.clear();
        }
        found = sys.files.emplace(fileKey, file).first;
    }
    const FaceFile& file = found->second;

    FT_Face face = nullptr;
    if (sys.library == nullptr || file.path.empty() ||
        FT_New_Face(sys.library, file.path.c_str(), file.index, &face) != 0) {
        // With no font to ask, the cell is taken as 6/5 of the em: height -20 gives em 20 and cell
        // 24, and height 0 gives cell 16 and em 13.
        int cell = lf.lfHeight > 0 ? lf.lfHeight : lf.lfHeight < 0 ? -lf.lfHeight * 6 / 5 : 16;
        int em = lf.lfHeight < 0 ? -lf.lfHeight : cell * 5 / 6;
        return std::make_shared<BoxFace>(cell, std::max(1, em));
    }
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    double units = face->units_per_EM ? face->units_per_EM : 2048;
    double cellUnits =
        os2 ? os2->usWinAscent + os2->usWinDescent : face->ascender - face->descender;
    // Negative heights give the character (em) height, positive ones the
    // cell height; 0 asks for the default 16-pixel cell.
    int cell, em;
    if (lf.lfHeight < 0) {
        em = -lf.lfHeight;
        // With 2000 units per em and a cell of 2250 units, height -20 gives em 20 and cell 22.5,
        // rounded to 23. In the other direction, height 18 gives em 18 * 2000 / 2250 = 16.
        cell = static_cast<int>(std::lround(em * cellUnits / units));
    } else {
        cell = lf.lfHeight > 0 ? lf.lfHeight : 16;
        em = static_cast<int>(std::lround(cell * units / cellUnits));
    }
    // Keeps very small or huge requests within a size that can be rendered; in particular, neither
    // value can be 0.
    em = std::clamp(em, 1, 1000);
    cell = std::clamp(cell, 1, 1200);
    int xppem = em;
    if (lf.lfWidth > 0) {
        // Scale the width so the weighted average character width matches.
        double avgUnits = 0;
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(units));
        for (int i = 0; i < 27; ++i) {
            FT_UInt g = FT_Get_Char_Index(face, i < 26 ? 'a' + i : ' ');
            // FT_LOAD_NO_SCALE returns advances in font units, so the average doesn't depend on a
            // pixel size.
            if (FT_Load_Glyph(face, g, FT_LOAD_NO_SCALE) == 0) {
                avgUnits += static_cast<double>(face->glyph->metrics.horiAdvance) *
                            kLetterWeights[i] / 1000.0;
            }
        }
        if (avgUnits > 0) {
            // For lfWidth 10, 2000 units per em and an average of 1000 units, the horizontal size
            // is 10 * 2000 / 1000 = 20.
            xppem =
                std::clamp(static_cast<int>(std::lround(lf.lfWidth * units / avgUnits)), 1, 1000);
        }
    }
    // Weight, underline and similar attributes are not in the key, so fonts differing only in
    // these can share a face. Its stored attributes are those of the first font, which is why
    // MetricsOf sets them again.
    auto key = std::make_tuple(file.path, file.index, cell, em, xppem);
    auto cached = sys.faces.find(key);
    if (cached != sys.faces.end()) {
        // The face was opened only to work out the key. On a hit nothing takes it over, so it must
        // be released here.
        FT_Done_Face(face);
        return cached->second;
    }
    // From here the new object owns `face` and will release it.
    auto realised = std::make_shared<FreeTypeFace>(face, lf, cell, em, xppem);
    sys.faces.emplace(key, realised);
    return realised;
}

}  // namespace gdi
