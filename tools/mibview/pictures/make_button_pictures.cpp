// mibview-pictures: turns the text drawings of the "BorBtn" pictures into
// the 16-colour bitmaps the resource script names.
//
//   mibview-pictures OUT-DIR NNN-name.pic ...
//
// A drawing is a grid of colour letters, one row a line ('#' lines are
// comments), that all have the same width. Each drawing becomes the three
// pictures of button NNN, each a 3-pixel frame around the drawing:
// 1NNN.bmp normal (raised), 3NNN.bmp pressed (sunken, the drawing one pixel
// down and right) and 5NNN.bmp focused (raised, with a dotted frame round the
// drawing). OUT-DIR also gets pictures.rc, the BITMAP statements for all.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The 16 colours of the standard palette, with the letter that draws each.
struct Colour {
    char letter;
    std::uint8_t r, g, b;
};
constexpr std::array<Colour, 16> kPalette = {{{'k', 0, 0, 0},
                                              {'r', 128, 0, 0},
                                              {'g', 0, 128, 0},
                                              {'y', 128, 128, 0},
                                              {'b', 0, 0, 128},
                                              {'m', 128, 0, 128},
                                              {'c', 0, 128, 128},
                                              {'s', 192, 192, 192},
                                              {'d', 128, 128, 128},
                                              {'R', 255, 0, 0},
                                              {'G', 0, 255, 0},
                                              {'Y', 255, 255, 0},
                                              {'B', 0, 0, 255},
                                              {'M', 255, 0, 255},
                                              {'C', 0, 255, 255},
                                              {'w', 255, 255, 255}}};
constexpr int kBlack = 0, kShadow = 8, kFace = 7, kWhite = 15;
constexpr int kFrame = 3;  // pixels between the drawing and the picture's edge

using Picture = std::vector<std::vector<int>>;  // rows of palette indexes

int IndexOf(char letter) {
    if (letter == '.') {
        return kFace;
    }
    for (std::size_t i = 0; i < kPalette.size(); ++i) {
        if (kPalette[i].letter == letter) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool ReadDrawing(const std::string& path, Picture& out) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read\n", path.c_str());
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<int> row;
        for (char c : line) {
            int index = IndexOf(c);
            if (index < 0) {
                std::fprintf(stderr, "%s:%d: '%c' is not a colour letter\n", path.c_str(), number,
                             c);
                return false;
            }
            row.push_back(index);
        }
        if (!out.empty() && row.size() != out.front().size()) {
            std::fprintf(stderr, "%s:%d: rows differ in width\n", path.c_str(), number);
            return false;
        }
        out.push_back(std::move(row));
    }
    if (out.empty()) {
        std::fprintf(stderr, "%s: no drawing\n", path.c_str());
        return false;
    }
    return true;
}

enum class Form { Normal, Pressed, Focused };

Picture Button(const Picture& drawing, Form form) {
    const int w = static_cast<int>(drawing.front().size()) + 2 * kFrame;
    const int h = static_cast<int>(drawing.size()) + 2 * kFrame;
    Picture p(h, std::vector<int>(w, kFace));
    for (int x = 0; x < w; ++x) {
        p[0][x] = p[h - 1][x] = kBlack;
    }
    for (int y = 0; y < h; ++y) {
        p[y][0] = p[y][w - 1] = kBlack;
    }
    const bool pressed = form == Form::Pressed;
    for (int x = 1; x < w - 1; ++x) {
        p[1][x] = pressed ? kShadow : kWhite;
        if (!pressed) {
            p[h - 2][x] = kShadow;
        }
    }
    for (int y = 1; y < h - 1; ++y) {
        p[y][1] = pressed ? kShadow : kWhite;
        if (!pressed) {
            p[y][w - 2] = kShadow;
        }
    }
    const int shift = pressed ? 1 : 0;
    for (std::size_t y = 0; y < drawing.size(); ++y) {
        for (std::size_t x = 0; x < drawing[y].size(); ++x) {
            int px = static_cast<int>(x) + kFrame + shift;
            int py = static_cast<int>(y) + kFrame + shift;
            if (px < w - 2 && py < h - 2) {
                p[py][px] = drawing[y][x];
            }
        }
    }
    if (form == Form::Focused) {
        for (int x = 2; x < w - 2; x += 2) {
            p[2][x] = p[h - 3][x] = kBlack;
        }
        for (int y = 2; y < h - 2; y += 2) {
            p[y][2] = p[y][w - 3] = kBlack;
        }
    }
    return p;
}

void Put(std::vector<std::uint8_t>& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// A Windows 3.x .bmp: file header, 40-byte info header, 16 colours, 4 bits a
// pixel, rows from the bottom up, each padded to 4 bytes.
bool WriteBitmap(const std::filesystem::path& path, const Picture& p) {
    const int w = static_cast<int>(p.front().size());
    const int h = static_cast<int>(p.size());
    const int stride = ((w * 4 + 31) / 32) * 4;
    const std::uint32_t offBits = 14 + 40 + 16 * 4;
    std::vector<std::uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    Put(b, offBits + stride * h, 4);
    Put(b, 0, 4);
    Put(b, offBits, 4);
    Put(b, 40, 4);
    Put(b, w, 4);
    Put(b, h, 4);
    Put(b, 1, 2);
    Put(b, 4, 2);
    Put(b, 0, 4);
    Put(b, stride * h, 4);
    Put(b, 0, 4);
    Put(b, 0, 4);
    Put(b, 16, 4);
    Put(b, 0, 4);
    for (const Colour& c : kPalette) {
        b.insert(b.end(), {c.b, c.g, c.r, 0});
    }
    for (int y = h - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < w; ++x) {
            row[x / 2] |= static_cast<std::uint8_t>(p[y][x] << ((x % 2) ? 0 : 4));
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: mibview-pictures OUT-DIR NNN-name.pic ...\n", stderr);
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    std::filesystem::create_directories(outDir);
    std::string script =
        "// Generated by mibview-pictures from the drawings in tools/mibview/pictures.\n";
    for (int i = 2; i < argc; ++i) {
        const std::string id = std::filesystem::path(argv[i]).filename().string().substr(0, 3);
        Picture drawing;
        if (id.size() != 3 || !ReadDrawing(argv[i], drawing)) {
            return 1;
        }
        const struct {
            char first;
            Form form;
        } forms[] = {{'1', Form::Normal}, {'3', Form::Pressed}, {'5', Form::Focused}};
        for (const auto& f : forms) {
            const std::string name = std::string(1, f.first) + id;
            if (!WriteBitmap(outDir / (name + ".bmp"), Button(drawing, f.form))) {
                std::fprintf(stderr, "%s: cannot write %s.bmp\n", argv[1], name.c_str());
                return 1;
            }
            script.append(name).append(" BITMAP \"").append(name).append(".bmp\"\n");
        }
    }
    std::ofstream(outDir / "pictures.rc") << script;
    return 0;
}
