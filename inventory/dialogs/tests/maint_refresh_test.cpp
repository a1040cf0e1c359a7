// What the vendor list shows after New and Delete in a list shorter than a
// page, as a user meets it: every vendor stays reachable by the scroll bar
// and by typing, and the list's field shows the selected line or nothing.

#include <gtest/gtest.h>

#include "controls/vbrowse/vbrowse.h"
#include "inventory/dialogs/edit_ids.h"
#include "inventory/dialogs/maint_ids.h"
#include "inventory/dialogs/tests/maint_fixture.h"

namespace {

using invtest::ScrollPart;
using wintest::Script;

class ShortList : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(maint_.Open(invtest::Engine::SQLITE));
        invtest::Seed([] {
            for (const char* name : {"Foxtrot", "Bravo", "Delta"}) {
                invtest::AddVendor(name);
            }
        });
    }
    void TearDown() override { maint_.Close(); }

    static std::vector<std::string> Page() {
        std::vector<std::string> texts;
        for (const invtest::Line& line : invtest::PageLines(invtest::MaintList())) {
            texts.push_back(line.text);
        }
        return texts;
    }
    static std::string Field() {
        char text[100] = "";
        GetWindowText(invtest::EditField(invtest::MaintList()), text, sizeof text);
        return text;
    }
    using Names = std::vector<std::string>;

    invtest::MaintFixture maint_;
};

TEST_F(ShortList, EveryVendorStaysReachableAfterNewAndDelete) {
    Script script;
    script.Check([] { ASSERT_EQ(Page(), (Names{"Bravo", "Delta", "Foxtrot"})); });
    script.Click(IDC_MAINT_NEW).Type("Echo").Click(IDC_EDIT_OK).Check([] {
        EXPECT_EQ(Page(), (Names{"Echo", "Foxtrot"}));
        EXPECT_EQ(Field(), "Echo");
    });
    script.Do([] {
        invtest::ClickScroll(invtest::MaintList(), ScrollPart::LineUp);
        EXPECT_EQ(Page(), (Names{"Delta", "Echo", "Foxtrot"}));
        invtest::ClickScroll(invtest::MaintList(), ScrollPart::PageUp);
        EXPECT_EQ(Page(), (Names{"Bravo", "Delta", "Echo", "Foxtrot"}));
    });
    invtest::ClickLine(script, IDC_MAINT_LIST, 2);  // Echo
    script.Click(IDC_MAINT_DELETE).Check([] {
        EXPECT_EQ(Page(), (Names{"Foxtrot"}));
        EXPECT_EQ(Field(), "") << "the deleted name stayed in the field";
    });
    script.Click(VLB_IDEDIT).Type("B").Check([] {
        EXPECT_EQ(Page(), (Names{"Bravo", "Delta", "Foxtrot"}));
    });
    // Deleting every vendor, the first line each time, leaves an empty list
    // and an empty field.
    for (int i = 0; i < 3; ++i) {
        invtest::ClickLine(script, IDC_MAINT_LIST, 0);
        script.Click(IDC_MAINT_DELETE).Check([] { EXPECT_EQ(Field(), ""); });
    }
    script.Check([] { EXPECT_TRUE(Page().empty()); });
    script.Click(IDC_MAINT_CLOSE);
    EXPECT_EQ(maint_.RunVendors(std::move(script)), 0);
}

}  // namespace
