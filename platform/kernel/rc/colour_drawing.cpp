/*
 * Turns text drawings into the bytes of 4-bit .bmp files. ReadDrawingLines gives the numbered
 * lines that matter, RowOf turns a line's letters into palette indexes through ColourIndex, and
 * BitmapFile encodes the stacked rows for WriteFile to save. The position of a letter in kLetters
 * is its index in kPalette, so the two tables must keep the same order. Failures come back as an
 * empty optional or false, for the caller to report.
 */
#include "platform/kernel/rc/colour_drawing.h"

#include <array>
#include <fstream>
#include <string_view>

namespace corvane::drawing {
namespace {

// The standard 16-colour palette in table order, and the letter for each.
constexpr std::string_view kLetters = "krgybmcsdRGYBMCw";
constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Appends the low `bytes` bytes of `v`, lowest first, as the .bmp format wants: 118 in four bytes
// becomes 118, 0, 0, 0.
void Put(std::vector<std::uint8_t>& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

}  // namespace

std::optional<std::uint8_t> ColourIndex(char letter) {
    if (letter == '.') {
        return kFace;
    }
    const std::size_t at = kLetters.find(letter);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(at);
}

std::optional<Row> RowOf(const std::string& letters, LetterError& error) {
    Row row;
    row.reserve(letters.size());
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const std::optional<std::uint8_t> index = ColourIndex(letters[i]);
        if (!index) {
            error.at = i;
            return std::nullopt;
        }
        row.push_back(*index);
    }
    return row;
}

std::optional<DrawingText> ReadDrawingLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) {
        return std::nullopt;
    }
    DrawingText drawing;
    std::string line;
    while (std::getline(in, line)) {
        ++drawing.lastLine;
        // Cut before the test for an empty line, so that a blank line with a DOS end is skipped
        // too. Skipped lines still count in `lastLine`, which keeps the numbers true to the file.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();  // a drawing saved with DOS line ends
        }
        if (!line.empty() && line[0] != '#') {
            drawing.lines.push_back(DrawingLine{drawing.lastLine, line});
        }
    }
    return drawing;
}

std::vector<std::uint8_t> BitmapFile(const Picture& picture, std::uint32_t importantColours) {
    const auto width = static_cast<std::uint32_t>(picture.empty() ? 0 : picture.front().size());
    const auto height = static_cast<std::uint32_t>(picture.size());
    // Rounds a row up to whole 32-bit units: 17 pixels are 68 bits, which take 3 units or 12
    // bytes.
    const std::uint32_t stride = (width * 4 + 31) / 32 * 4;
    const std::uint32_t bitsOffset = 14 + 40 + 16 * 4;
    const std::uint32_t imageSize = stride * height;
    std::vector<std::uint8_t> b{'B', 'M'};
    b.reserve(bitsOffset + imageSize);
    Put(b, bitsOffset + imageSize, 4);
    Put(b, 0, 4);
    Put(b, bitsOffset, 4);
    Put(b, 40, 4);
    Put(b, width, 4);
    Put(b, height, 4);
    Put(b, 1, 2);  // planes
    Put(b, 4, 2);  // bits a pixel
    Put(b, 0, 4);  // no compression
    Put(b, imageSize, 4);
    Put(b, 0, 4);
    Put(b, 0, 4);
    Put(b, 16, 4);
    Put(b, importantColours, 4);
    for (std::uint32_t rgb : kPalette) {
        Put(b, rgb & 0xFFFFFF, 4);  // blue, green, red, reserved
    }
    // `y` is signed so that the loop can end below 0.
    for (auto y = static_cast<std::int64_t>(height) - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride, 0);
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t index = picture[static_cast<std::size_t>(y)][x];
            // The left pixel of a pair goes into the high half: indexes 1 and 9 give 0x19. Indexes
            // must be below 16, or they spill into the neighbour.
            row[x / 2] |= (x % 2 == 0) ? static_cast<std::uint8_t>(index << 4) : index;
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error shows in the result. A failed open also
    // ends as false.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace corvane::drawing
