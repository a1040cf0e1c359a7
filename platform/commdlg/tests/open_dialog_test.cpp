// GetOpenFileName driven by scripted clicks and keys: one chosen file gives
// its full DOS path, several give the directory and the names separated by
// spaces, and nothing is written past the caller's buffer.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/commdlg/commdlg.h"
#include "platform/testing/harness.h"

namespace {

using wintest::Script;

// The cast to unsigned char is needed because tolower is undefined for negative values other than
// EOF.
std::string Lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// Gives each test a fresh directory of files and a filled-in OPENFILENAME. A test queues steps in
// a Script, and Run plays them against the dialog while GetOpenFileName is active.
class OpenDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/commdlgXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // Two names pass the first filter and can be carried; notes.txt needs another pattern, and
        // the name with a space matches but cannot be returned.
        for (const char* f : {"a.kvd", "B.KVD", "notes.txt", "with space.kvd"}) {
            Touch(f);
        }
        mkdir((dir_ + "/sub").c_str(), 0755);
        Touch("sub/c.kvd");
        // Builds the DOS path the tests expect: /tmp/commdlgAb12Cd becomes c:\tmp\commdlgab12cd.
        // mkdtemp may choose capitals, hence the lowering.
        dos_ = "c:";
        for (char c : Lower(dir_)) {
            dos_ += c == '/' ? '\\' : c;
        }
        // The fill shows later which bytes were written. The zero in front makes the initial file
        // name empty.
        std::memset(buffer_, 0x5A, sizeof buffer_);
        buffer_[0] = '\0';
        ofn_.lStructSize = OPENFILENAME_SIZE_WIN16;
        // Pairs of description and pattern; the literal's own terminator supplies the second zero
        // that ends the list.
        ofn_.lpstrFilter = "Workstation Data (*.kvd)\0*.KVD\0All Files (*.*)\0*.*\0";
        ofn_.nFilterIndex = 1;
        ofn_.lpstrFile = buffer_;
        ofn_.nMaxFile = 2048;
        ofn_.lpstrInitialDir = dir_.c_str();
        ofn_.lpstrTitle = "Non-Networked Workstation Import";
        ofn_.Flags =
            OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY;
    }
    void TearDown() override {
        wintest::DestroyAllWindows();
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // The name is relative to dir_, so a subdirectory must exist before a file in it is touched.
    void Touch(const char* name) {
        FILE* f = std::fopen((dir_ + "/" + name).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    BOOL Run(Script script) {
        return wintest::RunScript(std::move(script), [&] { return GetOpenFileName(&ofn_); });
    }
    // Reads a list box through its messages. It needs the dialog open, so the tests call it inside
    // script steps.
    static std::vector<std::string> Lines(int id) {
        HWND list = wintest::Control(id);
        std::vector<std::string> out;
        int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char line[256] = "";
            SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
            out.push_back(line);
        }
        return out;
    }
    // Clicks line `index` of the file list, measured when the step runs.
    static Script& ClickLine(Script& s, int index, uint16_t modifiers = 0) {
        // Captures by value, since the step runs after this function has returned and its
        // parameters are gone.
        return s.Do([=] {
            HWND list = wintest::Control(kOfnFileList);
            int h = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
            wintest::InjectClick(wintest::ScreenPointIn(list, 10, index * h + h / 2), 0, modifiers);
        });
    }

    std::string dir_, dos_;
    char buffer_[4096];
    OPENFILENAME ofn_{};
};

TEST_F(OpenDialogTest, OneFileGivesItsFullPath) {
    Script s;
    s.Check([&] {
        EXPECT_EQ(wintest::FindTopWindow("Non-Networked Workstation Import"),
                  wintest::ActiveDialog());
        // Only what matches the filter and what the result can carry.
        EXPECT_EQ(Lines(kOfnFileList), (std::vector<std::string>{"a.kvd", "b.kvd"}));
        EXPECT_EQ(Lines(kOfnDirList), (std::vector<std::string>{"[..]", "[sub]"}));
    });
    ClickLine(s, 1)
        .Check([] {
            char text[64] = "";
            GetWindowText(wintest::Control(kOfnEditName), text, sizeof text);
            EXPECT_STREQ(text, "b.kvd");
        })
        .Click(IDOK);
    ASSERT_TRUE(Run(s));
    EXPECT_EQ(std::string(buffer_), dos_ + "\\b.kvd");
    // Both offsets index into the returned buffer, so adding them gives the name and the extension
    // without its dot.
    EXPECT_EQ(std::string(buffer_ + ofn_.nFileOffset), "b.kvd");
    EXPECT_EQ(std::string(buffer_ + ofn_.nFileExtension), "kvd");
}

TEST_F(OpenDialogTest, SeveralFilesGiveTheDirectoryAndTheNames) {
    Script s;
    ClickLine(ClickLine(s, 0), 1, wintest::kCtrl).Click(IDOK);
    ASSERT_TRUE(Run(s));
    EXPECT_EQ(std::string(buffer_), dos_ + " a.kvd b.kvd");
    EXPECT_EQ(ofn_.nFileOffset, dos_.size() + 1);
}

TEST_F(OpenDialogTest, TypedNamesPatternsAndDirectories) {
    Script s;
    // A pattern followed by Enter refills the list and leaves the dialog open. Shift+Home then
    // selects the typed text so that "sub" replaces it, and Enter on a directory moves into it.
    s.Type("*.txt")
        .Key(VK_RETURN)
        .Check([] { EXPECT_EQ(Lines(kOfnFileList), (std::vector<std::string>{"notes.txt"})); })
        .Key(VK_HOME, wintest::kShift)
        .Type("sub")
        .Key(VK_RETURN)
        .Check([&] {
            char text[256] = "";
            GetWindowText(wintest::Control(kOfnDirText), text, sizeof text);
            EXPECT_EQ(std::string(text), dos_ + "\\sub");
        })
        .Type("c.kvd")
        .Key(VK_RETURN);
    ASSERT_TRUE(Run(s));
    EXPECT_EQ(std::string(buffer_), dos_ + "\\sub\\c.kvd");
}

TEST_F(OpenDialogTest, DirectoriesOpenByDoubleClickAndEnter) {
    Script s;
    s.Do([] {
         HWND dirs = wintest::Control(kOfnDirList);
         int h = static_cast<int>(SendMessage(dirs, LB_GETITEMHEIGHT, 0, 0));
         // Row 0 is "[..]", so the middle of row 1 is h + h / 2. Two clicks at the same point make
         // the double click.
         POINT p = wintest::ScreenPointIn(dirs, 10, h + h / 2);  // "[sub]"
         wintest::InjectClick(p);
         wintest::InjectClick(p);
     })
        .Check([] { EXPECT_EQ(Lines(kOfnFileList), (std::vector<std::string>{"c.kvd"})); })
        .Key(VK_HOME)  // "[..]" in the directory list, which has the focus
        .Key(VK_RETURN)
        .Check([] {
            EXPECT_EQ(Lines(kOfnFileList), (std::vector<std::string>{"a.kvd", "b.kvd"}));
        })
        .Key(VK_END)
        .Key(VK_RETURN)
        .Click(kOfnEditName)
        .Type("..\\a.kvd")
        .Key(VK_RETURN);
    ASSERT_TRUE(Run(s));
    EXPECT_EQ(std::string(buffer_), dos_ + "\\a.kvd");
}

TEST_F(OpenDialogTest, MissingAndUncarriableNamesAreRefused) {
    // The recorder has to exist before Run so that it collects the message boxes. Each Answer
    // closes one, after which the dialog is still open for the next name.
    wintest::UiRecord ui;
    Script s;
    s.Type("nope.kvd")
        .Click(IDOK)
        .Answer(IDOK)
        .Type("a.kvd b.kvd x+y.kvd")  // over the selected name
        .Click(IDOK)
        .Answer(IDOK)
        .Type("nodir\\x.kvd")
        .Click(IDOK)
        .Answer(IDOK)
        .Click(IDCANCEL);
    EXPECT_FALSE(Run(s));
    // Refused names are no dialog error: the run ends by Cancel, which returns FALSE with error 0.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    ASSERT_EQ(ui.boxes().size(), 3u);
    EXPECT_EQ(ui.boxes()[0].text,
              "nope.kvd\nFile not found.\nPlease verify the correct filename was given.");
    EXPECT_EQ(ui.boxes()[0].caption, "Non-Networked Workstation Import");
    // Of the three typed names the box reports the uncarriable one.
    EXPECT_EQ(ui.boxes()[1].text, "x+y.kvd\nThis file name is not valid.");
    EXPECT_EQ(ui.boxes()[2].text,
              "nodir\\x.kvd\nPath not found.\nPlease verify the correct path was given.");
}

TEST_F(OpenDialogTest, TooSmallABufferIsNeverOverrun) {
    ofn_.nMaxFile = 12;
    Script s;
    ClickLine(s, 0).Click(IDOK);
    EXPECT_FALSE(Run(s));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    WORD needed = 0;
    std::memcpy(&needed, buffer_, sizeof needed);
    // The size counts the terminator: 20 characters of directory, 6 for "\a.kvd" and 1 make 27.
    EXPECT_EQ(needed, dos_.size() + std::strlen("\\a.kvd") + 1);
    // Everything from nMaxFile on must still hold the fill from SetUp.
    for (size_t i = 12; i < sizeof buffer_; ++i) {
        ASSERT_EQ(buffer_[i], 0x5A) << i;
    }
}

TEST_F(OpenDialogTest, CancelAndBadStructures) {
    Script s;
    s.Click(IDCANCEL);
    EXPECT_FALSE(Run(s));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    ofn_.lStructSize = 10;
    EXPECT_FALSE(GetOpenFileName(&ofn_));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
    // The native structure size is accepted too, so this call gets past the size check and fails
    // on the null lpstrFile.
    ofn_.lStructSize = sizeof(OPENFILENAME);
    ofn_.lpstrFile = nullptr;
    EXPECT_FALSE(GetOpenFileName(&ofn_));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
}

}  // namespace
