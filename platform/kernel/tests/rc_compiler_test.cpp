// The resource compiler on scripts written to a scratch folder: what it
// accepts, and the file:line errors it gives for bad input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/kernel/rc/compiler.h"

namespace fs = std::filesystem;
using corvane::rc::CompiledScript;
using corvane::rc::CompileScript;

namespace {

// Feeds short scripts to the resource compiler and checks either the resources it returns or the
// text of the exception it throws. Compile writes the script to test.rc in a scratch folder that
// is new for each test, and ErrorOf wraps it to turn a failure into a string. Headers and bitmaps
// that a script names must be written before compiling. Find then picks a numbered resource out of
// the result.
class RcCompiler : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kernel_rc_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Creates missing parent folders, so a name such as "inc/defs.rc" works. The returned path is
    // also how the compiler's messages name the file.
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = dir + "/" + name;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    CompiledScript Compile(const std::string& script) {
        return CompileScript(Write("test.rc", script), {});
    }
    // The error message for a script, or "" when it compiles.
    std::string ErrorOf(const std::string& script) {
        try {
            Compile(script);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
    // Resources with a text name are passed over. The result points into `c`, so `c` must outlive
    // it; null means no match.
    const corvane::rc::Resource* Find(const CompiledScript& c, int type, int number) {
        for (const auto& r : c.resources) {
            if (r.type == type && r.name.isNumber && r.name.number == number) {
                return &r;
            }
        }
        return nullptr;
    }

    std::string dir;
};

TEST_F(RcCompiler, BadInputNamesFileAndLine) {
    struct Case {
        const char* script;
        int line;
        // A fragment looked for anywhere in the message, so the variable rest need not be spelled
        // out.
        const char* message;
    };
    const Case cases[] = {
        {"STRINGTABLE\nBEGIN\n 1 \"open\nEND\n", 3, "unterminated string"},
        {"STRINGTABLE\nBEGIN\n 1 \"a\\qb\"\nEND\n", 3, "unknown escape sequence \\q"},
        {"STRINGTABLE\nBEGIN\n 1 \"a\"\n\n 1 \"b\"\nEND\n", 5, "string 1 already defined at"},
        {"STRINGTABLE\nBEGIN\n NO_SUCH_ID \"a\"\nEND\n", 3, "unknown identifier 'NO_SUCH_ID'"},
        {"STRINGTABLE\nBEGIN\n 1 \"a\"\n", 3, "expected END, found the end of the input"},
        {"D DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP | WS_BOGUS\nBEGIN\nEND\n", 2,
         "unknown identifier 'WS_BOGUS'"},
        {"D DIALOG 0, 0, 10, 10\nBEGIN\n  BUTTONX \"a\", 1, 0, 0, 1, 1\nEND\n", 3,
         "unknown control statement"},
        {"D DIALOG 0, 0, 10\nBEGIN\nEND\n", 2, "expected ',', found 'BEGIN'"},
        {"D DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", 1, 0, 0, 1, 40000\nEND\n", 3,
         "coordinate out of range"},
        {"D DIALOG 0, 0, 1, 1\nBEGIN\nEND\nd DIALOG 0, 0, 1, 1\nBEGIN\nEND\n", 4,
         "resource D already defined at"},
        {"D MENU\nBEGIN\nEND\n", 1, "unsupported resource type, found 'MENU'"},
        {"1 BITMAP \"missing.bmp\"\n", 1, "cannot open bitmap file"},
        {"1 BITMAP \"text.bmp\"\n", 1, "not a Windows bitmap file"},
        {"#include \"nothere.h\"\n", 1, "cannot find include file 'nothere.h'"},
        {"#ifdef X\n", 0, "#if without #endif"},
        {"#endif\n", 1, "#endif without #if"},
        {"#bogus\n", 1, "unknown directive #bogus"},
        {"#define F(x) x\nSTRINGTABLE\nBEGIN\n F(1) \"a\"\nEND\n", 4, "cannot be used"},
        {"STRINGTABLE\nBEGIN\n 1 \"a\"\nEND\n@\n", 5, "unexpected character '@'"},
        {"STRINGTABLE\nBEGIN\n 1/0 \"a\"\nEND\n", 3, "division by zero"},
    };
    // Must exist before the loop, or its case would fail as a missing file. Its 58 bytes exceed
    // the 54 of a file header plus a 40-byte info header, so shortness alone is no ground for
    // refusing it.
    Write("text.bmp", "just some text, certainly not a bitmap file at all........");
    for (const Case& c : cases) {
        const std::string error = ErrorOf(c.script);
        const std::string where = dir + "/test.rc:" + std::to_string(c.line) + ": error: ";
        // rfind from position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(error.rfind(where, 0), 0u) << c.script << "\n" << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.script << "\n" << error;
    }
}

TEST_F(RcCompiler, StringsLongerThanALengthByteAreRefused) {
    // 255 is the largest length one byte can hold; the second script adds one more character and
    // must fail.
    const std::string ok(255, 'a');
    EXPECT_EQ(ErrorOf("STRINGTABLE\nBEGIN\n 1 \"" + ok + "\"\nEND\n"), "");
    EXPECT_NE(ErrorOf("STRINGTABLE\nBEGIN\n 1 \"" + ok + "a\"\nEND\n").find("longer than 255"),
              std::string::npos);
}

TEST_F(RcCompiler, ErrorsInsideAnIncludedFileNameThatFile) {
    Write("inc/defs.rc", "STRINGTABLE\nBEGIN\n 1 BAD\nEND\n");
    const std::string error = ErrorOf("// comment\n#include \"inc/defs.rc\"\n");
    EXPECT_EQ(error.rfind(dir + "/inc/defs.rc:3: error:", 0), 0u) << error;
}

TEST_F(RcCompiler, HeadersShareDefinesAndConditionalsWork) {
    // Only the directives matter to a script: the struct line, with its lone quote, must be
    // skipped and not read as an open string.
    Write("ids.h",
          "#pragma once\n#ifndef IDS_H\n#define IDS_H\n"
          "#include <cstdint>\n"
          "#define BASE 0x10\n#define NEXT (BASE + 1) /* a comment */\n"
          "#define LONGNUM 100L\n#define TEXT_MACRO \"not a number\"\n"
          "struct NotForTheScript { int x = '\"'; };\n#endif\n");
    // BASE is 16, so the first branch is taken and the #elif must be skipped although it is true
    // as well. The lone quote under NOT_DEFINED must not count as an open string either.
    const CompiledScript c = Compile(
        "#include \"ids.h\"\n#include \"ids.h\"\n"
        "#if defined(BASE) && BASE > 8\n#define CHOSEN 1\n#elif 1\n#define CHOSEN 2\n#else\n"
        "#define CHOSEN 3\n#endif\n"
        "#ifdef NOT_DEFINED\n this is not a script \"\n#endif\n"
        "STRINGTABLE\nBEGIN\n"
        " NEXT, \"next\"\n LONGNUM \"long\"\n CHOSEN \"chosen\"\n"
        " 0x20 | 0x03 \"or\"\n 2 \"multi\\\n  line\"\n"
        "END\n");
    // 17 and 35 share block 3; 1, 2 and 100 fall in blocks 1 and 7.
    const auto* block2 = Find(c, 6, 2);
    // String n lies in block n / 16 + 1: NEXT is 16 + 1 = 17 and gives block 2, 0x20 | 0x03 is 35
    // and gives 3, 100 gives 7, and both 1 and 2 give 1.
    ASSERT_NE(block2, nullptr);
    const std::string data(block2->data.begin(), block2->data.end());
    // Each string is stored as a length byte followed by its characters, without a closing null.
    EXPECT_NE(data.find("\x04next"), std::string::npos);
    const auto* block1 = Find(c, 6, 1);
    ASSERT_NE(block1, nullptr);
    EXPECT_EQ(block1->data[0], 0);  // string 0: none
    EXPECT_EQ(block1->data[1], 6);  // string 1: "chosen"
    ASSERT_NE(Find(c, 6, 7), nullptr);
    EXPECT_EQ(c.filesRead.size(), 2u);  // the script and ids.h, once
}

// A .bmp as newer tools write it: a 124-byte header, a colour table of only
// the colours used, and a gap before the bits.
std::string ModernBitmap() {
    std::string b;
    auto u16 = [&b](unsigned v) { b += char(v & 0xFF), b += char(v >> 8); };
    auto u32 = [&](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
    // 14 + 124 + 8 + 6 = 152. Two rows follow, each with three 4-bit pixels padded to four bytes,
    // which makes the file 160 bytes long.
    const unsigned offBits = 14 + 124 + 2 * 4 + 6;
    b += "BM";
    u32(offBits + 8);
    u32(0);
    u32(offBits);
    u32(124);  // header size
    u32(3);    // width
    u32(2);    // height
    u16(1);
    u16(4);  // bits per pixel
    u32(0);  // BI_RGB
    u32(8);
    u32(0), u32(0);
    u32(2);  // colours used
    u32(0);
    // 54 bytes are written so far; the other 84 are filled with a nonzero value, as is the gap
    // below, so that stray bytes copied from either would show in the result.
    b.resize(14 + 124, '\x77');                               // the rest of a V5 header
    // The explicit length is needed because the data contains zero bytes, at which a plain literal
    // would end.
    b += std::string("\x01\x02\x03\x00\x04\x05\x06\x00", 8);  // two colours
    b += std::string(6, '\x55');                              // gap
    b += std::string("\x01\x10\x00\x00\x10\x01\x00\x00", 8);  // bits
    return b;
}

TEST_F(RcCompiler, BitmapsBecomeWindows3PackedDibs) {
    Write("modern.bmp", ModernBitmap());
    const CompiledScript c = Compile("9 BITMAP modern.bmp\n");
    ASSERT_EQ(c.resources.size(), 1u);
    const std::vector<unsigned char>& dib = c.resources[0].data;
    // The header shrinks to 40 bytes, the two colours grow to a full table of 16, and the gap is
    // gone: 40 + 64 + 8 = 112.
    ASSERT_EQ(dib.size(), 40u + 16 * 4 + 8);
    EXPECT_EQ(dib[0], 40);  // biSize
    EXPECT_EQ(dib[14], 4);  // biBitCount
    EXPECT_EQ(dib[32], 0);  // biClrUsed: the full table of 16
    EXPECT_EQ(dib[40], 1);  // first colour
    EXPECT_EQ(dib[44], 4);  // second colour
    EXPECT_EQ(dib[48], 0);  // padding entries
    // The bits start at 40 + 2^4 * 4.
    EXPECT_EQ(dib[104], 0x01);
    EXPECT_EQ(dib[105], 0x10);
    // The second stored row, four bytes after the first.
    EXPECT_EQ(dib[108], 0x10);
}

TEST_F(RcCompiler, GeneratedSourceAndDependencies) {
    const std::string bmp = std::string(KERNEL_FIXTURES) + "/glyphs.bmp";
    fs::create_directories(dir + "/art");
    fs::copy_file(bmp, dir + "/art/Tool.bmp");
    // After C++ unescaping, the script holds a doubled backslash in the first file name and a
    // single one in the second. Both must reach the same file, so the \T is not refused as an
    // unknown escape.
    const CompiledScript c = Compile(
        "\"My Dialog\" DIALOG 0,0,1,1\nBEGIN\nEND\n"
        "7 BITMAP \"art\\\\Tool.bmp\"\n8 BITMAP \"art\\Tool.bmp\"\n");
    ASSERT_EQ(c.resources.size(), 3u);
    EXPECT_EQ(c.resources[0].name.text, "MY DIALOG");
    // Only the 14-byte file header is dropped, leaving 112 bytes.
    EXPECT_EQ(c.resources[1].data.size(), 126u - 14u);
    const std::string source = corvane::rc::GenerateSource(c, "test.rc");
    EXPECT_NE(source.find("\"MY DIALOG\""), std::string::npos);
    EXPECT_NE(source.find("corvane::ResourceRegistrar"), std::string::npos);
    const std::string dep = corvane::rc::GenerateDepfile(c, "out.cpp");
    EXPECT_EQ(dep.rfind("out.cpp:", 0), 0u);
    // The path is listed with a forward slash although the script wrote backslashes.
    EXPECT_NE(dep.find("art/Tool.bmp"), std::string::npos);
}

}  // namespace
