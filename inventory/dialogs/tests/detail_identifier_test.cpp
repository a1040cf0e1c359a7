// Every detail page shows its record's identifier ("#14", the number the
// console's "Open a Record" takes) beside its first field; a page that holds
// a record not stored yet shows none until its first save.

#include "inventory/dialogs/detail_ids.h"
#include "inventory/dialogs/tests/detail_fixture.h"

namespace detailtest {
namespace {

using wintest::Script;

class PageIdentifier : public DetailTest {};

TEST_F(PageIdentifier, EachPageShowsItsRecordsIdentifier) {
    // Records of each set in numbers of their own, so that no page can show
    // another set's identifier by chance.
    for (const char* title : {"Abacus", "Brightline", "Cobalt"}) {
        opstest::ADDPRODUCT(title);
    }
    opstest::ADDVENDOR("Amberfield");
    const DWORD file = opstest::ADDFILE(opstest::MAKEFILE("SETUP", "EXE", 1000));
    const DWORD vendor = opstest::ADDVENDOR("Bluewater");
    const DWORD product = opstest::ADDPRODUCT("Driftwood");
    const struct {
        const char* entry;
        DWORD id;
        int firstField;
        const char* shown;
    } cases[] = {
        {"DETAILPROD", product, IDC_PROD_TITLE, "Driftwood"},
        {"DETAILVEND", vendor, IDC_VEND_NAME, "Bluewater"},
        {"DETAILFILE", file, IDC_FILE_NAME, "SETUP.EXE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        Script script;
        script.Check([&] {
            EXPECT_EQ(TextOf(c.firstField), c.shown);
            EXPECT_EQ(TextOf(IDC_DETAIL_RECORDID), "#" + std::to_string(c.id));
        });
        script.Click(IDC_DETAIL_CLOSE);
        EXPECT_EQ(Open(c.entry, c.id, std::move(script)), 0);
    }
}

TEST_F(PageIdentifier, ANewRecordShowsItsIdentifierFromItsFirstSave) {
    opstest::ADDPRODUCT("Abacus");
    Script script;
    script.Check([] { EXPECT_EQ(TextOf(IDC_DETAIL_RECORDID), ""); });
    script.Click(IDC_PROD_TITLE).Type("Tally").Click(IDC_DETAIL_SAVE);
    script.Check([] {
        DWORD stored = 0;
        for (const PROD_RECORD& p : opstest::ALLPRODUCTS()) {
            if (FIELDTEXT(p.TITLE) == "Tally") {
                stored = p.ID;
            }
        }
        ASSERT_NE(stored, 0u);
        EXPECT_EQ(TextOf(IDC_DETAIL_RECORDID), "#" + std::to_string(stored));
    });
    // New clears the page, and its identifier with it.
    script.Click(IDC_DETAIL_DELETE).Check([] { EXPECT_EQ(TextOf(IDC_DETAIL_RECORDID), ""); });
    script.Click(IDC_DETAIL_CLOSE);
    EXPECT_EQ(OpenProduct(0, std::move(script)), 0);
}

}  // namespace
}  // namespace detailtest
