// Text drawings of bitmaps: the letters, the lines a drawing file holds, and
// the .bmp written from them as the resource compiler reads it back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel/rc/colour_drawing.h"
#include "platform/kernel/rc/script_model.h"

namespace fs = std::filesystem;
namespace drawing = corvane::drawing;

namespace {

class ColourDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/colour_drawing_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path Write(const std::string& name, const std::string& text) {
        fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    fs::path dir;
};

TEST(ColourLetters, EachLetterDrawsItsPaletteEntry) {
    const std::string letters = "krgybmcsdRGYBMCw";
    for (std::size_t i = 0; i < letters.size(); ++i) {
        EXPECT_EQ(drawing::ColourIndex(letters[i]), i) << letters[i];
    }
    EXPECT_EQ(drawing::ColourIndex('.'), drawing::kFace);
    for (char bad : {'K', 'x', ' ', '#', '\0'}) {
        EXPECT_FALSE(drawing::ColourIndex(bad).has_value()) << int(bad);
    }
    drawing::LetterError error{};
    EXPECT_EQ(drawing::RowOf("k.w", error), (drawing::Row{0, 7, 15}));
    EXPECT_FALSE(drawing::RowOf("kwxk", error).has_value());
    EXPECT_EQ(error.at, 2u);
}

TEST_F(ColourDrawing, LinesLeaveOutCommentsAndBlankLinesAndCutDosEnds) {
    const auto text = drawing::ReadDrawingLines(Write("a.pic", "# note\r\nkw\r\n\nwk\n# end\n"));
    ASSERT_TRUE(text.has_value());
    ASSERT_EQ(text->lines.size(), 2u);
    EXPECT_EQ(text->lines[0].number, 2);
    EXPECT_EQ(text->lines[0].text, "kw");
    EXPECT_EQ(text->lines[1].number, 4);
    EXPECT_EQ(text->lines[1].text, "wk");
    EXPECT_EQ(text->lastLine, 5);
    EXPECT_FALSE(drawing::ReadDrawingLines(dir / "missing.pic").has_value());
}

// Three pixels a row pad each row to four bytes; rows are stored bottom up
// with the left pixel in the high nibble.
TEST_F(ColourDrawing, BitmapReadsBackAsTheDrawing) {
    const drawing::Picture picture = {{0, 9, 15}, {7, 8, 12}};
    const auto file = drawing::BitmapFile(picture, 16);
    ASSERT_EQ(file.size(), 14u + 40 + 64 + 2 * 4);
    EXPECT_EQ(file[46 + 4], 16);  // important colours, as asked
    const fs::path path = dir / "p.bmp";
    ASSERT_TRUE(drawing::WriteFile(path, file));

    const std::vector<unsigned char> dib = corvane::rc::ReadBitmapFile(path.string(), {});
    ASSERT_EQ(dib.size(), 40u + 64 + 2 * 4);
    EXPECT_EQ(dib[4], 3);                  // width
    EXPECT_EQ(dib[8], 2);                  // height
    EXPECT_EQ(dib[14], 4);                 // bits a pixel
    EXPECT_EQ(dib[40 + 9 * 4 + 2], 0xFF);  // red: blue, green, red, 0
    EXPECT_EQ(dib[40 + 9 * 4 + 0], 0x00);
    const std::vector<unsigned char> bits(dib.begin() + 40 + 64, dib.end());
    EXPECT_EQ(bits, (std::vector<unsigned char>{0x78, 0xC0, 0, 0, 0x09, 0xF0, 0, 0}));
}

TEST_F(ColourDrawing, WriteFileFailsWhereNoFileCanBe) {
    EXPECT_FALSE(drawing::WriteFile(dir / "no" / "such" / "p.bmp", {1, 2, 3}));
}

}  // namespace
