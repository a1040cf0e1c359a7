// Reading MIB files through MibOpen: what a well-formed file gives, and the
// file and line of every kind of mistake.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "suite/mibdb/mibdb.h"
#include "suite/mibdb/tests/mib_fixture.h"

namespace {

using mibtest::MibFile;

// Closing after each test keeps a MIB opened by one test from answering in the next.
class MibFileTest : public ::testing::Test {
  protected:
    void TearDown() override { MibClose(); }

    // MibOpen's status and error text for a file holding `text`; the error
    // text has the file's path replaced by "F".
    std::string Open(const std::string& text) {
        MibFile file(text);
        char error[200];
        WORD status = MibOpen(file.path().c_str(), error, sizeof error);
        // Read before the status is looked at, so MibOpen has to leave a terminated string on
        // success too.
        std::string message = error;
        if (message.rfind(file.path(), 0) == 0) {
            // The temporary path differs from run to run. With "F" in its place the expected
            // messages can be written as constants.
            message = "F" + message.substr(file.path().size());
        }
        return status == MIB_OK ? "ok" : message;
    }
};

const char* const kObject = "object 1 A\ntype ST\nlength 10\n";

TEST_F(MibFileTest, MalformedFilesAreRefusedWithTheirLine) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"objekt 1 A\n", "F:1: unknown keyword 'objekt'"},
        {"# comment\n\ntype ST\n", "F:3: type before the first object"},
        {"object 1.0.2 A\n", "F:1: bad object identifier (components 1 to 255, dotted)"},
        {"object 256 A\n", "F:1: bad object identifier (components 1 to 255, dotted)"},
        {"object 1.2.3.4.5.6.7.8.9 A\n", "F:1: the object identifier has more than 8 components"},
        {"object 1\n", "F:1: the object has no name"},
        {"object 1 A\nlength 4\n", "F:1: object 1 has no type"},
        {"object 1 A\ntype XX\n", "F:2: unknown type 'XX'"},
        {"object 1 A\ntype ST\nlength 70000\n", "F:3: the length is out of range"},
        {"object 1 A\ntype ST\nlength 4 bytes\n", "F:3: unexpected text after the length"},
        {"object 1 A\ntype ST\ntype CFG\n", "F:3: type given twice"},
        {std::string(kObject) + "object 1 B\n", "F:4: object 1 is defined twice"},
        {std::string(kObject) + "field 1 X\noffset 0\nlength 4\n", "F:4: field 1 has no type"},
        {std::string(kObject) + "field 1 X\noffset 8\nlength 4\ntype id\n",
         "F:4: field 1 ends at 12, past the object's length 10"},
        {std::string(kObject) + "field 1 X\noffset 0\nlength 1\ntype id\nlocation 1\n",
         "F:8: location of the object after its first field"},
        {std::string(kObject) + "offset 0\n", "F:4: offset outside a field"},
        {std::string(kObject) + "field 2.1 X\noffset 0\nlength 1\ntype id\n",
         "F:4: field 2.1 needs a group field 2 (type group)"},
        {std::string(kObject) + "field 2 G\noffset 0\nlength 2\ntype group\nfield 2.1 X\noffset "
                                "1\nlength 2\ntype id\n",
         "F:8: field 2.1 lies outside its group 2"},
        {std::string(kObject) + "field 1 G\noffset 0\nlength 2\ntype group\nvalue 1 one\n",
         "F:4: group field 1 cannot have values"},
        {std::string(kObject) + "field 1 X\noffset 0\nlength 1\ntype bits\nvalue x one\n",
         "F:8: the value is not a number"},
        {std::string(kObject) + "field 1 X\noffset 0\nlength 1\ntype bits\nvalue 4294967296 a\n",
         "F:8: the value is out of range"},
        {std::string(kObject) + "field 1 X\noffset 0\nlength 1\ntype bits\nvalue 1\n",
         "F:8: the value has no name"},
        {std::string(kObject) + "field 1 X\noffset 0\nlength 1\ntype id\nfield 1 Y\n",
         "F:8: field 1 is defined twice"},
        {"object 1 " + std::string(2100, 'n') + "\ntype ST\nlength 1\n",
         "F:1: the description of object 1 does not fit in 2048 bytes"},
    };
    for (const Case& c : cases) {
        // EXPECT lets the remaining cases run after a failure, and the file's text is printed to
        // tell which one failed.
        EXPECT_EQ(Open(c.text), c.error) << c.text;
    }
}

TEST_F(MibFileTest, WellFormedFilesAreAcceptedWhateverTheirLayout) {
    // A file without objects is a valid MIB, not an error.
    EXPECT_EQ(Open(""), "ok");
    EXPECT_EQ(Open("# nothing but a comment\n"), "ok");
    // One file gathers what the reader has to tolerate: leading blanks and tabs, CRLF beside plain
    // line ends, blanks within a name, a component above 127, types given as numbers, a
    // hexadecimal length, a negative value and an "otherwise" with no text.
    EXPECT_EQ(Open("  object 2.200 Name with blanks\r\n\ttype 77\r\n length 0x10\r\n"
                   "field 1 F\noffset 0\nlength 2\ntype 99\nvalue -1 minus one\notherwise\n"),
              "ok");
}

TEST_F(MibFileTest, AFailedOpenKeepsTheMibInUse) {
    // Stays in scope to the end of the test, so its file is still there while the second open
    // fails.
    MibFile good{kObject};
    ASSERT_EQ(MibOpen(good.path().c_str(), nullptr, 0), MIB_OK);
    // Too small on purpose: 15 characters of the message fit, and the last byte is the terminating
    // null.
    char error[16];
    EXPECT_EQ(MibOpen("/nonexistent/dir/x.mib", error, sizeof error), MIB_BADFILE);
    EXPECT_EQ(std::string(error), "/nonexistent/di") << "cut to the buffer, terminated";

    BYTE buffer[MIB_DESCRIPTION_SIZE];
    const BYTE first[8] = {};
    ASSERT_EQ(MibGetObjectDescription(first, MIB_NEXT, buffer, sizeof buffer, nullptr), MIB_OK);
    // The length of 10 comes from kObject, which shows that the first MIB still answers after the
    // failed open.
    EXPECT_EQ(+reinterpret_cast<const _MibObjectDescription*>(buffer)->usMOD_Length, 10);
}

// A FIFO would block the reader and a folder cannot be read as text: both
// are refused before anything is read.
TEST_F(MibFileTest, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    // The process number in the name keeps test runs going on at the same time out of each other's
    // folder.
    std::string folder = ::testing::TempDir() + "mibdb-not-regular-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    std::string fifo = folder + "/fifo.mib";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Nothing writes to the FIFO, so a reader that simply opened it would hang the test instead of
    // failing it.
    for (const std::string& path : {fifo, folder}) {
        char error[256];
        EXPECT_EQ(MibOpen(path.c_str(), error, sizeof error), MIB_BADFILE);
        EXPECT_EQ(std::string(error), path + ": not a regular file");
    }
    // The FIFO has to go first, because rmdir removes only an empty folder.
    unlink(fifo.c_str());
    rmdir(folder.c_str());
}

}  // namespace
