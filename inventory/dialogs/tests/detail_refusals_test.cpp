// What a refusing store leaves behind: nothing typed and nothing stored is
// lost. On PostgreSQL a second session holds a lock on one table and a
// short lock timeout makes the dialogs' requests on it fail, as a busy
// server would; a connection closed under an open page stands for a store
// that went away.

#include "inventory/dialogs/detail_ids.h"
#include "inventory/dialogs/rule_ids.h"
#include "inventory/dialogs/tests/browser_probe.h"
#include "inventory/dialogs/tests/detail_fixture.h"
#include "inventory/ops/dbfunc.h"

namespace detailtest {
namespace {

using invtest::Line;
using opstest::Link;
using wintest::Script;

constexpr UINT kAskSave = MB_YESNOCANCEL | MB_ICONQUESTION;
constexpr UINT kRefused = MB_OK | MB_ICONEXCLAMATION;

class RefusingStore : public DetailTest {
  protected:
    opstest::Engine engine() const override { return opstest::Engine::POSTGRESQL; }
    std::string pgSettings() const override { return "-clock_timeout=150"; }
    void TearDown() override {
        lock_.reset();
        DetailTest::TearDown();
    }

    // Steps that take and release a lock on one of the store's tables:
    // "SHARE" lets reads through and refuses writes, "ACCESS EXCLUSIVE"
    // refuses both.
    void Lock(Script& script, const char* table, const char* mode) {
        script.Do([this, table, mode] {
            lock_ = std::make_unique<opstest::TableLock>(store(), table, mode);
            ASSERT_TRUE(lock_->HELD()) << lock_->ERROR();
        });
    }
    void Unlock(Script& script) {
        script.Do([this] { lock_.reset(); });
    }

    DWORD AddRule(const char* name, const char* ext) {
        RULE_RECORD rule{};
        rule.PROD_ID = prod_;
        SETFIELDTEXT(rule.NAME, name);
        SETFIELDTEXT(rule.EXT, ext);
        EXPECT_EQ(ADD_RULE(rule), KV_OK);
        return rule.ID;
    }
    // Steps that open the product's file association dialog first.
    static void ToRules(Script& script) {
        script.Click(IDC_PROD_FILES);
        script.Check([] { ASSERT_EQ(Caption(), "File Association"); });
    }
    static std::vector<Line> RuleLines() {
        return invtest::ListLines(wintest::Control(IDC_RULE_LIST));
    }

    std::unique_ptr<opstest::TableLock> lock_;
    DWORD prod_ = 0;
};

TEST_F(RefusingStore, ANewProductIsInsertedOnPostgreSQL) {
    Script script;
    script.Click(IDC_PROD_TITLE).Type("Tally Sheet").Click(IDC_DETAIL_CLOSE).Answer(IDYES);
    EXPECT_EQ(OpenProduct(0, std::move(script)), 0);
    ASSERT_EQ(opstest::ALLPRODUCTS().size(), 1u);
    EXPECT_EQ(FIELDTEXT(opstest::ALLPRODUCTS()[0].TITLE), "Tally Sheet");
}

// Close, "Save Changes?", Yes, and the update is refused: the page stays
// open as typed with Save enabled, and the next try stores it.
TEST_F(RefusingStore, CloseWithARefusedSaveKeepsThePageAsTyped) {
    DWORD id = opstest::ADDPRODUCT("Ledgerline");
    Script script;
    TypeOver(script, IDC_PROD_TITLE, "Ledgerline Pro");
    Lock(script, "inv_prod", "SHARE");
    script.Click(IDC_DETAIL_CLOSE).Answer(IDYES).Answer(IDOK);
    script.Check([] {
        EXPECT_EQ(Caption(), "Product Details");
        EXPECT_EQ(TextOf(IDC_PROD_TITLE), "Ledgerline Pro");
        EXPECT_TRUE(IsEnabled(IDC_DETAIL_SAVE));
        EXPECT_EQ(FIELDTEXT(opstest::ALLPRODUCTS()[0].TITLE), "Ledgerline");
    });
    Unlock(script);
    script.Click(IDC_DETAIL_CLOSE).Answer(IDYES);
    EXPECT_EQ(OpenProduct(id, std::move(script)), 0);
    EXPECT_TRUE(BoxesAre(ui(), {{"Save Changes?", kAskSave},
                                {"Cannot Update Record", kRefused},
                                {"Save Changes?", kAskSave}}));
    EXPECT_EQ(FIELDTEXT(opstest::ALLPRODUCTS()[0].TITLE), "Ledgerline Pro");
}

// In mode new: a refused insert on Close keeps the page; later, with the
// record inserted, New after "Save Changes?" Yes and a refused update does
// not clear it.
TEST_F(RefusingStore, ARefusedSaveNeverClearsOrClosesANewPage) {
    Script script;
    script.Click(IDC_PROD_TITLE).Type("Quire");
    Lock(script, "inv_prod", "SHARE");
    script.Click(IDC_DETAIL_CLOSE).Answer(IDYES).Answer(IDOK);
    script.Check([] {
        EXPECT_EQ(TextOf(IDC_PROD_TITLE), "Quire");
        EXPECT_TRUE(IsEnabled(IDC_DETAIL_SAVE));
        EXPECT_FALSE(IsEnabled(IDC_PROD_FILES));
        EXPECT_TRUE(opstest::ALLPRODUCTS().empty());
    });
    Unlock(script);
    script.Click(IDC_DETAIL_SAVE);
    script.Click(IDC_PROD_TITLE).Key(VK_END).Type("book");
    Lock(script, "inv_prod", "SHARE");
    script.Click(IDC_DETAIL_DELETE).Answer(IDYES).Answer(IDOK);  // "New"
    script.Check([] {
        EXPECT_EQ(TextOf(IDC_PROD_TITLE), "Quirebook");
        EXPECT_TRUE(IsEnabled(IDC_DETAIL_SAVE));
        EXPECT_TRUE(IsEnabled(IDC_DETAIL_DELETE));
        EXPECT_TRUE(IsEnabled(IDC_PROD_FILES));
    });
    Unlock(script);
    script.Click(IDC_DETAIL_CLOSE).Answer(IDNO);
    EXPECT_EQ(OpenProduct(0, std::move(script)), 0);
    EXPECT_TRUE(BoxesAre(ui(), {{"Save Changes?", kAskSave},
                                {"Cannot Insert Record", kRefused},
                                {"Save Changes?", kAskSave},
                                {"Cannot Update Record", kRefused},
                                {"Save Changes?", kAskSave}}));
    ASSERT_EQ(opstest::ALLPRODUCTS().size(), 1u);
    EXPECT_EQ(FIELDTEXT(opstest::ALLPRODUCTS()[0].TITLE), "Quire");
}

// The product's links cannot be read, so DEL_PROD refuses: the page says so
// and stays on the record; product and links are still there.
TEST_F(RefusingStore, ARefusedDeleteKeepsTheDialogOnTheRecord) {
    DWORD id = opstest::ADDPRODUCT("Ledgerline");
    opstest::ADDLINK('v', 9, id);
    Script script;
    Lock(script, "inv_link", "ACCESS EXCLUSIVE");
    script.Click(IDC_DETAIL_DELETE).Answer(IDOK).Answer(IDOK);
    script.Check([] {
        EXPECT_EQ(Caption(), "Product Details");
        EXPECT_EQ(TextOf(IDC_PROD_TITLE), "Ledgerline");
    });
    Unlock(script);
    script.Click(IDC_DETAIL_CLOSE);
    EXPECT_EQ(OpenProduct(id, std::move(script)), 0);
    EXPECT_TRUE(BoxesAre(ui(), {{"Delete Record Permanently?", MB_OKCANCEL | MB_ICONQUESTION},
                                {"Cannot Delete Record", kRefused}}));
    EXPECT_EQ(opstest::ALLPRODUCTS().size(), 1u);
    EXPECT_EQ(opstest::ALLLINKS(), (std::vector<Link>{{'v', 9, id, 0}}));
}

// Update adds the changed rule first: when the store refuses it, the old
// rule, its line and its links stay.
TEST_F(RefusingStore, AnUpdateThatCannotAddKeepsTheOldRule) {
    prod_ = opstest::ADDPRODUCT("Ledgerline");
    DWORD file = opstest::ADDFILE(opstest::MAKEFILE("SETUP", "EXE", 1000));
    DWORD rule = AddRule("SETUP", "EXE");
    Script script;
    ToRules(script);
    invtest::ClickListLine(script, IDC_RULE_LIST, 0);
    script.Click(IDC_RULE_SIZE_FROM).Type("1000");
    Lock(script, "inv_rule", "SHARE");
    script.Click(IDC_RULE_UPDATE).Answer(IDOK);
    script.Check([rule] {
        EXPECT_EQ(RuleLines(), (std::vector<Line>{{"SETUP.EXE", rule}}));
        EXPECT_EQ(TextOf(IDC_RULE_SIZE_FROM), "1000");  // as typed
    });
    Unlock(script);
    script.Click(IDC_RULE_CLOSE).Click(IDC_DETAIL_CLOSE);
    EXPECT_EQ(OpenProduct(prod_, std::move(script)), 0);
    EXPECT_TRUE(BoxesAre(ui(), {{"Cannot Add Rule Record!", MB_OK}}));
    ASSERT_EQ(opstest::ALLRULES().size(), 1u);
    EXPECT_EQ(DWORD{opstest::ALLRULES()[0].ID}, rule);
    EXPECT_EQ(opstest::ALLLINKS(), (std::vector<Link>{{'f', file, prod_, rule}}));
}

// The changed rule was added but the old one cannot be removed: both stay
// in the store, both are listed, and the box says so.
TEST_F(RefusingStore, AnUpdateWhoseOldRuleCannotGoListsBoth) {
    prod_ = opstest::ADDPRODUCT("Ledgerline");
    DWORD file = opstest::ADDFILE(opstest::MAKEFILE("SETUP", "EXE", 1000));
    DWORD old = AddRule("SETUP", "EXE");
    Script script;
    ToRules(script);
    invtest::ClickListLine(script, IDC_RULE_LIST, 0);
    TypeOver(script, IDC_RULE_NAME, "NOFILE.TXT");  // matches no file: no link to write
    Lock(script, "inv_link", "ACCESS EXCLUSIVE");
    script.Click(IDC_RULE_UPDATE).Answer(IDOK);
    Unlock(script);
    script.Check([old] {
        auto lines = RuleLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], (Line{"SETUP.EXE", old}));
        EXPECT_EQ(lines[1].text, "NOFILE.TXT");
        EXPECT_EQ(SendMessage(wintest::Control(IDC_RULE_LIST), LB_GETCURSEL, 0, 0), 1);
    });
    script.Click(IDC_RULE_CLOSE).Click(IDC_DETAIL_CLOSE);
    EXPECT_EQ(OpenProduct(prod_, std::move(script)), 0);
    EXPECT_TRUE(BoxesAre(ui(), {{"Cannot Delete Rule Record!", MB_OK}}));
    EXPECT_EQ(opstest::ALLRULES().size(), 2u);
    EXPECT_EQ(opstest::ALLLINKS(), (std::vector<Link>{{'f', file, prod_, old}}));
}

// ADD_RULE stores the rule and then cannot write its link: the rule is taken
// back, so a refused New leaves nothing. When even that is refused, the
// stored rule is listed, so the list still shows what the store holds.
TEST_F(RefusingStore, ARuleAddedHalfWayIsTakenBackOrListed) {
    prod_ = opstest::ADDPRODUCT("Ledgerline");
    opstest::ADDFILE(opstest::MAKEFILE("SETUP", "EXE", 1000));
    Script script;
    ToRules(script);
    script.Click(IDC_RULE_NAME).Type("SETUP.EXE");
    Lock(script, "inv_link", "SHARE");
    script.Click(IDC_RULE_NEW).Answer(IDOK);
    script.Check([] {
        EXPECT_TRUE(RuleLines().empty());
        EXPECT_TRUE(opstest::ALLRULES().empty());
    });
    Unlock(script);
    Lock(script, "inv_link", "ACCESS EXCLUSIVE");
    script.Click(IDC_RULE_NEW).Answer(IDOK);
    Unlock(script);
    script.Check([] {
        auto rules = opstest::ALLRULES();
        ASSERT_EQ(rules.size(), 1u);
        EXPECT_EQ(RuleLines(), (std::vector<Line>{{"SETUP.EXE", rules[0].ID}}));
    });
    script.Click(IDC_RULE_CLOSE).Click(IDC_DETAIL_CLOSE);
    EXPECT_EQ(OpenProduct(prod_, std::move(script)), 0);
    EXPECT_TRUE(
        BoxesAre(ui(), {{"Cannot Add Rule Record!", MB_OK}, {"Cannot Add Rule Record!", MB_OK}}));
    EXPECT_TRUE(opstest::ALLLINKS().empty());
}

// The store goes away under an open page: every request fails, each with
// its box; the pages stay usable and nothing half-written is stored.
TEST_F(DetailTest, AStoreThatWentAwayIsReportedByEachRequest) {
    DWORD id = opstest::ADDPRODUCT("Ledgerline");
    Script script;
    script.Do([this] { KVDISCONNECT(comm()); });
    TypeOver(script, IDC_PROD_TITLE, "Ledgerline Pro");
    script.Click(IDC_DETAIL_SAVE).Answer(IDOK);
    script.Click(IDC_PROD_FILES);
    script.Check([] {
        EXPECT_EQ(Caption(), "File Association");
        EXPECT_TRUE(invtest::ListLines(wintest::Control(IDC_RULE_LIST)).empty());
        EXPECT_TRUE(invtest::PageLines(invtest::BrowserOf(IDC_RULE_BROWSER)).empty());
    });
    script.Click(IDC_RULE_NAME).Type("SETUP.EXE").Click(IDC_RULE_NEW).Answer(IDOK);
    script.Click(IDC_RULE_CLOSE);
    script.Click(IDC_DETAIL_CLOSE).Answer(IDNO);
    EXPECT_EQ(OpenProduct(id, std::move(script)), 0);

    Script fresh;
    fresh.Click(IDC_PROD_TITLE).Type("Quire").Click(IDC_DETAIL_CLOSE).Answer(IDYES).Answer(IDOK);
    fresh.Check([] { EXPECT_EQ(TextOf(IDC_PROD_TITLE), "Quire"); });
    fresh.Click(IDC_DETAIL_CLOSE).Answer(IDNO);
    EXPECT_EQ(OpenProduct(0, std::move(fresh)), 0);
    EXPECT_EQ(OpenProduct(id, Script().Answer(IDOK)), 0);
    EXPECT_TRUE(BoxesAre(ui(), {{"Cannot Update Record", kRefused},
                                {"Cannot Add Rule Record!", MB_OK},
                                {"Save Changes?", kAskSave},
                                {"Save Changes?", kAskSave},
                                {"Cannot Insert Record", kRefused},
                                {"Save Changes?", kAskSave},
                                {"Cannot Locate Record", MB_OK | MB_ICONSTOP}}));
}

}  // namespace
}  // namespace detailtest
