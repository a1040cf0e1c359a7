// "Select an Object" for each source kind, driven by scripted clicks and
// keys over a real store: the caption and the current links, Add and
// Delete with their refusals, typing search, the file columns, and what OK
// and Cancel leave in the store.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "controls/vbrowse/vbrowse.h"
#include "inventory/dialogs/file_display_line.h"
#include "inventory/dialogs/module_state.h"
#include "inventory/dialogs/select_dialog.h"
#include "inventory/dialogs/select_ids.h"
#include "inventory/dialogs/selids_state.h"
#include "inventory/dialogs/tests/browser_probe.h"
#include "inventory/dialogs/tests/dialog_store.h"
#include "inventory/ops/dbfunc.h"
#include "platform/testing/harness.h"
#include "suite/kvcomreq/kvcomreq.h"

namespace {

using invtest::Line;
using opstest::Link;
using wintest::Script;

constexpr DWORD kRule = 7;

class SelectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store_ = invtest::OpenStore(invtest::Engine::SQLITE);
        ASSERT_NE(store_, nullptr);
        bwcc_ = LoadLibrary("BWCC.DLL");
        vbrowse_ = LoadLibrary("VBROWSE.DLL");
        ASSERT_GE(bwcc_, HINSTANCE_ERROR);
        ASSERT_GE(vbrowse_, HINSTANCE_ERROR);
        HMODINSTANCE = GetProgramInstance();
        invtest::Seed([this] { SeedInventory(); });
    }
    void TearDown() override {
        wintest::DestroyAllWindows();
        FreeLibrary(vbrowse_);
        FreeLibrary(bwcc_);
    }

    // Files in key 1 order start with A/B.C and A.B/C; then FILE01..FILE30,
    // README, README.TXT and three SETUP files. Products and vendors
    // numbered so that the first of each in title order is not linked.
    void SeedInventory() {
        abc1_ = invtest::AddFile("A", "B.C", 10);
        abc2_ = invtest::AddFile("A.B", "C", 11);
        for (int i = 1; i <= 30; ++i) {
            char name[9];
            std::snprintf(name, sizeof name, "FILE%02d", i);
            files_.push_back(invtest::AddFile(name, "DAT", 100u + i));
        }
        readme_ = invtest::AddFile("README", "", 500, 0x01);
        readmeTxt_ = invtest::AddFile("README", "TXT", 501);
        invtest::AddFile("SETUP", "DLL", 999);
        setupExe_ = invtest::AddFile("SETUP", "EXE", 1000);
        invtest::AddFile("SETUP", "INI", 80);
        office_ = invtest::AddProduct("Office Suite");
        draw_ = invtest::AddProduct("Draw Plus");
        for (int i = 1; i <= 20; ++i) {
            char text[40];
            std::snprintf(text, sizeof text, "Extra Product %02d", i);
            invtest::AddProduct(text);
            std::snprintf(text, sizeof text, "Vendor %02d", i);
            vendors_.push_back(invtest::AddVendor(text));
        }
        firstProduct_ = invtest::AddProduct("Abacus Accounting");
        acme_ = invtest::AddVendor("Zenith Software");
        opstest::ADDLINK('f', readme_, office_);
        opstest::ADDLINK('f', setupExe_, office_, kRule);
        opstest::ADDLINK('f', setupExe_, draw_);
        opstest::ADDLINK('v', acme_, office_);
        opstest::ADDLINK('v', vendors_[4], office_, kRule);
        opstest::ADDLINK('v', acme_, draw_);
    }

    static void Run(char kind, DWORD id, Script script) {
        wintest::RunScript(std::move(script),
                           [&] { return SELECT(GetProgramInstance(), 0, kind, id); });
    }

    static std::string FileLine(const char* nameDotExt, DWORD size, const char* attrs) {
        return std::string(nameDotExt) + "\t" + invtest::kFileDateText + "\t" +
               invtest::kFileTimeText + "\t" + std::to_string(size) + "\t" + attrs;
    }
    static HWND Available() { return invtest::BrowserOf(IDC_SEL_AVAILABLE); }
    static HWND Selected() { return wintest::Control(IDC_SEL_SELECTED); }
    static std::string Caption() {
        char text[120];
        GetWindowText(wintest::ActiveDialog(), text, sizeof text);
        return text;
    }

    std::unique_ptr<opstest::TestStore> store_;
    HINSTANCE bwcc_ = 0, vbrowse_ = 0;
    DWORD abc1_ = 0, abc2_ = 0, readme_ = 0, readmeTxt_ = 0, setupExe_ = 0;
    DWORD office_ = 0, draw_ = 0, firstProduct_ = 0, acme_ = 0;
    std::vector<DWORD> files_, vendors_;
};

// A product's files: Add refuses nothing selected and what is listed, a
// double click adds and removes, Enter and Esc do nothing, and OK unlinks
// only what was removed and links only what was added -- the rule's link
// left in the list keeps its rule.
TEST_F(SelectTest, ProductFilesAddDeleteAndOk) {
    wintest::UiRecord ui;
    Script script;
    script.Check([&] {
        EXPECT_EQ(Caption(), "Product (Office Suite) -> Files");
        EXPECT_EQ(invtest::ListLines(Selected()),
                  (std::vector<Line>{{FileLine("README.", 500, "-R--"), readme_},
                                     {FileLine("SETUP.EXE", 1000, "A---"), setupExe_}}));
        EXPECT_EQ(invtest::PageLines(Available())[2],
                  (Line{FileLine("FILE01.DAT", 101, "A---"), files_[0]}));
    });
    script.Click(IDC_SEL_ADD).Check([&] { EXPECT_EQ(ui.beeps().size(), 1u); });
    invtest::ClickLine(script, IDC_SEL_AVAILABLE, 2);
    script.Click(IDC_SEL_ADD);
    script.Click(IDC_SEL_ADD).Check([&] { EXPECT_EQ(ui.beeps().size(), 2u) << "listed twice"; });
    invtest::DoubleClickLine(script, IDC_SEL_AVAILABLE, 3);  // FILE02
    invtest::ClickListLine(script, IDC_SEL_SELECTED, 0);     // README
    script.Click(IDC_SEL_DELETE);
    script.Click(IDC_SEL_DELETE).Check([&] {
        EXPECT_EQ(ui.beeps().size(), 3u) << "none selected";
    });
    script.Check([&] {
        EXPECT_EQ(invtest::ListLines(Selected()),
                  (std::vector<Line>{{FileLine("SETUP.EXE", 1000, "A---"), setupExe_},
                                     {FileLine("FILE01.DAT", 101, "A---"), files_[0]},
                                     {FileLine("FILE02.DAT", 102, "A---"), files_[1]}}));
    });
    invtest::DoubleClickListLine(script, IDC_SEL_SELECTED, 2);  // FILE02 again
    script.Key(VK_RETURN).Key(VK_ESCAPE).Check([&] {
        EXPECT_EQ(Caption(), "Product (Office Suite) -> Files") << "Enter or Esc closed it";
        EXPECT_EQ(invtest::ListLines(Selected()).size(), 2u);
        EXPECT_EQ(ui.beeps().size(), 3u);
    });
    script.Click(IDC_SEL_OK);
    Run(SRC_PROD2FILES, office_, std::move(script));

    EXPECT_EQ(opstest::ALLLINKS(), (std::vector<Link>{{'f', files_[0], office_, 0},
                                                      {'f', setupExe_, office_, kRule},
                                                      {'f', setupExe_, draw_, 0},
                                                      {'v', vendors_[4], office_, kRule},
                                                      {'v', acme_, office_, 0},
                                                      {'v', acme_, draw_, 0}}));
    EXPECT_EQ(PFREC, nullptr);  // the cursors went with the dialog
}

// Cancel, or closing the window from its system menu (Alt+F4), after Adds
// and Deletes changes no link.
TEST_F(SelectTest, CancelOrCloseChangesNoLink) {
    const auto before = opstest::ALLLINKS();
    for (bool byCancel : {true, false}) {
        Script script;
        invtest::ClickLine(script, IDC_SEL_AVAILABLE, 0);
        script.Click(IDC_SEL_ADD);
        invtest::ClickListLine(script, IDC_SEL_SELECTED, 0);
        script.Click(IDC_SEL_DELETE).Check([] {
            EXPECT_EQ(invtest::ListLines(Selected()).size(), 2u);
        });
        if (byCancel) {
            script.Click(IDC_SEL_CANCEL);
        } else {
            script.Key(VK_F4, wintest::kAlt);
        }
        Run(SRC_PROD2FILES, office_, std::move(script));
        EXPECT_EQ(opstest::ALLLINKS(), before) << (byCancel ? "Cancel" : "Alt+F4");
        EXPECT_EQ(PFREC, nullptr);
    }
}

// Typing in the file browser splits the text at its last "." into name and
// extension and shows the page from the first file at or after them.
TEST_F(SelectTest, TypingSearchesFilesByNameAndExtension) {
    struct Case {
        const char* typed;
        DWORD first;
    };
    const Case cases[] = {{"SETUP.EXE", setupExe_}, {"A.B.C", abc2_}, {"README", readme_}};
    for (const Case& c : cases) {
        Script script;
        script.Click(VLB_IDEDIT).Type(c.typed).Check([&] {
            EXPECT_EQ(invtest::PageIds(Available()).at(0), c.first) << "typed " << c.typed;
        });
        script.Click(IDC_SEL_CANCEL);
        Run(SRC_PROD2FILES, office_, std::move(script));
    }
}

// The leftmost inked column at or after x in the band of list line `index`.
int InkFrom(HWND list, int index, int x) {
    const int y = invtest::LineY(list, index);
    RECT rc{};
    GetClientRect(list, &rc);
    for (; x < rc.right; ++x) {
        for (int dy = -3; dy <= 3; ++dy) {
            if (wintest::WindowPixel(list, x, y + dy) == RGB(0, 0, 0)) {
                return x;
            }
        }
    }
    return -1;
}

// With files both lists set their columns at the same tab stops, so the
// date of a short name starts at the first stop in either list; the other
// kinds set none.
TEST_F(SelectTest, FileLinesKeepTheirColumnsInBothLists) {
    const int firstStop = FILETABSTOPS[0] * LOWORD(GetDialogBaseUnits()) / 4;
    Script script;
    script.Click(VLB_IDEDIT).Type("README").Check([&] {
        HWND lists[] = {invtest::InnerList(Available()), Selected()};
        for (HWND list : lists) {
            EXPECT_EQ(SendMessage(list, LB_GETHORIZONTALEXTENT, 0, 0), FILEHEXTENT);
            // "README." ends well before the first stop, and the date begins at it
            // (give or take the digit's side bearing); without the stops it
            // would stand at the default stop, under the name's end.
            const int left = InkFrom(list, 0, 0);
            EXPECT_NEAR(InkFrom(list, 0, left + firstStop - 12), left + firstStop, 3);
        }
    });
    script.Click(IDC_SEL_CANCEL);
    Run(SRC_PROD2FILES, office_, std::move(script));

    Script vendors;
    vendors.Check([] {
        EXPECT_EQ(SendMessage(invtest::InnerList(Available()), LB_GETHORIZONTALEXTENT, 0, 0), 0);
        EXPECT_EQ(SendMessage(Selected(), LB_GETHORIZONTALEXTENT, 0, 0), 0);
    });
    vendors.Click(IDC_SEL_CANCEL);
    Run(SRC_PROD2VENDS, office_, std::move(vendors));
}

// The other kinds, one after the other on one store: the caption, the
// current links, and OK after removing the first listed object and adding
// the first available one. A rule's link that stays listed keeps its rule.
TEST_F(SelectTest, EveryKindListsAndRewritesItsLinks) {
    struct Case {
        char kind;
        DWORD source;
        std::string caption;
        std::vector<DWORD> listed;
        std::vector<Link> after;  // the source's links after OK
    };
    const std::vector<Case> cases = {
        {SRC_PROD2VENDS,
         office_,
         "Product (Office Suite) -> Vendors",
         {acme_, vendors_[4]},
         {{'v', vendors_[0], office_, 0}, {'v', vendors_[4], office_, kRule}}},
        {SRC_FILE2PRODS,
         setupExe_,
         "File (SETUP.EXE) -> Products",
         {office_, draw_},
         {{'f', setupExe_, draw_, 0}, {'f', setupExe_, firstProduct_, 0}}},
        // The first case took this vendor from the office suite.
        {SRC_VEND2PRODS,
         acme_,
         "Vendor (Zenith Software) -> Products",
         {draw_},
         {{'v', acme_, firstProduct_, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        auto others = opstest::ALLLINKS();
        std::erase_if(others, [&](const Link& l) {
            return c.kind == SRC_PROD2VENDS ? l.prod == c.source && l.type == 'v'
                                            : l.item == c.source && l.type == c.after[0].type;
        });
        Script script;
        script.Check([&] {
            EXPECT_EQ(Caption(), c.caption);
            std::vector<DWORD> listed;
            for (const Line& line : invtest::ListLines(Selected())) {
                listed.push_back(line.data);
            }
            EXPECT_EQ(listed, c.listed);
        });
        invtest::ClickListLine(script, IDC_SEL_SELECTED, 0);
        script.Click(IDC_SEL_DELETE);
        invtest::ClickLine(script, IDC_SEL_AVAILABLE, 0);
        script.Click(IDC_SEL_ADD).Click(IDC_SEL_OK);
        Run(c.kind, c.source, std::move(script));

        auto expected = others;
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(opstest::ALLLINKS(), expected);
    }
}

// A source that cannot be read shows an empty name; a linked object whose
// record is gone is left out of "Selected:", and OK leaves its link alone.
TEST_F(SelectTest, UnreadableRecordsAreShownAsNothing) {
    const DWORD goneFile = 999999;
    opstest::ADDLINK('f', goneFile, office_);
    const DWORD goneProduct = 888888;
    opstest::ADDLINK('f', readme_, goneProduct);
    Script script;
    script.Check([&] {
        EXPECT_EQ(Caption(), "Product (Office Suite) -> Files");
        EXPECT_EQ(invtest::ListLines(Selected()).size(), 2u);
    });
    script.Click(IDC_SEL_CANCEL);
    Run(SRC_PROD2FILES, office_, std::move(script));

    Script unknown;
    unknown.Check([] {
        EXPECT_EQ(Caption(), "Product () -> Files");
        EXPECT_TRUE(invtest::ListLines(Selected()).empty());
    });
    unknown.Click(IDC_SEL_OK);
    Run(SRC_PROD2FILES, goneProduct + 1, std::move(unknown));
}

// Of more than 99 links only the 99 the query lists are seen, and OK
// without a change rewrites none of them.
TEST_F(SelectTest, MoreThan99LinksAreListedUpTo99AndKeptOnOk) {
    const DWORD big = invtest::AddProduct("Big Bundle");
    invtest::Seed([&] {
        for (int i = 0; i < 120; ++i) {
            char name[9];
            std::snprintf(name, sizeof name, "BIG%03d", i);
            opstest::ADDLINK('f', invtest::AddFile(name, "DAT", 10), big, i < 60 ? kRule : 0);
        }
    });
    const auto before = opstest::ALLLINKS();
    Script script;
    script.Check([] { EXPECT_EQ(invtest::ListLines(Selected()).size(), 99u); });
    script.Click(IDC_SEL_OK);
    Run(SRC_PROD2FILES, big, std::move(script));
    EXPECT_EQ(opstest::ALLLINKS(), before);
}

// A file linked to a product by hand and by a rule is one object: listed
// once from either side, and removing its line removes both links.
TEST_F(SelectTest, AnObjectLinkedByHandAndByARuleIsListedOnceAndRemovedWhole) {
    opstest::ADDLINK('f', setupExe_, office_);  // beside the rule's link
    struct Case {
        const char* name;
        char kind;
        DWORD source;
        std::vector<DWORD> listed;
        int twice;  // the line of the object linked twice
    };
    const Case cases[] = {
        {"from the product", SRC_PROD2FILES, office_, {readme_, setupExe_}, 1},
        {"from the file", SRC_FILE2PRODS, setupExe_, {draw_, office_}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = opstest::ALLLINKS();
        Script script;
        script.Check([&] {
            std::vector<DWORD> ids;
            for (const Line& line : invtest::ListLines(Selected())) {
                ids.push_back(line.data);
            }
            EXPECT_EQ(ids, c.listed);
        });
        invtest::ClickListLine(script, IDC_SEL_SELECTED, c.twice);
        script.Click(IDC_SEL_DELETE).Click(IDC_SEL_OK);
        Run(c.kind, c.source, std::move(script));

        std::vector<Link> expected;
        std::copy_if(before.begin(), before.end(), std::back_inserter(expected),
                     [&](const Link& l) {
                         return !(l.type == 'f' && l.item == setupExe_ && l.prod == office_);
                     });
        EXPECT_EQ(opstest::ALLLINKS(), expected);
        opstest::ADDLINK('f', setupExe_, office_, kRule);  // both links again for the next case
        opstest::ADDLINK('f', setupExe_, office_);
    }
}

// The store takes the removal of a link but refuses the new one: OK keeps
// nothing of it, says why, and leaves the dialog open as the user left it;
// once the store takes links again the next OK stores the change.
TEST_F(SelectTest, OkOnAStoreThatRefusesLinksKeepsEverythingAndSaysWhy) {
    const auto before = opstest::ALLLINKS();
    const std::string file = store_->CONNECTIONTEXT().substr(std::string("sqlite:").size());
    auto sql = [&](const char* statement) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, &error), SQLITE_OK) << error;
        sqlite3_free(error);
        sqlite3_close(db);
    };
    wintest::UiRecord ui;
    std::vector<Line> lines;
    Script script;
    script.Do([&] {
        sql("CREATE TRIGGER frozen BEFORE INSERT ON inv_link "
            "BEGIN SELECT RAISE(ABORT, 'links are frozen'); END");
    });
    invtest::ClickListLine(script, IDC_SEL_SELECTED, 0);  // README
    script.Click(IDC_SEL_DELETE);
    invtest::ClickLine(script, IDC_SEL_AVAILABLE, 2);  // FILE01
    script.Click(IDC_SEL_ADD).Check([&] { lines = invtest::ListLines(Selected()); });
    script.Click(IDC_SEL_OK).Answer(IDOK).Check([&] {
        ASSERT_EQ(ui.boxes().size(), 1u);
        EXPECT_EQ(ui.boxes()[0].caption, "Software Inventory");
        EXPECT_EQ(ui.boxes()[0].style, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_EQ(ui.boxes()[0].text.rfind("Cannot Change Links: database error", 0), 0u)
            << ui.boxes()[0].text;
        EXPECT_NE(ui.boxes()[0].text.find("links are frozen"), std::string::npos);
        EXPECT_EQ(opstest::ALLLINKS(), before) << "the removal was kept";
        EXPECT_EQ(Caption(), "Product (Office Suite) -> Files") << "the dialog closed";
        EXPECT_EQ(invtest::ListLines(Selected()), lines);
    });
    script.Do([&] { sql("DROP TRIGGER frozen"); });
    script.Click(IDC_SEL_OK);
    Run(SRC_PROD2FILES, office_, std::move(script));

    EXPECT_EQ(ui.boxes().size(), 1u);
    std::vector<Link> expected = before;
    expected.erase(std::remove(expected.begin(), expected.end(), Link{'f', readme_, office_, 0}),
                   expected.end());
    expected.push_back({'f', files_[0], office_, 0});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(opstest::ALLLINKS(), expected);
}

std::vector<WORD> gCodes;
void RecordCode(HANDLE, WORD operation, HANDLE, WORD) {
    gCodes.push_back(operation);
}

// The store requests of opening the dialog, adding a file and pressing OK,
// in order: the three cursors, the source read, the query and the reads of
// the linked files, the browser's first page; on OK the query again and one
// link for what was added; the closes last.
TEST_F(SelectTest, RequestsInOrderFromOpeningToOk) {
    size_t pageLines = 0;
    Script script;
    script.Check([&] { pageLines = invtest::PageLines(Available()).size(); });
    invtest::ClickLine(script, IDC_SEL_AVAILABLE, 2);
    script.Click(IDC_SEL_ADD).Click(IDC_SEL_OK);
    gCodes.clear();
    KVSETTRACE(RecordCode);
    Run(SRC_PROD2FILES, office_, std::move(script));
    KVSETTRACE(nullptr);

    // The product's four links (two files, two vendors), then the next
    // product's first link ends the scan.
    const std::vector<WORD> query = {0x6C0, 0x709, 0x703, 0x703, 0x703, 0x703, 0x6D0};
    std::vector<WORD> expected = {0x2C0, 0x3C0, 0x4C0, 0x709};
    expected.insert(expected.end(), query.begin(), query.end());
    expected.insert(expected.end(), {0x709, 0x709, 0x702});
    expected.insert(expected.end(), pageLines - 1, 0x703);
    expected.insert(expected.end(), query.begin(), query.end());
    expected.insert(expected.end(), {0x6C0, 0x708, 0x6D0, 0x4D0, 0x3D0, 0x2D0});
    EXPECT_EQ(gCodes, expected);
}

// Another administrator deletes a record the browser shows: the scroll step
// from it fails, and typing afterwards still searches by name.
TEST_F(SelectTest, ARecordDeletedUnderTheBrowserStopsTheStepOnly) {
    Script script;
    script.Do([] {
        const auto page = invtest::PageLines(Available());
        ASSERT_EQ(DEL_VEND(page.back().data), KV_OK);
        invtest::ClickScroll(Available(), invtest::ScrollPart::LineDown);
        EXPECT_EQ(invtest::PageLines(Available()), page);
    });
    script.Click(VLB_IDEDIT).Type("Vendor 15").Check([] {
        EXPECT_EQ(invtest::PageLines(Available()).at(0).text, "Vendor 15");
    });
    script.Click(IDC_SEL_CANCEL);
    Run(SRC_PROD2VENDS, office_, std::move(script));
}

}  // namespace
