// The product page (and the vendor page, which follows the same pattern):
// opening in either mode, what counts as a change, saving by insert and by
// update, New, Close with "Save Changes?", Delete, and the link buttons.

#include "inventory/dialogs/detail_ids.h"
#include "inventory/dialogs/rule_ids.h"
#include "inventory/dialogs/select_ids.h"
#include "inventory/dialogs/tests/detail_fixture.h"
#include "inventory/store/cursor.h"

namespace detailtest {
namespace {

using wintest::Script;

// BoxesAre compares styles for equality, so the button set and the icon must both match.
constexpr UINT kAskSave = MB_YESNOCANCEL | MB_ICONQUESTION;
constexpr UINT kAskDelete = MB_OKCANCEL | MB_ICONQUESTION;

class ProductPage : public DetailTest {
  protected:
    // Stores a product with known texts through a cursor of its own and returns the identifier
    // found in the cursor's record after the insert. EXPECT is used because ASSERT cannot return
    // from a function that has a result.
    DWORD AddSampleProduct() {
        PROD_RECORD p{};
        SETFIELDTEXT(p.TITLE, "Ledgerline");
        SETFIELDTEXT(p.CATEGORY, "Bookkeeping Tools");  // not one of the fixed texts
        SETFIELDTEXT(p.PLATFORM, "DOS");
        SETFIELDTEXT(p.CONTACT, "Mira Holm");
        SETFIELDTEXT(p.ADDRESS, "12 Quay Street\r\nPortsby");
        SETFIELDTEXT(p.NOTES, "Site licence");
        // No control shows this value, so a later update that built the record from the page alone
        // would lose it.
        p.TAG = 7;
        PROD_CURSOR products(comm(), 0);
        products.Rec() = p;
        EXPECT_EQ(products.Call(KV_INSERT), KV_OK);
        return products.Rec().ID;
    }
};

// Identifier 0 asks for a new record. The checks run while the page is open; the ones after
// OpenProduct look at what is left once it has closed.
TEST_F(ProductPage, ZeroOpensAnEmptyPageInModeNew) {
    Script script;
    script.Check([] {
        EXPECT_EQ(Caption(), "Product Details");
        // Relies on the identifiers from the title to the notes being consecutive, with the two
        // combo boxes among them.
        for (int id = IDC_PROD_TITLE; id <= IDC_PROD_NOTES; ++id) {
            EXPECT_EQ(TextOf(id), "") << id;
        }
        // The lists are filled even though the edit parts are empty: a new page offers its fixed
        // texts without choosing one.
        EXPECT_EQ(SendMessage(wintest::Control(IDC_PROD_CATEGORY), CB_GETCOUNT, 0, 0), 15);
        EXPECT_EQ(SendMessage(wintest::Control(IDC_PROD_PLATFORM), CB_GETCOUNT, 0, 0), 5);
        EXPECT_FALSE(IsEnabled(IDC_DETAIL_SAVE));
        EXPECT_EQ(TextOf(IDC_DETAIL_DELETE), "New");
        // With nothing inserted yet there is no record to move on from, and the link buttons have
        // no identifier to link to.
        EXPECT_FALSE(IsEnabled(IDC_DETAIL_DELETE));
        EXPECT_FALSE(IsEnabled(IDC_PROD_FILES));
        EXPECT_FALSE(IsEnabled(IDC_PROD_VENDORS));
        EXPECT_TRUE(IsEnabled(IDC_DETAIL_CLOSE));
    });
    script.Click(IDC_DETAIL_CLOSE);  // nothing typed: closes without asking
    EXPECT_EQ(OpenProduct(0, std::move(script)), 0);
    EXPECT_TRUE(ui().boxes().empty());
    EXPECT_TRUE(opstest::ALLPRODUCTS().empty());
}

TEST_F(ProductPage, TypingATitleAndClosingWithYesInsertsTheProduct) {
    Script script;
    script.Click(IDC_PROD_TITLE).Type("Tally Sheet");
    script.Check([] { EXPECT_TRUE(IsEnabled(IDC_DETAIL_SAVE)); });
    // Save is never clicked here; the Yes answer alone has to store the record.
    script.Click(IDC_DETAIL_CLOSE).Answer(IDYES);
    EXPECT_EQ(OpenProduct(0, std::move(script)), 0);
    EXPECT_TRUE(BoxesAre(ui(), {{"Save Changes?", kAskSave}}));
    auto products = opstest::ALLPRODUCTS();
    ASSERT_EQ(products.size(), 1u);
    // 0 stands for a new record when a page is opened, so a stored one needs another identifier.
    EXPECT_NE(DWORD{products[0].ID}, 0u);
    EXPECT_EQ(FIELDTEXT(products[0].TITLE), "Tally Sheet");
    // A field left untouched is stored as empty text.
    EXPECT_EQ(FIELDTEXT(products[0].CATEGORY), "");
}

// After the first insert the page stays in mode new: "New" is enabled and
// clears it, the link buttons are enabled, and later saves update the
// inserted record instead of inserting another.
TEST_F(ProductPage, SaveInModeNewInsertsOnceThenUpdates) {
    Script script;
    script.Click(IDC_PROD_TITLE).Type("Tally");
    script.Click(IDC_DETAIL_SAVE);
    script.Check([] {
        EXPECT_FALSE(IsEnabled(IDC_DETAIL_SAVE));
        EXPECT_EQ(TextOf(IDC_DETAIL_DELETE), "New");
        EXPECT_TRUE(IsEnabled(IDC_DETAIL_DELETE));
        EXPECT_TRUE(IsEnabled(IDC_PROD_FILES));
        EXPECT_TRUE(IsEnabled(IDC_PROD_VENDORS));
    });
    // End moves the caret behind the stored text, so the typing appends: "Tally" becomes "Tally
    // Sheet". Still one product afterwards means that the second save was an update.
    script.Click(IDC_PROD_TITLE).Key(VK_END).Type(" Sheet").Click(IDC_DETAIL_SAVE);
    script.Check([] { EXPECT_EQ(opstest::ALLPRODUCTS().size(), 1u); });
    // New with no change left: the page is cleared without a question.
    script.Click(IDC_DETAIL_DELETE);
    script.Check([] {
        EXPECT_EQ(TextOf(IDC_PROD_TITLE), "");
        EXPECT_FALSE(IsEnabled(IDC_DETAIL_SAVE));
        EXPECT_FALSE(IsEnabled(IDC_DETAIL_DELETE));
        EXPECT_FALSE(IsEnabled(IDC_PROD_FILES));
    });
    // A second product typed, then New: "Save Changes?" Yes stores it first.
    script.Click(IDC_PROD_TITLE).Type("Quire");
    // Stores "Quire" first, so the change that follows belongs to a record already inserted. Yes
    // then has to update it to "Quirebook" before the page is cleared; a second insert would leave
    // three products in the store.
    script.Click(IDC_DETAIL_SAVE);
    script.Click(IDC_PROD_TITLE).Key(VK_END).Type("book").Click(IDC_DETAIL_DELETE).Answer(IDYES);
    script.Check([] { EXPECT_EQ(TextOf(IDC_PROD_TITLE), ""); });
    script.Click(IDC_DETAIL_CLOSE);
    EXPECT_EQ(OpenProduct(0, std::move(script)), 0);
    auto products = opstest::ALLPRODUCTS();
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(FIELDTEXT(products[0].TITLE), "Tally Sheet");
    EXPECT_EQ(FIELDTEXT(products[1].TITLE), "Quirebook");
    // One question in the whole run: neither the first New nor the final Close had unsaved changes
    // to ask about.
    EXPECT_TRUE(BoxesAre(ui(), {{"Save Changes?", kAskSave}}));
}

// The page shows every field (a category outside the fixed texts in the
// combo box's edit part); its own fills do not count as changes; a combo
// change does; the update keeps what the page does not show (TAG).
TEST_F(ProductPage, AnExistingProductIsShownAndUpdatedInPlace) {
    DWORD id = AddSampleProduct();
    Script script;
    script.Check([] {
        EXPECT_EQ(TextOf(IDC_PROD_TITLE), "Ledgerline");
        EXPECT_EQ(TextOf(IDC_PROD_CATEGORY), "Bookkeeping Tools");
        EXPECT_EQ(TextOf(IDC_PROD_PLATFORM), "DOS");
        EXPECT_EQ(TextOf(IDC_PROD_CONTACT), "Mira Holm");
        EXPECT_EQ(TextOf(IDC_PROD_ADDRESS), "12 Quay Street\r\nPortsby");
        EXPECT_EQ(TextOf(IDC_PROD_NOTES), "Site licence");
        EXPECT_FALSE(IsEnabled(IDC_DETAIL_SAVE));
        EXPECT_EQ(TextOf(IDC_DETAIL_DELETE), "&Delete");
        EXPECT_TRUE(IsEnabled(IDC_PROD_FILES));
    });
    script.Do([] {
        // CB_SETCURSEL changes the selection without sending the parent a CBN_SELCHANGE, so the
        // page is not told of it. The new text is still in the control when a later save reads it,
        // which is why "Windows" is expected in the store at the end.
        SendMessage(wintest::Control(IDC_PROD_PLATFORM), CB_SETCURSEL, 2, 0);  // "Windows"
    });
    script.Check([] { EXPECT_FALSE(IsEnabled(IDC_DETAIL_SAVE)); });  // not the user's change
    // TypeOver goes to the combo box's edit part; real typing there does notify the page and so
    // enables Save.
    TypeOver(script, IDC_PROD_CATEGORY, "Accounting");
    script.Check([] { EXPECT_TRUE(IsEnabled(IDC_DETAIL_SAVE)); });
    // Return has to break the line in the notes and not press the default button, which would
    // close the page. The stored text then holds "\r\n" between the old line and the new one.
    script.Click(IDC_PROD_NOTES).Key(VK_END).Key(VK_RETURN).Type("Renewal due");
    script.Click(IDC_DETAIL_SAVE);
    script.Check([] { EXPECT_FALSE(IsEnabled(IDC_DETAIL_SAVE)); });
    script.Click(IDC_DETAIL_CLOSE);
    EXPECT_EQ(OpenProduct(id, std::move(script)), 0);
    EXPECT_TRUE(ui().boxes().empty());
    auto products = opstest::ALLPRODUCTS();
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(FIELDTEXT(products[0].CATEGORY), "Accounting");
    EXPECT_EQ(FIELDTEXT(products[0].PLATFORM), "Windows");
    EXPECT_EQ(FIELDTEXT(products[0].NOTES), "Site licence\r\nRenewal due");
    EXPECT_EQ(products[0].TAG, 7);
}

TEST_F(ProductPage, AnIdentifierThatNoLongerExistsShowsNoPage) {
    DWORD id = AddSampleProduct();
    PROD_CURSOR products(comm(), 0);
    // The record is looked up by its identifier first, so that the delete has a current record to
    // work on.
    products.Rec().ID = id;
    ASSERT_EQ(products.Call(KV_GETEQUAL), KV_OK);
    ASSERT_EQ(products.Call(KV_DELETE), KV_OK);
    Script script;
    // Runs while the error box is up, before it is answered: the page must not appear even behind
    // it.
    script.Check([] { EXPECT_EQ(wintest::FindTopWindow("Product Details"), 0); });
    script.Answer(IDOK);
    // The result is 0 here too, so only the box tells a missing record from a page closed
    // normally.
    EXPECT_EQ(OpenProduct(id, std::move(script)), 0);
    EXPECT_TRUE(BoxesAre(ui(), {{"Cannot Locate Record", MB_OK | MB_ICONSTOP}}));
}

// Close with changes: Cancel stays, No closes without saving.
TEST_F(ProductPage, CloseAsksAndNoDiscards) {
    DWORD id = AddSampleProduct();
    Script script;
    TypeOver(script, IDC_PROD_TITLE, "Ledgerline Pro");
    // Cancel must keep the typed title as well as the page, and the change must still count, or
    // the second Close would not ask again.
    script.Click(IDC_DETAIL_CLOSE).Answer(IDCANCEL);
    script.Check([] { EXPECT_EQ(TextOf(IDC_PROD_TITLE), "Ledgerline Pro"); });
    script.Click(IDC_DETAIL_CLOSE).Answer(IDNO);
    EXPECT_EQ(OpenProduct(id, std::move(script)), 0);
    EXPECT_TRUE(BoxesAre(ui(), {{"Save Changes?", kAskSave}, {"Save Changes?", kAskSave}}));
    // The title is the one stored by AddSampleProduct: neither answer wrote anything.
    EXPECT_EQ(FIELDTEXT(opstest::ALLPRODUCTS()[0].TITLE), "Ledgerline");
}

TEST_F(ProductPage, DeleteAsksThenRemovesTheProductAndItsLinks) {
    DWORD id = AddSampleProduct();
    DWORD other = opstest::ADDPRODUCT("Other");
    opstest::ADDLINK('f', 5, id);
    opstest::ADDLINK('v', 6, id);
    // Shares file 5 with the product to be deleted but belongs to the other one. It has to
    // survive, which shows that links are removed by product and not by file.
    opstest::ADDLINK('f', 5, other);
    Script script;
    script.Click(IDC_DETAIL_DELETE).Answer(IDCANCEL);
    // Read after Cancel with the page still open, so that a delete made before the answer would be
    // noticed.
    script.Check([] { EXPECT_EQ(opstest::ALLPRODUCTS().size(), 2u); });
    // No click on Close follows, since a confirmed delete ends the dialog by itself.
    script.Click(IDC_DETAIL_DELETE).Answer(IDOK);
    EXPECT_EQ(OpenProduct(id, std::move(script)), 0);
    EXPECT_TRUE(BoxesAre(ui(), {{"Delete Record Permanently?", kAskDelete},
                                {"Delete Record Permanently?", kAskDelete}}));
    auto products = opstest::ALLPRODUCTS();
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(DWORD{products[0].ID}, other);
    // Of the three links only the other product's is left; both the 'f' and the 'v' link of the
    // deleted one are gone.
    EXPECT_EQ(opstest::ALLLINKS(), (std::vector<opstest::Link>{{'f', 5, other, 0}}));
}

// "Files..." opens the file association dialog; with Ctrl held, the plain
// file links. "Vendors..." opens the vendor links.
TEST_F(ProductPage, LinkButtonsOpenTheirDialogs) {
    DWORD id = AddSampleProduct();
    Script script;
    script.Click(IDC_PROD_FILES);
    script.Check([] { EXPECT_EQ(Caption(), "File Association"); });
    script.Click(IDC_RULE_CLOSE);
    // Clicks at a point inside the button with the Ctrl state passed along, which a plain Click
    // does not give.
    script.ClickIn(IDC_PROD_FILES, 10, 5, wintest::kCtrl);
    script.Check([] { EXPECT_EQ(Caption(), "Product (Ledgerline) -> Files"); });
    script.Click(IDC_SEL_CANCEL);
    script.Click(IDC_PROD_VENDORS);
    script.Check([] { EXPECT_EQ(Caption(), "Product (Ledgerline) -> Vendors"); });
    script.Click(IDC_SEL_CANCEL);
    // Each link dialog has to hand activation back to the page, or Close would go to the wrong
    // window.
    script.Check([] { EXPECT_EQ(Caption(), "Product Details"); });
    script.Click(IDC_DETAIL_CLOSE);
    EXPECT_EQ(OpenProduct(id, std::move(script)), 0);
    EXPECT_TRUE(ui().boxes().empty());
}

TEST_F(ProductPage, PrintCommandSaysPrintingIsNotAvailable) {
    Script script;
    // The command is sent straight to the dialog because the page has no such button to click.
    script.Do([] { SendMessage(wintest::ActiveDialog(), WM_COMMAND, IDC_DETAIL_PRINT, 0); });
    script.Answer(IDOK);
    script.Check([] { EXPECT_EQ(wintest::Control(IDC_DETAIL_PRINT), 0); });  // no button for it
    // Enter and Escape: Enter presses the default button Close; Escape does nothing.
    script.Key(VK_ESCAPE);
    script.Check([] { EXPECT_EQ(Caption(), "Product Details"); });
    // Nothing was typed, so Close asks no question and the printing box remains the only one
    // recorded.
    script.Key(VK_RETURN);
    EXPECT_EQ(OpenProduct(0, std::move(script)), 0);
    EXPECT_TRUE(BoxesAre(ui(), {{"Printing not available", MB_OK}}));
}

TEST_F(ProductPage, VendorPageShowsUpdatesAndLinksToProducts) {
    VEND_RECORD v{};
    SETFIELDTEXT(v.NAME, "Brightwater Soft");
    SETFIELDTEXT(v.CONTACT, "Ola Penn");
    VEND_CURSOR vendors(comm(), 0);
    vendors.Rec() = v;
    ASSERT_EQ(vendors.Call(KV_INSERT), KV_OK);
    // Read back from the cursor's record after the insert; the page is opened with it below.
    DWORD id = vendors.Rec().ID;
    Script script;
    script.Check([] {
        EXPECT_EQ(Caption(), "Vendor Details");
        EXPECT_EQ(TextOf(IDC_VEND_NAME), "Brightwater Soft");
        EXPECT_EQ(TextOf(IDC_VEND_CONTACT), "Ola Penn");
        EXPECT_FALSE(IsEnabled(IDC_DETAIL_SAVE));
    });
    script.Click(IDC_VEND_PRODUCTS);
    script.Check([] { EXPECT_EQ(Caption(), "Vendor (Brightwater Soft) -> Products"); });
    script.Click(IDC_SEL_CANCEL);
    // The address was left empty in the inserted record, so this is a change to a field the page
    // showed blank.
    TypeOver(script, IDC_VEND_ADDRESS, "Mill Lane 4");
    script.Click(IDC_DETAIL_CLOSE).Answer(IDYES);
    EXPECT_EQ(Open("DETAILVEND", id, std::move(script)), 0);
    auto all = opstest::ALLVENDORS();
    // Still one vendor: Yes updated the record in place, and the name, which was not touched, is
    // written back unchanged.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(FIELDTEXT(all[0].NAME), "Brightwater Soft");
    EXPECT_EQ(FIELDTEXT(all[0].ADDRESS), "Mill Lane 4");
}

}  // namespace
}  // namespace detailtest
