// "File Association", opened from a product page's "Files...": the rule
// list, which buttons each step enables, how the name and the criteria are
// read and shown back, the first invalid field reported, rules made from a
// browsed file, Update and Delete.

#include "controls/vbrowse/vbrowse.h"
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

constexpr DWORD kDate = (14u << 9) | (3u << 5) | 15u;   // 1994-03-15
constexpr DWORD kTime = (14u << 11) | (30u << 5) | 4u;  // 14:30:08

class RuleDialog : public DetailTest {
  protected:
    void SetUp() override {
        DetailTest::SetUp();
        prod_ = opstest::ADDPRODUCT("Ledgerline");
    }

    // Runs `steps` inside the product page's file association dialog.
    void InRules(const Script& steps) {
        Script script;
        script.Click(IDC_PROD_FILES);
        script.Check([] { ASSERT_EQ(Caption(), "File Association"); });
        for (const auto& step : steps.steps()) {
            script.Do(step.run);
        }
        script.Click(IDC_RULE_CLOSE).Click(IDC_DETAIL_CLOSE);
        EXPECT_EQ(OpenProduct(prod_, std::move(script)), 0);
    }

    DWORD AddRule(const char* name, const char* ext, WORD flags = 0, DWORD size = 0) {
        RULE_RECORD rule{};
        rule.PROD_ID = prod_;
        SETFIELDTEXT(rule.NAME, name);
        SETFIELDTEXT(rule.EXT, ext);
        rule.FLAGS = flags;
        rule.SIZE_FROM = size;
        EXPECT_EQ(ADD_RULE(rule), KV_OK);
        return rule.ID;
    }

    static std::vector<Line> RuleLines() {
        return invtest::ListLines(wintest::Control(IDC_RULE_LIST));
    }
    static RULE_RECORD OnlyRule() {
        auto rules = opstest::ALLRULES();
        EXPECT_EQ(rules.size(), 1u);
        return rules.empty() ? RULE_RECORD{} : rules[0];
    }
    static void ExpectButtons(bool update, bool make, bool remove) {
        EXPECT_EQ(IsEnabled(IDC_RULE_UPDATE), update);
        EXPECT_EQ(IsEnabled(IDC_RULE_NEW), make);
        EXPECT_EQ(IsEnabled(IDC_RULE_DELETE), remove);
    }

    DWORD prod_ = 0;
};

// Script steps run one by one inside InRules, so a step that opens a box
// is followed by its answer as the next step.
TEST_F(RuleDialog, AProductWithoutRulesStartsEmptyAndNewStoresAnEmptyName) {
    opstest::ADDFILE(opstest::MAKEFILE("SETUP", "EXE", 1000));
    Script steps;
    steps.Check([] {
        EXPECT_TRUE(RuleLines().empty());
        ExpectButtons(false, false, false);
        EXPECT_EQ(invtest::PageLines(invtest::BrowserOf(IDC_RULE_BROWSER)).size(), 1u);
    });
    steps.Click(IDC_RULE_NAME).Type("x").Key(VK_BACK);
    steps.Check([] { ExpectButtons(false, true, false); });
    steps.Key(VK_RETURN).Key(VK_ESCAPE);  // neither closes the dialog nor stores
    steps.Check([] {
        EXPECT_EQ(Caption(), "File Association");
        EXPECT_TRUE(opstest::ALLRULES().empty());
    });
    steps.Click(IDC_RULE_NEW);
    steps.Check([] {
        ASSERT_EQ(RuleLines().size(), 1u);
        EXPECT_EQ(RuleLines()[0].text, ".");
        EXPECT_EQ(SendMessage(wintest::Control(IDC_RULE_LIST), LB_GETCURSEL, 0, 0), 0);
        ExpectButtons(false, false, true);
    });
    InRules(steps);
    EXPECT_TRUE(ui().boxes().empty());
    RULE_RECORD rule = OnlyRule();
    EXPECT_EQ(FIELDTEXT(rule.NAME), "");
    EXPECT_EQ(FIELDTEXT(rule.EXT), "");
    EXPECT_EQ(WORD{rule.FLAGS}, 0);
    EXPECT_EQ(DWORD{rule.PROD_ID}, prod_);
}

// The name field splits at its first ".", unlike the file browser's search,
// which splits at the last; a name the rule cannot hold is refused.
TEST_F(RuleDialog, TheNameSplitsAtTheFirstDotAndMustFit) {
    struct Case {
        const char* typed;
        const char* name;  // null: refused
        const char* ext;
    };
    const Case cases[] = {
        {"a.b.c", "a", "b.c"},
        {"README", "README", ""},
        {"INSTALLER.EXE", nullptr, nullptr},
        {"SETUP.EXE1", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        wintest::UiRecord boxes;
        Script steps;
        steps.Click(IDC_RULE_NAME).Type(c.typed).Click(IDC_RULE_NEW);
        if (c.name == nullptr) {
            steps.Answer(IDOK);
            steps.Check([] {
                HWND field = wintest::Control(IDC_RULE_NAME);
                EXPECT_EQ(GetFocus(), field);
                EXPECT_EQ(HIWORD(SendMessage(field, EM_GETSEL, 0, 0)), GetWindowTextLength(field));
                EXPECT_TRUE(RuleLines().empty());
            });
        }
        InRules(steps);
        if (c.name == nullptr) {
            EXPECT_TRUE(opstest::ALLRULES().empty());
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text,
                      "File names have at most 8 characters and extensions at most 3");
            EXPECT_EQ(boxes.boxes()[0].style, MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        RULE_RECORD rule = OnlyRule();
        EXPECT_EQ(FIELDTEXT(rule.NAME), c.name);
        EXPECT_EQ(FIELDTEXT(rule.EXT), c.ext);
        EXPECT_EQ(DEL_RULE(rule.ID), KV_OK);
    }
}

// Each filled field puts its criterion in force; an empty one leaves it out.
// Sizes read the leading number ("12kb" is 12, "kb" keeps what the rule
// had); "rh" is read-only and hidden and shows back as "-RH-". Update adds
// the changed rule under a new identifier in the old one's line.
TEST_F(RuleDialog, CriteriaAreReadShownBackAndUpdated) {
    AddRule("AAA", "", 0);  // a line before the one edited
    Script steps;
    steps.Click(IDC_RULE_NAME).Type("SETUP.EXE");
    steps.Click(IDC_RULE_DATE_FROM).Type("1994-03-15");
    steps.Click(IDC_RULE_DATE_TO).Type("1994-12-31");
    steps.Click(IDC_RULE_TIME_FROM).Type("8:00");
    steps.Click(IDC_RULE_SIZE_FROM).Type("12kb");
    steps.Click(IDC_RULE_ATTR).Type("rh");
    steps.Click(IDC_RULE_CHECKSUM_TO).Type("77");
    steps.Click(IDC_RULE_NEW);
    steps.Check([] {
        EXPECT_EQ(RuleLines().size(), 2u);
        EXPECT_EQ(TextOf(IDC_RULE_NAME), "SETUP.EXE");
        EXPECT_EQ(TextOf(IDC_RULE_TIME_FROM), "08:00:00");
        EXPECT_EQ(TextOf(IDC_RULE_TIME_TO), "");
        EXPECT_EQ(TextOf(IDC_RULE_SIZE_FROM), "12");
        EXPECT_EQ(TextOf(IDC_RULE_ATTR), "-RH-");
        EXPECT_EQ(TextOf(IDC_RULE_CHECKSUM_FROM), "");
        EXPECT_EQ(TextOf(IDC_RULE_CHECKSUM_TO), "77");
    });
    steps.Check([] {
        auto rules = opstest::ALLRULES();
        ASSERT_EQ(rules.size(), 2u);
        const RULE_RECORD& r = rules[1];
        EXPECT_EQ(WORD{r.FLAGS}, RULEFLAG::DATE_FROM | RULEFLAG::DATE_TO | RULEFLAG::TIME_FROM |
                                     RULEFLAG::SIZE_FROM | RULEFLAG::ATTR | RULEFLAG::CHECKSUM_TO);
        EXPECT_EQ(DWORD{r.DATE_FROM}, kDate);
        EXPECT_EQ(DWORD{r.DATE_TO}, (14u << 9) | (12u << 5) | 31u);
        EXPECT_EQ(DWORD{r.TIME_FROM}, 8u << 11);
        EXPECT_EQ(DWORD{r.SIZE_FROM}, 12u);
        EXPECT_EQ(r.ATTR, ATTR_READONLY | ATTR_HIDDEN);
        EXPECT_EQ(DWORD{r.CHECKSUM_TO}, 77u);
    });
    TypeOver(steps, IDC_RULE_SIZE_FROM, "kb");
    steps.Check([] { ExpectButtons(true, true, false); });
    TypeOver(steps, IDC_RULE_CHECKSUM_TO, "");
    steps.Click(IDC_RULE_UPDATE);
    steps.Check([] {
        auto lines = RuleLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1].text, "SETUP.EXE");
        EXPECT_EQ(SendMessage(wintest::Control(IDC_RULE_LIST), LB_GETCURSEL, 0, 0), 1);
        ExpectButtons(false, false, true);
        auto rules = opstest::ALLRULES();
        ASSERT_EQ(rules.size(), 2u);
        EXPECT_EQ(lines[1].data, DWORD{rules[1].ID});
        EXPECT_EQ(DWORD{rules[1].SIZE_FROM}, 12u);  // "kb": the size it had, still in force
        EXPECT_EQ(WORD{rules[1].FLAGS} & (RULEFLAG::SIZE_FROM | RULEFLAG::CHECKSUM_TO),
                  RULEFLAG::SIZE_FROM);
    });
    InRules(steps);
    EXPECT_TRUE(ui().boxes().empty());
    EXPECT_EQ(opstest::ALLRULES().size(), 2u);  // the old rule went, the new one came
}

// Of several invalid fields, the first in the order Date From, Date To,
// Time From, Time To, Size From, Size To, Attribute, Checksum From,
// Checksum To is reported; nothing is stored.
TEST_F(RuleDialog, TheFirstInvalidFieldInOrderIsReported) {
    struct Case {
        std::vector<std::pair<int, const char*>> typed;
        int reported;
        const char* box;
    };
    const Case cases[] = {
        {{{IDC_RULE_TIME_FROM, "later"}, {IDC_RULE_DATE_FROM, "soon"}},
         IDC_RULE_DATE_FROM,
         "Invalid Date Format"},
        {{{IDC_RULE_TIME_FROM, "later"}, {IDC_RULE_DATE_TO, "1994-13-01"}},
         IDC_RULE_DATE_TO,
         "Invalid Date Format"},
        {{{IDC_RULE_ATTR, "x"}, {IDC_RULE_TIME_TO, "25:00"}},
         IDC_RULE_TIME_TO,
         "Invalid Time Format"},
        {{{IDC_RULE_CHECKSUM_FROM, "none"}, {IDC_RULE_ATTR, "A R"}},
         IDC_RULE_ATTR,
         "Invalid Attribute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        wintest::UiRecord boxes;
        Script steps;
        steps.Click(IDC_RULE_NAME).Type("SETUP.EXE");
        for (const auto& [field, text] : c.typed) {
            steps.Click(field).Type(text);
        }
        steps.Click(IDC_RULE_NEW).Answer(IDOK);
        steps.Check([reported = c.reported] {
            EXPECT_EQ(GetFocus(), wintest::Control(reported));
            EXPECT_EQ(HIWORD(SendMessage(GetFocus(), EM_GETSEL, 0, 0)),
                      GetWindowTextLength(GetFocus()));
            ExpectButtons(false, true, false);
        });
        InRules(steps);
        EXPECT_TRUE(opstest::ALLRULES().empty());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, c.box);
        EXPECT_EQ(boxes.boxes()[0].caption, "Software Inventory");
        EXPECT_EQ(boxes.boxes()[0].style, MB_OK | MB_ICONEXCLAMATION);
    }
}

// Add makes a rule of exactly the browsed file -- its name, extension,
// date, time, size, attributes and checksum -- and links every file it
// matches: a copy differing only in its attributes too, one of another
// size not. A double click in the browser adds as well.
TEST_F(RuleDialog, AddMakesARuleOfTheBrowsedFileAndLinksWhatMatches) {
    FILE_RECORD setup = opstest::MAKEFILE("SETUP", "EXE", 1000, 0xBEEF, kDate, kTime);
    DWORD readme = opstest::ADDFILE(opstest::MAKEFILE("README", "TXT", 12));
    DWORD exact = opstest::ADDFILE(setup);
    setup.ATTR = ATTR_ARCHIVE | ATTR_READONLY;
    DWORD sameButAttr = opstest::ADDFILE(setup);
    setup.SIZE = 2000;
    opstest::ADDFILE(setup);
    Script steps;
    steps.Do([] { SendMessage(wintest::ActiveDialog(), WM_COMMAND, IDC_RULE_ADD, 0); });
    steps.Check([] { EXPECT_TRUE(RuleLines().empty()); });  // nothing selected: a beep
    invtest::ClickLine(steps, IDC_RULE_BROWSER, 1);         // README.TXT, then SETUP.EXE
    steps.Click(IDC_RULE_ADD);
    steps.Check([] {
        ASSERT_EQ(RuleLines().size(), 1u);
        EXPECT_EQ(RuleLines()[0].text, "SETUP.EXE");
        EXPECT_EQ(TextOf(IDC_RULE_NAME), "SETUP.EXE");
        EXPECT_EQ(TextOf(IDC_RULE_DATE_FROM), "1994-03-15");
        EXPECT_EQ(TextOf(IDC_RULE_SIZE_FROM), "1000");
        EXPECT_EQ(TextOf(IDC_RULE_ATTR), "A---");
        EXPECT_EQ(TextOf(IDC_RULE_CHECKSUM_FROM), "48879");
        EXPECT_EQ(TextOf(IDC_RULE_DATE_TO), "");
        ExpectButtons(false, false, true);
    });
    invtest::DoubleClickLine(steps, IDC_RULE_BROWSER, 0);
    steps.Check([] { EXPECT_EQ(RuleLines().size(), 2u); });
    InRules(steps);
    EXPECT_TRUE(ui().boxes().empty());
    EXPECT_EQ(ui().beeps().size(), 1u);
    auto rules = opstest::ALLRULES();
    ASSERT_EQ(rules.size(), 2u);
    const RULE_RECORD& r = rules[0];
    EXPECT_EQ(WORD{r.FLAGS}, 0x155);
    EXPECT_EQ(DWORD{r.DATE_FROM}, kDate);
    EXPECT_EQ(DWORD{r.TIME_FROM}, kTime);
    EXPECT_EQ(DWORD{r.SIZE_FROM}, 1000u);
    EXPECT_EQ(r.ATTR, ATTR_ARCHIVE);
    EXPECT_EQ(DWORD{r.CHECKSUM_FROM}, 0xBEEFu);
    EXPECT_EQ(opstest::ALLLINKS(), (std::vector<Link>{{'f', readme, prod_, rules[1].ID},
                                                      {'f', exact, prod_, r.ID},
                                                      {'f', sameButAttr, prod_, r.ID}}));
}

// A double click on a rule deletes it at once, with its links; Delete with
// no rule selected beeps.
TEST_F(RuleDialog, DoubleClickDeletesARuleWithoutAsking) {
    DWORD file = opstest::ADDFILE(opstest::MAKEFILE("SETUP", "EXE", 1000));
    AddRule("README", "TXT");
    DWORD setup = AddRule("SETUP", "EXE");
    opstest::ADDLINK('f', file, prod_);  // made by hand: stays
    Script steps;
    steps.Check([] {
        auto lines = RuleLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].text, "README.TXT");
        EXPECT_EQ(lines[1].text, "SETUP.EXE");
    });
    invtest::ClickListLine(steps, IDC_RULE_LIST, 1);
    steps.Check([] {
        EXPECT_EQ(TextOf(IDC_RULE_NAME), "SETUP.EXE");
        ExpectButtons(false, false, true);
    });
    invtest::DoubleClickListLine(steps, IDC_RULE_LIST, 1);
    steps.Check([] {
        ASSERT_EQ(RuleLines().size(), 1u);
        EXPECT_EQ(TextOf(IDC_RULE_NAME), "");
        ExpectButtons(false, false, false);
    });
    steps.Do([] { SendMessage(wintest::ActiveDialog(), WM_COMMAND, IDC_RULE_DELETE, 0); });
    InRules(steps);
    EXPECT_TRUE(ui().boxes().empty());
    EXPECT_EQ(ui().beeps().size(), 1u);
    ASSERT_EQ(opstest::ALLRULES().size(), 1u);
    EXPECT_NE(DWORD{opstest::ALLRULES()[0].ID}, setup);
    EXPECT_EQ(opstest::ALLLINKS(), (std::vector<Link>{{'f', file, prod_, 0}}));
}

// A rule removed behind the dialog's back cannot be read when its line is
// selected; the fields can still be edited into a new rule.
TEST_F(RuleDialog, ARuleGoneFromTheStoreIsReportedAndTheFieldsStayUsable) {
    DWORD gone = AddRule("README", "TXT");
    Script steps;
    steps.Do([gone] { EXPECT_EQ(DEL_RULE(gone), KV_OK); });
    invtest::ClickListLine(steps, IDC_RULE_LIST, 0);
    steps.Answer(IDOK);
    steps.Click(IDC_RULE_NAME).Type("README.TXT");
    steps.Check([] { ExpectButtons(true, true, false); });
    steps.Click(IDC_RULE_UPDATE).Answer(IDOK);  // the selected rule still cannot be found
    steps.Click(IDC_RULE_NEW);
    InRules(steps);
    EXPECT_TRUE(BoxesAre(ui(), {{"Cannot Find Record!", MB_OK}, {"Cannot Find Record!", MB_OK}}));
    ASSERT_EQ(opstest::ALLRULES().size(), 1u);
    EXPECT_EQ(FIELDTEXT(opstest::ALLRULES()[0].NAME), "README");
}

// Update reads back every field it shows: a rule updated without a real
// change keeps every criterion's bytes, whatever date and time values it
// holds, valid or not.
TEST_F(RuleDialog, EveryShownCriterionUpdatesBackToTheSameBytes) {
    RULE_RECORD rule{};
    rule.PROD_ID = prod_;
    SETFIELDTEXT(rule.NAME, "SETUP");
    SETFIELDTEXT(rule.EXT, "EXE");
    rule.FLAGS = 0x37F;
    rule.DATE_FROM = 0;  // no valid date
    rule.DATE_TO = (127u << 9) | (12u << 5) | 31u;
    rule.TIME_FROM = 0;
    rule.TIME_TO = (23u << 11) | (59u << 5) | 29u;
    rule.SIZE_FROM = 0;
    rule.SIZE_TO = 0xFFFFFFFFu;
    rule.ATTR = 0x27;
    rule.CHECKSUM_FROM = 1;
    rule.CHECKSUM_TO = 0xFFFFFFFEu;
    ASSERT_EQ(ADD_RULE(rule), KV_OK);
    Script steps;
    invtest::ClickListLine(steps, IDC_RULE_LIST, 0);
    steps.Click(IDC_RULE_NAME).Key(VK_END).Type("x").Key(VK_BACK);
    steps.Click(IDC_RULE_UPDATE);
    InRules(steps);
    EXPECT_TRUE(ui().boxes().empty());
    RULE_RECORD after = OnlyRule();
    EXPECT_NE(DWORD{after.ID}, DWORD{rule.ID});
    after.ID = rule.ID;
    EXPECT_EQ(std::memcmp(&after, &rule, sizeof rule), 0);
}

}  // namespace
}  // namespace detailtest
