// Text drawings of bitmaps: one colour letter a pixel, a row a line. The
// build turns them into the 16-colour .bmp files that resource scripts name
// (the toolbar's glyph strips, the BorBtn pictures of mibview).
//
// The letters are those of the standard 16-colour palette, upper case for
// the bright colours; '.' is light grey, the button face:
//   k black   r maroon  g green  y olive   b navy  m purple   c teal  . or s light grey
//   d grey    R red     G lime   Y yellow  B blue  M magenta  C cyan  w white
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvane::drawing {

// Palette indexes of the colours the button pictures are framed with.
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kFace = 7;
constexpr std::uint8_t kShadow = 8;
constexpr std::uint8_t kWhite = 15;

using Row = std::vector<std::uint8_t>;  // palette indexes, left to right
using Picture = std::vector<Row>;       // rows, top to bottom

// The palette index that `letter` draws, none for a letter of no colour.
std::optional<std::uint8_t> ColourIndex(char letter);

// The row of palette indexes that a line of letters draws, or the position
// of the first letter of no colour.
struct LetterError {
    std::size_t at;
};
std::optional<Row> RowOf(const std::string& letters, LetterError& error);

// A line of a drawing that holds something: blank lines and comment lines
// (starting with '#') are left out, and a DOS line end is cut.
struct DrawingLine {
    int number;  // from 1, for messages
    std::string text;
};
struct DrawingText {
    std::vector<DrawingLine> lines;
    int lastLine = 0;  // the number of the file's last line, for messages at its end
};
std::optional<DrawingText> ReadDrawingLines(const std::filesystem::path& path);

// A Windows 3.x .bmp of `picture` (all rows of one width): file header,
// 40-byte info header naming `importantColours`, the 16 palette colours,
// 4 bits a pixel, rows from the bottom up, each padded to 4 bytes.
std::vector<std::uint8_t> BitmapFile(const Picture& picture, std::uint32_t importantColours);

// Writes `bytes` to `path`, replacing it; false when that fails.
bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace corvane::drawing
