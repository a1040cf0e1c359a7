// The product and vendor edit dialogs, opened from the lists with New and
// Edit, and what they leave in the store; a failed insert or update told to
// the user; an empty product set.

#include <gtest/gtest.h>

#include <optional>

#include "controls/vbrowse/vbrowse.h"
#include "inventory/dialogs/edit_ids.h"
#include "inventory/dialogs/maint_ids.h"
#include "inventory/dialogs/tests/maint_fixture.h"

namespace {

using invtest::Engine;
using wintest::Script;

std::string ComboItem(int id, int index) {
    char text[64] = "";
    SendMessage(wintest::Control(id), CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}
int ComboCount(int id) {
    return static_cast<int>(SendMessage(wintest::Control(id), CB_GETCOUNT, 0, 0));
}

class EditDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(maint_.Open(Engine::SQLITE));
        invtest::Seed([this] {
            product_ = invtest::AddProduct("Quill Writer", "Custom Category", "Jane Roe");
            vendor_ = invtest::AddVendor("Northwind Supply", "Lee Park");
        });
    }
    void TearDown() override { maint_.Close(); }

    invtest::MaintFixture maint_;
    DWORD product_ = 0, vendor_ = 0;
};

// A category outside the fixed texts shows in the combo box's field; the
// contact field (which shares its id with no panel) is set and read back;
// OK without a change stores the same record.
TEST_F(EditDialogs, OkWithoutChangesKeepsEveryField) {
    const PROD_RECORD before = invtest::ReadProduct(product_);
    Script script;
    invtest::ClickLine(script, IDC_MAINT_LIST, 0);
    script.Click(IDC_MAINT_EDIT).Check([] {
        EXPECT_EQ(invtest::TextOf(IDC_PR_TITLE), "Quill Writer");
        EXPECT_EQ(invtest::TextOf(IDC_PR_CATEGORY), "Custom Category");
        EXPECT_EQ(invtest::TextOf(IDC_PR_CONTACT), "Jane Roe");
        ASSERT_EQ(ComboCount(IDC_PR_CATEGORY), 15);
        EXPECT_EQ(ComboItem(IDC_PR_CATEGORY, 0), "Unknown");
        EXPECT_EQ(ComboItem(IDC_PR_CATEGORY, 14), "Word Processing");
        ASSERT_EQ(ComboCount(IDC_PR_PLATFORM), 5);
        EXPECT_EQ(ComboItem(IDC_PR_PLATFORM, 3), "OS/2");
    });
    script.Click(IDC_EDIT_OK).Click(IDC_MAINT_CLOSE);
    maint_.RunProducts(std::move(script));
    EXPECT_TRUE(invtest::SameBytes(invtest::ReadProduct(product_), before));
}

// A title longer than its field keeps its first 49 characters; Enter in the
// address starts a new line instead of pressing OK; Print does nothing.
TEST_F(EditDialogs, NewCutsLongTextsAndTakesLinesInTheAddress) {
    const std::string title(60, 'T');
    wintest::UiRecord ui;
    Script script;
    script.Click(IDC_MAINT_NEW).Type(title).Click(IDC_PR_ADDRESS);
    script.Type("1 Harbour Road").Key(VK_RETURN).Type("Port Ellen").Click(IDC_EDIT_PRINT);
    script.Check([&] {
        char caption[40];
        GetWindowText(wintest::ActiveDialog(), caption, sizeof caption);
        EXPECT_STREQ(caption, "Product Details");
        EXPECT_TRUE(ui.beeps().empty());
        EXPECT_TRUE(ui.boxes().empty());
    });
    script.Click(IDC_EDIT_OK).Click(IDC_MAINT_CLOSE);
    maint_.RunProducts(std::move(script));
    const auto products = opstest::ALLPRODUCTS();
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(std::string(products[1].TITLE), title.substr(0, 49));
    EXPECT_EQ(std::string(products[1].ADDRESS), "1 Harbour Road\r\nPort Ellen");
}

TEST_F(EditDialogs, VendorFieldsAreShownAndReadBack) {
    Script script;
    invtest::ClickLine(script, IDC_MAINT_LIST, 0);
    script.Click(IDC_MAINT_EDIT).Check([] {
        EXPECT_EQ(invtest::TextOf(IDC_V_NAME), "Northwind Supply");
        EXPECT_EQ(invtest::TextOf(IDC_V_CONTACT), "Lee Park");
    });
    script.Click(IDC_V_NOTES).Type("Ships on Fridays").Click(IDC_EDIT_OK);
    invtest::ClickLine(script, IDC_MAINT_LIST, 0);
    script.Click(IDC_MAINT_EDIT).Type("Changed").Click(IDC_EDIT_CANCEL).Click(IDC_MAINT_CLOSE);
    maint_.RunVendors(std::move(script));
    const VEND_RECORD vendor = invtest::ReadVendor(vendor_);
    EXPECT_EQ(std::string(vendor.NAME), "Northwind Supply");
    EXPECT_EQ(std::string(vendor.CONTACT), "Lee Park");
    EXPECT_EQ(std::string(vendor.NOTES), "Ships on Fridays");
}

// An empty product set: an empty list without a scroll bar, and New still
// adds the first product.
TEST(EmptyStore, ShowsAnEmptyListAndNewStillWorks) {
    invtest::MaintFixture maint;
    ASSERT_TRUE(maint.Open(Engine::SQLITE));
    Script script;
    script.Check([] {
        EXPECT_TRUE(invtest::PageLines(invtest::MaintList()).empty());
        EXPECT_FALSE(IsWindowEnabled(invtest::ScrollBarOf(invtest::MaintList())));
    });
    script.Click(IDC_MAINT_NEW).Type("First Product").Click(IDC_EDIT_OK).Check([] {
        EXPECT_EQ(invtest::PageLines(invtest::MaintList()).at(0).text, "First Product");
    });
    script.Click(IDC_MAINT_CLOSE);
    EXPECT_EQ(maint.RunProducts(std::move(script)), 0);
    EXPECT_EQ(opstest::ALLPRODUCTS().size(), 1u);
    maint.Close();
}

// A store that refuses the insert, the update or the delete (the table locked by
// another session, with a short lock timeout) is told to the user, and the
// list and the store stay as they were.
TEST(StoreFailures, FailedInsertUpdateAndDeleteAreReported) {
    invtest::MaintFixture maint;
    ASSERT_TRUE(maint.Open(Engine::POSTGRESQL, "-clock_timeout=200"));
    DWORD kept = 0;
    invtest::Seed([&] { kept = invtest::AddProduct("Kept Product"); });
    const PROD_RECORD before = invtest::ReadProduct(kept);
    std::optional<opstest::TableLock> lock;
    auto takeLock = [&] {
        lock.emplace(maint.store(), "inv_prod", "SHARE");
        ASSERT_TRUE(lock->HELD()) << lock->ERROR();
    };
    wintest::UiRecord ui;
    Script script;
    script.Click(IDC_MAINT_NEW).Type("Never Stored").Do(takeLock).Click(IDC_EDIT_OK);
    script.Answer(IDOK).Do([&] { lock.reset(); });
    invtest::ClickLine(script, IDC_MAINT_LIST, 0);
    script.Click(IDC_MAINT_EDIT).Key(VK_END).Type(" Changed").Do(takeLock).Click(IDC_EDIT_OK);
    script.Answer(IDOK).Do([&] { lock.reset(); }).Check([] {
        auto lines = invtest::PageLines(invtest::MaintList());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, "Kept Product");
    });
    invtest::ClickLine(script, IDC_MAINT_LIST, 0);
    script.Do(takeLock).Click(IDC_MAINT_DELETE).Answer(IDOK).Do([&] { lock.reset(); });
    script.Check([] { EXPECT_EQ(invtest::PageLines(invtest::MaintList()).size(), 1u); });
    script.Click(IDC_MAINT_CLOSE);
    maint.RunProducts(std::move(script));

    ASSERT_EQ(ui.boxes().size(), 3u);
    const char* texts[] = {"Cannot Insert Record", "Cannot Update Record", "Cannot Delete Record"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ui.boxes()[i].text, texts[i]);
        EXPECT_EQ(ui.boxes()[i].caption, "Software Inventory");
        EXPECT_EQ(ui.boxes()[i].style, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    }
    EXPECT_EQ(opstest::ALLPRODUCTS().size(), 1u);
    EXPECT_TRUE(invtest::SameBytes(invtest::ReadProduct(kept), before));
    maint.Close();
}

}  // namespace
