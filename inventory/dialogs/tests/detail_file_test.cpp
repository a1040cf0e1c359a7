// The file page: the name split at its first ".", names that do not fit the
// record refused, invalid dates, times and attributes reported on their
// field with nothing stored, and every text the page shows saved back to
// the very bytes it came from.

#include "inventory/dialogs/detail_ids.h"
#include "inventory/dialogs/select_ids.h"
#include "inventory/dialogs/tests/detail_fixture.h"
#include "inventory/ops/dbfunc.h"
#include "inventory/store/cursor.h"
#include "suite/utils/utils.h"

namespace detailtest {
namespace {

using wintest::Script;

constexpr DWORD kDate = (14u << 9) | (3u << 5) | 15u;   // 1994-03-15
constexpr DWORD kTime = (14u << 11) | (30u << 5) | 4u;  // 14:30:08

class FilePage : public DetailTest {
  protected:
    DWORD AddFile(DWORD date = kDate, DWORD time = kTime) {
        FILE_RECORD f = opstest::MAKEFILE("SETUP", "EXE", 1000, 0xC0FFEE, date, time);
        f.ATTR = ATTR_ARCHIVE | ATTR_READONLY;
        return opstest::ADDFILE(f);
    }
    int OpenFile(DWORD id, Script script) { return Open("DETAILFILE", id, std::move(script)); }
    static void RemoveFiles() {
        for (const FILE_RECORD& f : opstest::ALLFILES()) {
            DEL_FILE(f.ID);
        }
    }
    static FILE_RECORD OnlyFile() {
        auto files = opstest::ALLFILES();
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? FILE_RECORD{} : files[0];
    }
};

TEST_F(FilePage, ShowsTheRecordAndLinksToItsProducts) {
    DWORD id = AddFile();
    Script script;
    script.Check([] {
        EXPECT_EQ(Caption(), "File Details");
        EXPECT_EQ(TextOf(IDC_FILE_NAME), "SETUP.EXE");
        EXPECT_EQ(TextOf(IDC_FILE_DATE), "1994-03-15");
        EXPECT_EQ(TextOf(IDC_FILE_TIME), "14:30:08");
        EXPECT_EQ(TextOf(IDC_FILE_SIZE), "1000");
        EXPECT_EQ(TextOf(IDC_FILE_ATTR), "AR--");
        EXPECT_FALSE(IsEnabled(IDC_DETAIL_SAVE));
    });
    script.Click(IDC_FILE_PRODUCTS);
    script.Check([] { EXPECT_EQ(Caption(), "File (SETUP.EXE) -> Products"); });
    script.Click(IDC_SEL_CANCEL).Click(IDC_DETAIL_CLOSE);
    EXPECT_EQ(OpenFile(id, std::move(script)), 0);
    EXPECT_TRUE(ui().boxes().empty());
}

// The part before the first "." is the name, the rest the extension; a
// name or extension the record cannot hold is refused, not cut.
TEST_F(FilePage, TheNameSplitsAtTheFirstDotAndMustFit) {
    struct Case {
        const char* typed;
        bool fits;
        const char* name;
        const char* ext;
    };
    const Case cases[] = {
        {"README", true, "README", ""},
        {"SETUP.EXE", true, "SETUP", "EXE"},
        {"A.B.C", true, "A", "B.C"},
        {"SETUP.", true, "SETUP", ""},
        {"INSTALLER.EXE", false, "", ""},
        {"NOTES.TEXT", false, "", ""},
        {"ABCDEFGH.TXT", true, "ABCDEFGH", "TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        DWORD id = AddFile();
        wintest::UiRecord boxes;
        Script script;
        TypeOver(script, IDC_FILE_NAME, c.typed);
        script.Click(IDC_DETAIL_SAVE);
        if (!c.fits) {
            script.Answer(IDOK);
            script.Check([] {
                HWND field = wintest::Control(IDC_FILE_NAME);
                EXPECT_EQ(GetFocus(), field);
                DWORD sel = static_cast<DWORD>(SendMessage(field, EM_GETSEL, 0, 0));
                EXPECT_EQ(LOWORD(sel), 0);
                EXPECT_EQ(HIWORD(sel), GetWindowTextLength(field));
                EXPECT_TRUE(IsEnabled(IDC_DETAIL_SAVE));
            });
        }
        script.Click(IDC_DETAIL_CLOSE);
        if (!c.fits) {
            script.Answer(IDNO);
        }
        EXPECT_EQ(OpenFile(id, std::move(script)), 0);
        FILE_RECORD f = OnlyFile();
        if (c.fits) {
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_EQ(FIELDTEXT(f.NAME), c.name);
            EXPECT_EQ(FIELDTEXT(f.EXT), c.ext);
        } else {
            ASSERT_FALSE(boxes.boxes().empty());
            EXPECT_EQ(boxes.boxes()[0].text,
                      "File names have at most 8 characters and extensions at most 3");
            EXPECT_EQ(boxes.boxes()[0].style, MB_OK | MB_ICONEXCLAMATION);
            EXPECT_EQ(FIELDTEXT(f.NAME), "SETUP");
            EXPECT_EQ(FIELDTEXT(f.EXT), "EXE");
        }
        RemoveFiles();
    }
}

// A field that cannot be read is reported, keeps the focus with its text
// selected, and nothing is stored -- not even the name read before it.
TEST_F(FilePage, AnInvalidDateTimeOrAttributeStoresNothing) {
    struct Case {
        int field;
        const char* typed;
        const char* box;
    };
    const Case cases[] = {
        {IDC_FILE_DATE, "soon", "Invalid Date Format"},
        {IDC_FILE_DATE, "1994-02-30", "Invalid Date Format"},
        {IDC_FILE_TIME, "25:00", "Invalid Time Format"},
        {IDC_FILE_ATTR, "A R", "Invalid Attributes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        DWORD id = AddFile();
        FILE_RECORD before = OnlyFile();
        wintest::UiRecord boxes;
        Script script;
        TypeOver(script, IDC_FILE_NAME, "NEWNAME.TXT");
        TypeOver(script, c.field, c.typed);
        script.Click(IDC_DETAIL_SAVE).Answer(IDOK);
        script.Check([field = c.field, typed = std::string(c.typed)] {
            HWND f = wintest::Control(field);
            EXPECT_EQ(GetFocus(), f);
            DWORD sel = static_cast<DWORD>(SendMessage(f, EM_GETSEL, 0, 0));
            EXPECT_EQ(LOWORD(sel), 0);
            EXPECT_EQ(HIWORD(sel), typed.size());
        });
        script.Click(IDC_DETAIL_CLOSE).Answer(IDNO);
        EXPECT_EQ(OpenFile(id, std::move(script)), 0);
        ASSERT_GE(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, c.box);
        EXPECT_EQ(boxes.boxes()[0].style, MB_OK | MB_ICONEXCLAMATION);
        FILE_RECORD after = OnlyFile();
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
        RemoveFiles();
    }
}

// A size that is no number keeps the stored size; "12kb" reads as 12.
TEST_F(FilePage, SizeIsReadAsTheLeadingNumber) {
    DWORD id = AddFile();
    Script script;
    TypeOver(script, IDC_FILE_SIZE, "kb");
    script.Click(IDC_DETAIL_SAVE);
    script.Check([] { EXPECT_EQ(DWORD{OnlyFile().SIZE}, 1000u); });
    TypeOver(script, IDC_FILE_SIZE, " 12kb");
    script.Click(IDC_DETAIL_SAVE).Click(IDC_DETAIL_CLOSE);
    EXPECT_EQ(OpenFile(id, std::move(script)), 0);
    EXPECT_EQ(DWORD{OnlyFile().SIZE}, 12u);
    EXPECT_EQ(DWORD{OnlyFile().CHECKSUM}, 0xC0FFEEu);  // never shown, never changed
}

// Saved without a change to its date or time, a file keeps their 4 bytes,
// whatever they hold: the first and last dates, midnight, the last
// two-second step of a day, and values that are no date or time at all.
TEST_F(FilePage, EveryShownDateAndTimeSavesBackToTheSameBytes) {
    const DWORD dates[] = {
        kDate,       (0u << 9) | (1u << 5) | 1u,  (127u << 9) | (12u << 5) | 31u, 0u,
        0xFFFFFFFFu, (14u << 9) | (2u << 5) | 30u};
    const DWORD times[] = {kTime, 0u, (23u << 11) | (59u << 5) | 29u, 0xBFFFu, 0x12345678u, 0u};
    for (size_t i = 0; i < std::size(dates); ++i) {
        SCOPED_TRACE(i);
        DWORD id = AddFile(dates[i], times[i]);
        Script script;
        TypeOver(script, IDC_FILE_SIZE, "2000");  // a change, so that Save reads every field
        script.Click(IDC_DETAIL_SAVE).Click(IDC_DETAIL_CLOSE);
        EXPECT_EQ(OpenFile(id, std::move(script)), 0);
        EXPECT_TRUE(ui().boxes().empty());
        FILE_RECORD f = OnlyFile();
        EXPECT_EQ(DWORD{f.DATE}, dates[i]);
        EXPECT_EQ(DWORD{f.TIME}, times[i]);
        EXPECT_EQ(DWORD{f.SIZE}, 2000u);
        RemoveFiles();
    }
}

TEST_F(FilePage, ANewFileRecordIsInsertedAndDeleteRemovesIt) {
    Script script;
    TypeOver(script, IDC_FILE_NAME, "CONFIG.SYS");
    TypeOver(script, IDC_FILE_DATE, "1993-11-02");
    TypeOver(script, IDC_FILE_TIME, "6:00");
    TypeOver(script, IDC_FILE_SIZE, "412");
    TypeOver(script, IDC_FILE_ATTR, "sha");
    script.Click(IDC_DETAIL_CLOSE).Answer(IDYES);
    EXPECT_EQ(OpenFile(0, std::move(script)), 0);
    FILE_RECORD f = OnlyFile();
    EXPECT_EQ(FIELDTEXT(f.NAME), "CONFIG");
    EXPECT_EQ(FIELDTEXT(f.EXT), "SYS");
    EXPECT_EQ(DWORD{f.DATE}, (13u << 9) | (11u << 5) | 2u);
    EXPECT_EQ(DWORD{f.TIME}, 6u << 11);
    EXPECT_EQ(DWORD{f.SIZE}, 412u);
    EXPECT_EQ(f.ATTR, ATTR_SYSTEM | ATTR_HIDDEN | ATTR_ARCHIVE);

    opstest::ADDLINK('f', f.ID, opstest::ADDPRODUCT("Boot Kit"));
    Script del;
    del.Click(IDC_DETAIL_DELETE).Answer(IDOK);
    EXPECT_EQ(OpenFile(f.ID, std::move(del)), 0);
    EXPECT_TRUE(opstest::ALLFILES().empty());
    EXPECT_TRUE(opstest::ALLLINKS().empty());
}

}  // namespace
}  // namespace detailtest
