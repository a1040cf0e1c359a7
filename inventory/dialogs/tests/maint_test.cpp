// The product and vendor lists as the console opens them (MAINTPROD and
// MAINTVEND found with GetProcAddress), over a thousand products, driven by
// scripted clicks and keys.

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "controls/vbrowse/vbrowse.h"
#include "inventory/dialogs/edit_ids.h"
#include "inventory/dialogs/maint_ids.h"
#include "inventory/dialogs/select_ids.h"
#include "inventory/dialogs/tests/maint_fixture.h"

namespace {

using invtest::Engine;
using wintest::Script;

class MaintList : public ::testing::TestWithParam<Engine> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(maint_.Open(GetParam()));
        inventory_ = invtest::SeedThousandProducts();
    }
    void TearDown() override { maint_.Close(); }

    static std::string FirstLine() { return invtest::PageLines(invtest::MaintList()).at(0).text; }
    static DWORD FirstId() { return invtest::PageIds(invtest::MaintList()).at(0); }
    static int SelectedLine() {
        return static_cast<int>(
            SendMessage(invtest::InnerList(invtest::MaintList()), LB_GETCURSEL, 0, 0));
    }

    invtest::MaintFixture maint_;
    invtest::Inventory inventory_;
};

// Paging down to the end and back up shows every product exactly once, in
// title order, through the run of identical titles and the case variants.
TEST_P(MaintList, PagingShowsEveryRecordOnceInTitleOrder) {
    const std::vector<DWORD> expected = invtest::ProductsInTitleOrder();
    ASSERT_GE(expected.size(), 1000u);
    invtest::PagingRun run;
    Script script;
    script.Do([&] { run = invtest::PageThroughAll(invtest::MaintList()); }).Click(IDC_MAINT_CLOSE);
    EXPECT_EQ(maint_.RunProducts(std::move(script)), 0);
    EXPECT_EQ(run.down, expected);
    EXPECT_EQ(run.up, expected);
}

// Typing in the list's field shows the page from the first title at or
// after the text, whatever its case.
TEST_P(MaintList, TypingFindsAProduct) {
    Script script;
    script.Click(VLB_IDEDIT).Type("zeph").Check([&] {
        EXPECT_EQ(FirstLine(), "Zephyr Graphics");
        EXPECT_EQ(FirstId(), inventory_.zephyr);
    });
    script.Click(IDC_MAINT_CLOSE);
    maint_.RunProducts(std::move(script));
}

// New, Edit by button and by double click, Cancel, and Delete, each shown on
// the page at once.
TEST_P(MaintList, NewEditCancelAndDelete) {
    DWORD added = 0;
    PROD_RECORD beforeCancel{};
    const auto links = opstest::ALLLINKS();
    Script script;
    script.Click(IDC_MAINT_NEW).Type("Brand New Tool").Click(IDC_EDIT_OK).Check([&] {
        EXPECT_EQ(FirstLine(), "Brand New Tool");
        EXPECT_EQ(SelectedLine(), 0);
        added = FirstId();
        EXPECT_EQ(invtest::ReadProduct(added).TITLE, std::string("Brand New Tool"));
    });
    script.Click(IDC_MAINT_EDIT).Key(VK_END).Type(" II").Click(IDC_EDIT_OK).Check([&] {
        EXPECT_EQ(invtest::ReadProduct(added).TITLE, std::string("Brand New Tool II"));
        EXPECT_EQ(FirstLine(), "Brand New Tool II");
        EXPECT_EQ(SelectedLine(), 0);
        beforeCancel = invtest::ReadProduct(added);
    });
    invtest::DoubleClickLine(script, IDC_MAINT_LIST, 0);
    script.Type("Not Kept").Click(IDC_EDIT_CANCEL).Check([&] {
        EXPECT_TRUE(invtest::SameBytes(invtest::ReadProduct(added), beforeCancel));
    });
    // The field shows the selected title: replace it.
    script.Click(VLB_IDEDIT).Key(VK_END).Key(VK_HOME, wintest::kShift).Type("Zephyr");
    invtest::ClickLine(script, IDC_MAINT_LIST, 0);
    script.Click(IDC_MAINT_DELETE).Check([&] {
        EXPECT_EQ(invtest::ReadProduct(inventory_.zephyr).ID, 0u);
        auto left = links;
        std::erase_if(left, [&](const opstest::Link& l) { return l.prod == inventory_.zephyr; });
        EXPECT_EQ(opstest::ALLLINKS(), left);
        // The last title went: the page starts with the one before it.
        EXPECT_EQ(FirstLine(), "Product 0966");
        for (DWORD id : invtest::PageIds(invtest::MaintList())) {
            EXPECT_NE(id, inventory_.zephyr);
        }
    });
    script.Click(IDC_MAINT_CLOSE);
    EXPECT_EQ(maint_.RunProducts(std::move(script)), 0);
}

// The lists' own texts; the vendor list has no second link button; Print
// only beeps.
TEST_P(MaintList, TextsOfEachListAndPrintBeeps) {
    struct Case {
        bool products;
        const char* caption;
        const char* label;
        const char* link1;
        const char* link2;  // null: hidden
    };
    const Case cases[] = {
        {true, "Product Maintanance", "Products:", "Vendors...", "Files..."},
        {false, "Vendor Maintanance", "Vendors:", "Products...", nullptr},
    };
    for (const Case& c : cases) {
        wintest::UiRecord ui;
        Script script;
        script.Check([&] {
            char caption[64];
            GetWindowText(wintest::ActiveDialog(), caption, sizeof caption);
            EXPECT_STREQ(caption, c.caption);
            EXPECT_EQ(invtest::TextOf(IDC_MAINT_LISTLABEL), c.label);
            EXPECT_EQ(invtest::TextOf(IDC_MAINT_LINK1), c.link1);
            EXPECT_EQ(IsWindowVisible(wintest::Control(IDC_MAINT_LINK2)) != 0, c.link2 != nullptr);
            if (c.link2 != nullptr) {
                EXPECT_EQ(invtest::TextOf(IDC_MAINT_LINK2), c.link2);
            }
        });
        script.Click(IDC_MAINT_PRINT).Check([&] {
            EXPECT_EQ(ui.beeps().size(), 1u);
            EXPECT_TRUE(ui.boxes().empty());
        });
        script.Key(VK_RETURN).Key(VK_ESCAPE).Click(IDC_MAINT_CLOSE);
        EXPECT_EQ(c.products ? maint_.RunProducts(std::move(script))
                             : maint_.RunVendors(std::move(script)),
                  0);
    }
}

// The link buttons open "Select an Object" for the selected line, and do
// nothing without one.
TEST_P(MaintList, LinkButtonsOpenTheSelectionForTheSelectedLine) {
    auto caption = [] {
        char text[120];
        GetWindowText(wintest::ActiveDialog(), text, sizeof text);
        return std::string(text);
    };
    Script products;
    products.Click(IDC_MAINT_LINK2).Click(IDC_MAINT_LINK1);  // nothing selected
    products.Click(VLB_IDEDIT).Type("Zephyr");
    invtest::ClickLine(products, IDC_MAINT_LIST, 0);
    products.Click(IDC_MAINT_LINK2).Check([&] {
        EXPECT_EQ(caption(), "Product (Zephyr Graphics) -> Files");
        EXPECT_EQ(invtest::ListLines(wintest::Control(IDC_SEL_SELECTED)).at(0).data,
                  inventory_.zephyrFile);
    });
    products.Click(IDC_SEL_CANCEL).Click(IDC_MAINT_LINK1).Check([&] {
        EXPECT_EQ(caption(), "Product (Zephyr Graphics) -> Vendors");
    });
    products.Click(IDC_SEL_CANCEL).Click(IDC_MAINT_CLOSE);
    maint_.RunProducts(std::move(products));

    Script vendors;
    invtest::ClickLine(vendors, IDC_MAINT_LIST, 0);
    vendors.Click(IDC_MAINT_LINK1).Check([&] {
        EXPECT_EQ(caption(), "Vendor (Northwind Supply) -> Products");
        EXPECT_EQ(invtest::ListLines(wintest::Control(IDC_SEL_SELECTED)).size(), 2u);
    });
    vendors.Click(IDC_SEL_CANCEL).Click(IDC_MAINT_CLOSE);
    maint_.RunVendors(std::move(vendors));
}

INSTANTIATE_TEST_SUITE_P(Engines, MaintList, ::testing::Values(Engine::SQLITE, Engine::POSTGRESQL),
                         invtest::EngineName);

}  // namespace
