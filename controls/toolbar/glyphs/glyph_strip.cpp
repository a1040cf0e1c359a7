// corvane-glyphs: turns a text drawing of toolbar glyphs into the 16-colour
// .bmp strip the toolbar loads. Glyphs are 22 x 23 pixels and stand side by
// side in the strip in the order the file gives them.
//
// The drawing: lines starting with '#' are comments, "glyph NAME" starts a
// glyph, and the 23 lines after it hold 22 colour letters each, the letters
// of the project's other text drawings (upper case for the bright colours):
//   k black   r maroon  g green  y olive   b navy  m purple   c teal  . or s light grey
//   d grey    R red     G lime   Y yellow  B blue  M magenta  C cyan  w white
// Black, grey, light grey, white, blue and magenta follow the colour scheme
// when the toolbar draws them (button text, shadow, face, highlight,
// selection and window colour); the others are drawn as they are.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kGlyphWidth = 22;
constexpr int kGlyphHeight = 23;

// The standard 16-colour palette in table order, and the letter for each.
constexpr std::string_view kLetters = "krgybmcsdRGYBMCw";
constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

struct Glyph {
    std::string name;
    std::vector<std::string> rows;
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

bool ReadDrawing(const std::string& path, std::vector<Glyph>& glyphs) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "corvane-glyphs: cannot open %s\n", path.c_str());
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();  // a drawing saved with DOS line ends
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line.rfind("glyph ", 0) == 0) {
            if (!glyphs.empty() && glyphs.back().rows.size() != kGlyphHeight) {
                return Fail(path, number, "the glyph before has not 23 rows");
            }
            glyphs.push_back(Glyph{line.substr(6), {}});
            continue;
        }
        if (glyphs.empty()) {
            return Fail(path, number, "a row before the first \"glyph NAME\" line");
        }
        if (line.size() != kGlyphWidth) {
            return Fail(path, number, "a row must have 22 colour letters");
        }
        std::replace(line.begin(), line.end(), '.', 's');
        if (line.find_first_not_of(kLetters) != std::string::npos) {
            return Fail(path, number, "unknown colour letter");
        }
        if (glyphs.back().rows.size() == kGlyphHeight) {
            return Fail(path, number, "more than 23 rows in glyph " + glyphs.back().name);
        }
        glyphs.back().rows.push_back(line);
    }
    if (glyphs.empty() || glyphs.back().rows.size() != kGlyphHeight) {
        return Fail(path, number, "no glyphs, or the last one has not 23 rows");
    }
    return true;
}

void Put16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A bottom-up 4-bit bitmap with the 40-byte header and the full palette.
std::vector<std::uint8_t> BitmapFile(const std::vector<Glyph>& glyphs) {
    const auto width = static_cast<std::uint32_t>(glyphs.size() * kGlyphWidth);
    const std::uint32_t stride = (width * 4 + 31) / 32 * 4;
    const std::uint32_t bitsOffset = 14 + 40 + 16 * 4;
    const std::uint32_t imageSize = stride * kGlyphHeight;
    std::vector<std::uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, bitsOffset + imageSize);
    Put32(b, 0);
    Put32(b, bitsOffset);
    Put32(b, 40);
    Put32(b, width);
    Put32(b, kGlyphHeight);
    Put16(b, 1);
    Put16(b, 4);
    Put32(b, 0);
    Put32(b, imageSize);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 16);
    Put32(b, 16);
    for (std::uint32_t rgb : kPalette) {
        b.push_back(static_cast<std::uint8_t>(rgb));
        b.push_back(static_cast<std::uint8_t>(rgb >> 8));
        b.push_back(static_cast<std::uint8_t>(rgb >> 16));
        b.push_back(0);
    }
    for (int y = kGlyphHeight - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride, 0);
        for (std::uint32_t x = 0; x < width; ++x) {
            const char letter = glyphs[x / kGlyphWidth].rows[y][x % kGlyphWidth];
            const auto index = static_cast<std::uint8_t>(kLetters.find(letter));
            row[x / 2] |= (x % 2 == 0) ? static_cast<std::uint8_t>(index << 4) : index;
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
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
    const std::vector<std::uint8_t> file = BitmapFile(glyphs);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "corvane-glyphs: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
