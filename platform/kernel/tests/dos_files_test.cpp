// DOS names on the host file system: case-insensitive resolution, drive
// letters, OpenFile and the _l* file calls.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/windows.h"

namespace fs = std::filesystem;

namespace {

class DosFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp fills in the X's in place, so the template has to be a writable array.
        char tmpl[] = "/tmp/kernel_dos_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        fs::create_directories(root + "/Data/Sub");
        std::ofstream(root + "/Data/WS01.KVD") << "0123456789";
        std::ofstream(root + "/Data/Sub/Mixed.Txt") << "x";
    }
    void TearDown() override {
        fs::remove_all(root);
        unsetenv("CORVANE_DRIVE_Q");
    }
    std::string root;
};

TEST_F(DosFiles, ResolvesEachComponentWithoutRegardToCase) {
    struct Case {
        std::string dos;
        std::string host;
    };
    const Case cases[] = {
        {"\\data\\ws01.kvd", "/Data/WS01.KVD"},
        {"/DATA/SUB/mixed.txt", "/Data/Sub/Mixed.Txt"},
        {"\\Data\\\\sub\\MIXED.TXT", "/Data/Sub/Mixed.Txt"},
        {"\\data\\new.kvd", "/Data/new.kvd"},         // missing file keeps its name
        {"\\nodir\\SUB\\x.kvd", "/nodir/SUB/x.kvd"},  // nothing after a missing part is searched
        {"\\data\\", "/Data"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveDosPath((root + c.dos).c_str()), root + c.host) << c.dos;
    }
    EXPECT_EQ(ResolveDosPath(nullptr), "");
    EXPECT_EQ(ResolveDosPath("\\"), "/");
}

TEST_F(DosFiles, DriveLettersMapThroughTheEnvironment) {
    // Without a mapping the letter is dropped and the path is a host path.
    EXPECT_EQ(ResolveDosPath(("c:" + root + "\\DATA\\ws01.kvd").c_str()), root + "/Data/WS01.KVD");
    setenv("CORVANE_DRIVE_Q", root.c_str(), 1);
    EXPECT_EQ(ResolveDosPath("Q:\\DATA\\WS01.KVD"), root + "/Data/WS01.KVD");
    // No backslash follows the colon here, yet the path still starts at the mapped folder.
    EXPECT_EQ(ResolveDosPath("q:data\\sub"), root + "/Data/Sub");
}

// The steps build on one file position. From the end at 10, going back 3 gives 7, and "AB" then
// overwrites bytes 7 and 8 without changing the length. The empty write at 5 cuts the file, so the
// next seek to the end gives 5.
TEST_F(DosFiles, ReadWriteSeekAndClose) {
    const std::string name = root + "\\DATA\\ws01.kvd";
    HFILE hf = _lopen(name.c_str(), READ_WRITE);
    ASSERT_NE(hf, HFILE_ERROR);
    char buf[16] = {};
    EXPECT_EQ(_lread(hf, buf, 4), 4u);
    EXPECT_STREQ(buf, "0123");
    EXPECT_EQ(_llseek(hf, 0, FILE_END), 10);
    EXPECT_EQ(_lread(hf, buf, 4), 0u);  // at the end
    EXPECT_EQ(_llseek(hf, -3, FILE_CURRENT), 7);
    EXPECT_EQ(_lwrite(hf, "AB", 2), 2u);
    EXPECT_EQ(_llseek(hf, 5, FILE_BEGIN), 5);
    EXPECT_EQ(_lwrite(hf, "", 0), 0u);  // writing nothing cuts the file here
    EXPECT_EQ(_llseek(hf, 0, FILE_END), 5);
    EXPECT_EQ(_llseek(hf, -1, FILE_BEGIN), HFILE_ERROR);
    EXPECT_EQ(_llseek(hf, 0, 7), HFILE_ERROR);
    EXPECT_EQ(_lclose(hf), 0);
    EXPECT_EQ(fs::file_size(root + "/Data/WS01.KVD"), 5u);

    // A closed or foreign handle is refused.
    EXPECT_EQ(_lclose(hf), HFILE_ERROR);
    // The read and write calls return an unsigned count, so the error value is cast to compare as
    // the same type.
    EXPECT_EQ(_lread(hf, buf, 1), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(_lwrite(hf, "x", 1), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(_lread(STDIN_FILENO, buf, 1), static_cast<UINT>(HFILE_ERROR));
    // Were this close to succeed, the rest of the test output would be lost.
    EXPECT_EQ(_lclose(STDOUT_FILENO), HFILE_ERROR);
}

TEST_F(DosFiles, OpenModesAndCreation) {
    EXPECT_EQ(_lopen((root + "\\data\\missing").c_str(), READ), HFILE_ERROR);
    EXPECT_EQ(_lopen((root + "\\data").c_str(), READ), HFILE_ERROR);  // a directory
    // 3 is none of the access modes for reading, writing or both.
    EXPECT_EQ(_lopen((root + "\\data\\ws01.kvd").c_str(), 3), HFILE_ERROR);

    HFILE ro = _lopen((root + "\\data\\ws01.kvd").c_str(), READ | OF_SHARE_DENY_WRITE);
    ASSERT_NE(ro, HFILE_ERROR);
    EXPECT_EQ(_lwrite(ro, "x", 1), static_cast<UINT>(HFILE_ERROR));
    _lclose(ro);

    HFILE created = _lcreat((root + "\\data\\NEW.DAT").c_str(), 0);
    ASSERT_NE(created, HFILE_ERROR);
    // The handle from _lcreat both writes and reads: the five bytes come back after a seek to the
    // start, with no reopening.
    EXPECT_EQ(_hwrite(created, "hello", 5), 5);
    EXPECT_EQ(_llseek(created, 0, FILE_BEGIN), 0);
    char buf[8] = {};
    EXPECT_EQ(_hread(created, buf, 5), 5);
    EXPECT_STREQ(buf, "hello");
    _lclose(created);
    EXPECT_TRUE(fs::exists(root + "/Data/NEW.DAT"));
}

TEST_F(DosFiles, OpenFileReportsPathAndDosErrors) {
    OFSTRUCT of;
    HFILE hf = OpenFile((root + "\\data\\ws01.kvd").c_str(), &of, OF_READ);
    ASSERT_NE(hf, HFILE_ERROR);
    EXPECT_EQ(of.cBytes, sizeof(OFSTRUCT));
    EXPECT_STREQ(of.szPathName, (root + "/Data/WS01.KVD").c_str());
    _lclose(hf);

    hf = OpenFile(nullptr, &of, OF_REOPEN | OF_READ);  // the path left in the structure
    EXPECT_NE(hf, HFILE_ERROR);
    _lclose(hf);

    // OF_EXIST closes the file again itself, so the result is only compared and there is nothing
    // to close.
    EXPECT_NE(OpenFile((root + "\\DATA\\WS01.kvd").c_str(), &of, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(OpenFile((root + "\\data\\none.kvd").c_str(), &of, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, DOSERR_FILE_NOT_FOUND);
    // The error code tells which part is missing: above, the folder exists and the file does not;
    // here the folder itself is absent.
    EXPECT_EQ(OpenFile((root + "\\nodir\\none.kvd").c_str(), &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, DOSERR_PATH_NOT_FOUND);

    hf = OpenFile((root + "\\data\\made.kvd").c_str(), &of, OF_CREATE | OF_WRITE);
    ASSERT_NE(hf, HFILE_ERROR);
    _lclose(hf);
    // Success is reported as 1, not as a handle, so no _lclose follows.
    EXPECT_EQ(OpenFile((root + "\\DATA\\MADE.KVD").c_str(), &of, OF_DELETE), 1);
    EXPECT_FALSE(fs::exists(root + "/Data/made.kvd"));
    EXPECT_EQ(OpenFile((root + "\\DATA\\MADE.KVD").c_str(), &of, OF_DELETE), HFILE_ERROR);
    EXPECT_EQ(OpenFile("x", nullptr, OF_READ), HFILE_ERROR);
}

TEST_F(DosFiles, LongPathsAreCutToTheStructureField) {
    std::string deep = root;
    for (int i = 0; i < 12; ++i) {
        // Each round adds 27 characters, so twelve add 324 to the root, enough to overfill
        // szPathName.
        deep += "/directory_with_a_long_name";
    }
    fs::create_directories(deep);
    std::ofstream(deep + "/F.TXT") << "y";
    OFSTRUCT of;
    // The nonzero fill means that a null found in szPathName must have been written by OpenFile;
    // without one, strnlen would return the whole field size instead of one less.
    std::memset(&of, 0x55, sizeof of);
    HFILE hf = OpenFile((deep + "/f.txt").c_str(), &of, OF_READ);
    ASSERT_NE(hf, HFILE_ERROR);
    EXPECT_EQ(strnlen(of.szPathName, sizeof of.szPathName), sizeof of.szPathName - 1);
    _lclose(hf);
}

}  // namespace
