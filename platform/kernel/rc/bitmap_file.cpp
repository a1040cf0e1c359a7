// BITMAP resources come from Windows .bmp files. The resource is the packed
// DIB that Windows 3.x programs expect: the 40-byte BITMAPINFOHEADER, the
// colour table, then the bits, with nothing in between.
#include <fstream>
#include <iterator>

#include "platform/kernel/rc/script_model.h"

namespace corvane::rc {
namespace {

std::uint32_t U32(const std::vector<unsigned char>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t U16(const std::vector<unsigned char>& b, size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;

void PutU32(std::vector<unsigned char>& b, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
    }
}

}  // namespace

// Later Windows versions write longer headers (V4, V5) that begin with the
// same 40 bytes; they are cut to those, and the colour table of a palette
// bitmap always gets its full 2^bits entries, so that the bits start where
// Windows 3.x code computes them: 40 + 4 * 2^bits bytes into the resource.
std::vector<unsigned char> ReadBitmapFile(const std::string& path, const Location& where) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw RcError(where, "cannot open bitmap file '" + path + "'");
    }
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    auto bad = [&](const std::string& why) { return RcError(where, "'" + path + "': " + why); };
    if (file.size() < kFileHeader + kInfoHeader || file[0] != 'B' || file[1] != 'M') {
        throw bad("not a Windows bitmap file");
    }
    const std::uint32_t headerSize = U32(file, kFileHeader);
    if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124) {
        throw bad("unsupported bitmap header (" + std::to_string(headerSize) + " bytes)");
    }
    const std::uint32_t offBits = U32(file, 10);
    const auto width = static_cast<std::int32_t>(U32(file, kFileHeader + 4));
    const auto height = static_cast<std::int32_t>(U32(file, kFileHeader + 8));
    const std::uint16_t bitCount = U16(file, kFileHeader + 14);
    const std::uint32_t compression = U32(file, kFileHeader + 16);
    const std::uint32_t sizeImage = U32(file, kFileHeader + 20);
    const std::uint32_t clrUsed = U32(file, kFileHeader + 32);
    if (width <= 0 || height == 0 || width > 0x7FFF || height > 0x7FFF || height < -0x7FFF) {
        throw bad("unusable bitmap size");
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) {
        throw bad("unsupported colour depth " + std::to_string(bitCount));
    }
    if (compression > 2 || (compression == 1 && bitCount != 8) ||
        (compression == 2 && bitCount != 4)) {
        throw bad("unsupported compression");
    }
    const std::uint32_t paletteSize = bitCount <= 8 ? 1u << bitCount : 0u;
    const std::uint32_t fileColours = clrUsed != 0 ? clrUsed : paletteSize;
    if (bitCount <= 8 && fileColours > paletteSize) {
        throw bad("colour table too large");
    }
    const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bitCount + 31) / 32) * 4;
    const std::uint64_t bits = compression == 0 ? stride * rows : sizeImage;
    const std::uint64_t tableStart = kFileHeader + headerSize;
    const std::uint64_t tableEnd = tableStart + (bitCount <= 8 ? fileColours * 4ull : 0);
    if (tableEnd > file.size() || offBits < tableEnd || offBits + bits > file.size() || bits == 0) {
        throw bad("file is truncated or its offsets are inconsistent");
    }
    std::vector<unsigned char> dib(file.begin() + kFileHeader,
                                   file.begin() + static_cast<long>(kFileHeader + kInfoHeader));
    PutU32(dib, 0, kInfoHeader);
    PutU32(dib, 32, 0);  // biClrUsed: the full table follows
    dib.insert(dib.end(), file.begin() + static_cast<long>(tableStart),
               file.begin() + static_cast<long>(tableEnd));
    dib.resize(kInfoHeader + paletteSize * 4ull, 0);
    dib.insert(dib.end(), file.begin() + offBits, file.begin() + static_cast<long>(offBits + bits));
    return dib;
}

}  // namespace corvane::rc
