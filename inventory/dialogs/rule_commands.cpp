// New, Update, Add and Delete of the file association dialog, and the
// selection and editing that decide which of them are enabled.
//
// The list "Associated Files" always shows the rules the store holds for the
// product: an add that fails half-way (the rule stored, not all its links)
// is taken back, and Update adds the changed rule before it removes the old
// one, so a refused step never loses a rule.

#include <cstdio>

#include "controls/vbrowse/vbrowse.h"
#include "inventory/dialogs/detail_boxes.h"
#include "inventory/dialogs/rule_commands.h"
#include "inventory/dialogs/rule_dialog.h"
#include "inventory/dialogs/rule_ids.h"
#include "inventory/dialogs/selids_state.h"
#include "inventory/ops/dbfunc.h"

namespace {

RULE_RECORD& Rule() {
    return PRREC->Rec();
}

void Enable(HWND dialog, int id, bool enable) {
    EnableWindow(GetDlgItem(dialog, id), enable);
}

LRESULT ToList(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    return SendDlgItemMessage(dialog, IDC_RULE_LIST, msg, wParam, lParam);
}

int SelectedLine(HWND dialog) {
    return static_cast<int>(ToList(dialog, LB_GETCURSEL, 0, 0));
}

DWORD LineRuleId(HWND dialog, int line) {
    return static_cast<DWORD>(ToList(dialog, LB_GETITEMDATA, static_cast<WPARAM>(line), 0));
}

// A rule's line: "NAME.EXT" (an empty extension leaves the "." standing).
void RuleLine(const RULE_RECORD& rule, char (&line)[SZTEXT_SIZE]) {
    const auto name = FIELDTEXT(rule.NAME);
    const auto ext = FIELDTEXT(rule.EXT);
    std::snprintf(line, sizeof line, "%.*s.%.*s", static_cast<int>(name.size()), name.data(),
                  static_cast<int>(ext.size()), ext.data());
}

int AppendRuleLine(HWND dialog, const RULE_RECORD& rule) {
    char line[SZTEXT_SIZE];
    RuleLine(rule, line);
    int index = static_cast<int>(ToList(dialog, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line)));
    ToList(dialog, LB_SETITEMDATA, static_cast<WPARAM>(index), rule.ID);
    return index;
}

int InsertRuleLine(HWND dialog, int at, const RULE_RECORD& rule) {
    char line[SZTEXT_SIZE];
    RuleLine(rule, line);
    int index = static_cast<int>(
        ToList(dialog, LB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(line)));
    ToList(dialog, LB_SETITEMDATA, static_cast<WPARAM>(index), rule.ID);
    return index;
}

// The end of New, Update and Add: the stored rule's line is selected and
// the rule read back and shown, as a selection by the user would.
void ShowStoredRule(HWND dialog, int line) {
    ToList(dialog, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    SendMessage(dialog, WM_COMMAND, IDC_RULE_LIST,
                MAKELONG(GetDlgItem(dialog, IDC_RULE_LIST), LBN_SELCHANGE));
    Enable(dialog, IDC_RULE_NEW, false);
    Enable(dialog, IDC_RULE_UPDATE, false);
}

void NoRuleBox(HWND dialog, LPCSTR text) {
    InventoryBox(dialog, text, MB_OK);
}

// ADD_RULE of a new rule (its ID set to 0 first). When the add fails after
// the rule itself was stored, the rule is deleted again; if even that is
// refused, its line is listed so that the list still shows what the store
// holds. True when the rule and all its links were made.
bool AddNewRule(HWND dialog, RULE_RECORD& rule) {
    rule.ID = 0;
    if (ADD_RULE(rule) == KV_OK) {
        return true;
    }
    NoRuleBox(dialog, "Cannot Add Rule Record!");
    if (rule.ID != 0 && DEL_RULE(rule.ID) != KV_OK) {
        AppendRuleLine(dialog, rule);
    }
    return false;
}

// Reads the rule of a line into the rule cursor; false after telling.
bool ReadLineRule(HWND dialog, int line) {
    Rule().ID = LineRuleId(dialog, line);
    if (PRREC->Call(KV_GETEQUAL) != KV_OK) {
        NoRuleBox(dialog, "Cannot Find Record!");
        return false;
    }
    return true;
}

void EmptyRuleFields(HWND dialog) {
    for (int id = IDC_RULE_NAME; id <= IDC_RULE_CHECKSUM_TO; ++id) {
        SetDlgItemText(dialog, id, "");
    }
}

}  // namespace

void ListProductRules(HWND dialog) {
    PRREC->SETKEY(1);
    Rule().PROD_ID = SRCID;
    for (WORD status = PRREC->Call(KV_GETEQUAL); status == KV_OK && Rule().PROD_ID == SRCID;
         status = PRREC->Call(KV_GETNEXT)) {
        AppendRuleLine(dialog, Rule());
    }
    PRREC->SETKEY(0);
}

void SelectRule(HWND dialog) {
    int line = SelectedLine(dialog);
    if (line == LB_ERR) {
        return;
    }
    ++RULEFILLING;
    if (ReadLineRule(dialog, line)) {
        char name[SZTEXT_SIZE];
        RuleLine(Rule(), name);
        SetDlgItemText(dialog, IDC_RULE_NAME, name);
        RULEDLG_CPY(dialog, &Rule());
        Enable(dialog, IDC_RULE_UPDATE, false);
        Enable(dialog, IDC_RULE_NEW, false);
        Enable(dialog, IDC_RULE_DELETE, true);
    }
    --RULEFILLING;
}

void RuleFieldEdited(HWND dialog) {
    if (RULEFILLING != 0) {
        return;
    }
    Enable(dialog, IDC_RULE_UPDATE, SelectedLine(dialog) != LB_ERR);
    Enable(dialog, IDC_RULE_NEW, true);
    Enable(dialog, IDC_RULE_DELETE, false);
}

void NewRule(HWND dialog) {
    RULE_RECORD& rule = Rule();
    rule = {};
    rule.PROD_ID = SRCID;
    if (RULEDLG_CPY(&rule, dialog) != 0 || !AddNewRule(dialog, rule)) {
        return;
    }
    ShowStoredRule(dialog, AppendRuleLine(dialog, rule));
}

// The changed rule is added first; the old one goes only when that
// succeeded. If the old one then cannot be removed, both stay, both listed.
void UpdateRule(HWND dialog) {
    int line = SelectedLine(dialog);
    if (line == LB_ERR) {
        MessageBeep(static_cast<UINT>(-1));
        return;
    }
    if (!ReadLineRule(dialog, line)) {
        return;
    }
    RULE_RECORD& rule = Rule();
    const DWORD oldId = rule.ID;
    if (RULEDLG_CPY(&rule, dialog) != 0 || !AddNewRule(dialog, rule)) {
        return;
    }
    if (DEL_RULE(oldId) != KV_OK) {
        NoRuleBox(dialog, "Cannot Delete Rule Record!");
        ShowStoredRule(dialog, InsertRuleLine(dialog, line + 1, rule));
        return;
    }
    ToList(dialog, LB_DELETESTRING, static_cast<WPARAM>(line), 0);
    ShowStoredRule(dialog, InsertRuleLine(dialog, line, rule));
}

void AddRuleOfFile(HWND dialog) {
    VLBITEM item{};
    if (SendDlgItemMessage(dialog, IDC_RULE_BROWSER, VLB_GETSELECTION, 0,
                           reinterpret_cast<LPARAM>(&item)) == -1) {
        MessageBeep(static_cast<UINT>(-1));
        return;
    }
    FILE_RECORD file{};
    {
        // A cursor of its own, so that the browser's keeps its place.
        FILE_CURSOR files(USMGTCOMMHANDLE, 0);
        files.Rec().ID = item.data;
        if (files.Call(KV_GETEQUAL) != KV_OK) {
            NoRuleBox(dialog, "Cannot Find Record!");
            return;
        }
        file = files.Rec();
    }
    RULE_RECORD& rule = Rule();
    rule = {};
    rule.PROD_ID = SRCID;
    std::memcpy(rule.NAME, file.NAME, sizeof rule.NAME);
    std::memcpy(rule.EXT, file.EXT, sizeof rule.EXT);
    rule.DATE_FROM = file.DATE;
    rule.TIME_FROM = file.TIME;
    rule.SIZE_FROM = file.SIZE;
    rule.ATTR = file.ATTR;
    rule.CHECKSUM_FROM = file.CHECKSUM;
    rule.FLAGS = RULEFLAG::DATE_FROM | RULEFLAG::TIME_FROM | RULEFLAG::SIZE_FROM | RULEFLAG::ATTR |
                 RULEFLAG::CHECKSUM_FROM;
    if (!AddNewRule(dialog, rule)) {
        return;
    }
    ShowStoredRule(dialog, AppendRuleLine(dialog, rule));
}

void DeleteRule(HWND dialog) {
    int line = SelectedLine(dialog);
    if (line == LB_ERR) {
        MessageBeep(static_cast<UINT>(-1));
        return;
    }
    if (DEL_RULE(LineRuleId(dialog, line)) != KV_OK) {
        NoRuleBox(dialog, "Cannot Remove Rule Record!");
        return;
    }
    ToList(dialog, LB_DELETESTRING, static_cast<WPARAM>(line), 0);
    ++RULEFILLING;
    EmptyRuleFields(dialog);
    --RULEFILLING;
    Enable(dialog, IDC_RULE_UPDATE, false);
    Enable(dialog, IDC_RULE_NEW, false);
    Enable(dialog, IDC_RULE_DELETE, false);
}
