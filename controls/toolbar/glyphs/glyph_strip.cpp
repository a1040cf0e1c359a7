// corvane-glyphs: turns a text drawing of toolbar glyphs into the 16-colour
// .bmp strip the toolbar loads. Glyphs are 22 x 23 pixels and stand side by
// side in the strip in the order the file gives them.
//
// The drawing: lines starting with '#' are comments, "glyph NAME" starts a
// glyph, and the 23 lines after it hold 22 colour letters each (see
// platform/kernel/rc/colour_drawing.h). Black, grey, light grey, white, blue
// and magenta follow the colour scheme when the toolbar draws them (button
// text, shadow, face, highlight, selection and window colour); the others
// are drawn as they are.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/rc/colour_drawing.h"

namespace {

using corvane::drawing::DrawingLine;
using corvane::drawing::Picture;

constexpr std::size_t kGlyphWidth = 22;
constexpr std::size_t kGlyphHeight = 23;

struct Glyph {
    std::string name;
    Picture rows;
};

const char kUsage[] =
    "usage: corvane-glyphs DRAWING.glyphs OUTPUT.bmp\n"
    "\n"
    "Writes the glyphs of DRAWING (22 x 23 each, one colour letter a pixel)\n"
    "side by side as a 16-colour Windows bitmap.\n";

bool Fail(const std::string& file, int line, const std::string& why) {
    std::fprintf(stderr, "%s:%d: error: %s\n", file.c_str(), line, why.c_str());
    return false;
}

// Adds one line of the drawing: a glyph's start or one of its rows.
bool TakeLine(const std::string& path, const DrawingLine& line, std::vector<Glyph>& glyphs) {
    if (line.text.rfind("glyph ", 0) == 0) {
        if (!glyphs.empty() && glyphs.back().rows.size() != kGlyphHeight) {
            return Fail(path, line.number, "the glyph before has not 23 rows");
        }
        glyphs.push_back(Glyph{line.text.substr(6), {}});
        return true;
    }
    if (glyphs.empty()) {
        return Fail(path, line.number, "a row before the first \"glyph NAME\" line");
    }
    if (line.text.size() != kGlyphWidth) {
        return Fail(path, line.number, "a row must have 22 colour letters");
    }
    corvane::drawing::LetterError bad{};
    auto row = corvane::drawing::RowOf(line.text, bad);
    if (!row) {
        return Fail(path, line.number, "unknown colour letter");
    }
    if (glyphs.back().rows.size() == kGlyphHeight) {
        return Fail(path, line.number, "more than 23 rows in glyph " + glyphs.back().name);
    }
    glyphs.back().rows.push_back(std::move(*row));
    return true;
}

bool ReadDrawing(const std::string& path, std::vector<Glyph>& glyphs) {
    auto drawing = corvane::drawing::ReadDrawingLines(path);
    if (!drawing) {
        std::fprintf(stderr, "corvane-glyphs: cannot open %s\n", path.c_str());
        return false;
    }
    for (const DrawingLine& line : drawing->lines) {
        if (!TakeLine(path, line, glyphs)) {
            return false;
        }
    }
    if (glyphs.empty() || glyphs.back().rows.size() != kGlyphHeight) {
        return Fail(path, drawing->lastLine, "no glyphs, or the last one has not 23 rows");
    }
    return true;
}

// The glyphs side by side, in the order the drawing gives them.
Picture Strip(const std::vector<Glyph>& glyphs) {
    Picture strip(kGlyphHeight);
    for (const Glyph& glyph : glyphs) {
        for (std::size_t y = 0; y < kGlyphHeight; ++y) {
            strip[y].insert(strip[y].end(), glyph.rows[y].begin(), glyph.rows[y].end());
        }
    }
    return strip;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "-h" || std::string_view(argv[1]) == "--help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::vector<Glyph> glyphs;
    if (!ReadDrawing(argv[1], glyphs)) {
        return 1;
    }
    // The strip names all 16 colours as important.
    if (!corvane::drawing::WriteFile(argv[2], corvane::drawing::BitmapFile(Strip(glyphs), 16))) {
        std::fprintf(stderr, "corvane-glyphs: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
