// Fonts realised through fontconfig and FreeType: a face at one pixel size
// with Windows-style metrics and a cache of monochrome glyphs.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"

namespace gdi {

struct Glyph {
    int advance = 0;  // pixels
    int left = 0;     // offset of the bitmap from the pen position
    int top = 0;      // rows of the bitmap above the baseline
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bits;  // width * height, 1 = ink
};

class FontFace {
  public:
    virtual ~FontFace() = default;
    // Metrics for the realising LOGFONT (weight, italic, ... are the font's).
    const TEXTMETRIC& metrics() const { return tm_; }
    // The glyph of a Windows ANSI character.
    virtual const Glyph& glyph(unsigned char c) = 0;
    int underlineOffset() const { return underlineOffset_; }  // below the baseline
    int lineThickness() const { return lineThickness_; }
    int strikeOffset() const { return strikeOffset_; }  // above the baseline

  protected:
    TEXTMETRIC tm_{};
    int underlineOffset_ = 1;
    int lineThickness_ = 1;
    int strikeOffset_ = 3;
};

// The face for a logical font; never null (a built-in box font stands in
// when no font file can be found).
std::shared_ptr<FontFace> RealizeFont(const LOGFONT& font);

}  // namespace gdi
