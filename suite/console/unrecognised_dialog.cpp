// "Unrecognised Files": the files no product is linked to, most held first.
// The user selects one or several, picks a product, and Make Rules adds one
// file association rule per name and extension (with the size and the date
// when asked) in one transaction: the files leave the list, and the
// product's holders grow on every workstation that has them.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "inventory/store/fieldtext.h"
#include "suite/console/console_store.h"
#include "suite/console/console_window.h"
#include "suite/console/file_text.h"
#include "suite/console/inventory_work.h"
#include "suite/console/inventory_work.rc.h"
#include "suite/console/rules_from_files.h"
#include "suite/console/store_census.h"
#include "suite/console/unrecognised_files.h"

namespace {

// It titles the dialog's message boxes.
constexpr char kCaption[] = "Unrecognised Files";
// Tab stops in dialog units for the three tabs LineOf writes; the file name fills the space before
// the first. A column added to LineOf needs a stop here too.
constexpr WORD kTabs[] = {64, 110, 160};  // size, date, workstations

// One State serves one run of the dialog and lives in ShowUnrecognisedFiles's frame. List
// positions are used as indexes into `files`, so the list box and the vector must be refilled
// together, as FillFiles does.
struct State {
    std::vector<UnrecognisedFile> files;  // in the list's order
    std::string done;                     // what the last Make Rules did
};
State* g_state = nullptr;  // of the dialog that is open (it is modal)

// The tabs must match kTabs in number and order. One holder reads "1 workstation"; 0 or 2 holders
// read "0 workstations" and "2 workstations".
std::string LineOf(const UnrecognisedFile& u) {
    return FileNameText(u.file) + "\t" + std::to_string(DWORD{u.file.SIZE}) + " bytes\t" +
           FileDateText(u.file) + "\t" + std::to_string(u.holders) +
           (u.holders == 1 ? " workstation" : " workstations");
}

// Rebuilds the list and the summary from the store, when the dialog opens and after rules are
// made. A store failure does not empty the list: the rows found before it are shown and the
// summary says they are incomplete.
void FillFiles(HWND dlg) {
    // Counting the holders reads every instance of every file listed: on a
    // large site that takes seconds.
    HCURSOR outer = SetCursor(LoadCursor(0, IDC_WAIT));
    WORD status = ListUnrecognisedFiles(SessionComm(), g_state->files);
    SetCursor(outer);
    std::vector<std::string> lines;
    std::vector<DWORD> data;
    for (const UnrecognisedFile& u : g_state->files) {
        lines.push_back(LineOf(u));
        // The file's ID travels as item data, so ShowHolders can get it from the row without
        // looking into g_state.
        data.push_back(DWORD{u.file.ID});
    }
    FillListBox(GetDlgItem(dlg, IDC_WORKLIST), lines, data);
    std::string summary;
    if (status != KV_OK) {
        summary = "The store failed, so this list is incomplete: " +
                  StoreFailureText(SessionComm(), status);
    } else {
        std::string files = std::to_string(lines.size()) + (lines.size() == 1 ? " file" : " files");
        // With nothing done yet, three files give "3 files no product is linked to, most held
        // first". After a Make Rules the same line carries the result, such as "2 rules for Editor
        // recognised 2 files; 1 file left".
        summary = g_state->done.empty() ? files + " no product is linked to, most held first"
                                        : g_state->done + "; " + files + " left";
    }
    SetDlgItemText(dlg, IDC_WORKSUMMARY, summary.c_str());
}

void FillProducts(HWND dlg) {
    HWND combo = GetDlgItem(dlg, IDC_UNPRODUCT);
    PROD_CURSOR products(SessionComm(), 1);  // by title
    for (WORD s = products.Call(KV_GETFIRST); s == KV_OK; s = products.Call(KV_GETNEXT)) {
        std::string title(FIELDTEXT(products.Rec().TITLE));
        // CB_ADDSTRING answers the position the title really took, which in a sorted combo box
        // need not be the last. The product's ID must be attached at that position, because
        // MakeRules reads it back from the chosen row.
        auto at = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title.c_str()));
        SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at),
                    static_cast<LPARAM>(DWORD{products.Rec().ID}));
    }
}

// The files selected in the list, in its order.
std::vector<FILE_RECORD> SelectedFiles(HWND dlg) {
    HWND list = GetDlgItem(dlg, IDC_WORKLIST);
    auto count = SendMessage(list, LB_GETSELCOUNT, 0, 0);
    // LB_GETSELCOUNT answers a negative value on error, which counts as no selection here. The
    // element type has to stay 16 bits wide, since LB_GETSELITEMS writes the positions straight
    // into this buffer.
    std::vector<INT16> at(count > 0 ? static_cast<size_t>(count) : 0);
    if (!at.empty()) {
        SendMessage(list, LB_GETSELITEMS, static_cast<WPARAM>(at.size()),
                    reinterpret_cast<LPARAM>(at.data()));
    }
    std::vector<FILE_RECORD> files;
    for (INT16 i : at) {
        // A position outside the vector is passed over, so a list box out of step with g_state
        // cannot cause a read past its end.
        if (i >= 0 && static_cast<size_t>(i) < g_state->files.size()) {
            files.push_back(g_state->files[i].file);
        }
    }
    return files;
}

// Puts the focus on the control the user has to fill in once the box is closed.
void Refuse(HWND dlg, const char* text, int focus) {
    MessageBox(dlg, text, kCaption, MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dlg, focus));
}

// Checks the selection and then the product before the store is touched. A refusal or a store
// failure returns without refilling the list, so the user's selection and choices stay for another
// try; success goes on to FillFiles, which replaces the rows.
void MakeRules(HWND dlg) {
    std::vector<FILE_RECORD> files = SelectedFiles(dlg);
    if (files.empty()) {
        return Refuse(dlg, "Select the files to make rules from.", IDC_WORKLIST);
    }
    HWND combo = GetDlgItem(dlg, IDC_UNPRODUCT);
    auto at = SendMessage(combo, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL answers CB_ERR, which is negative, while no product is chosen.
    if (at < 0) {
        return Refuse(dlg, "Choose the product the files belong to.", IDC_UNPRODUCT);
    }
    auto product =
        static_cast<DWORD>(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
    // The title is wanted for the message alone; the rules go by the product's ID. A title longer
    // than 63 characters is cut to fit with its terminator.
    char title[64] = "";
    GetWindowText(combo, title, sizeof title);
    RuleCriteria criteria{IsDlgButtonChecked(dlg, IDC_UNSIZE) != 0,
                          IsDlgButtonChecked(dlg, IDC_UNDATE) != 0};
    RulesMade made;
    WORD status = MakeRulesFromFiles(SessionComm(), product, files, criteria, made);
    if (status != KV_OK) {
        std::string text = "Cannot add the rules, so none was added:\n\n" +
                           StoreFailureText(SessionComm(), status);
        MessageBox(dlg, text.c_str(), kCaption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // One rule that recognised three files reads "1 rule for Editor recognised 3 files". The title
    // is at most 63 characters, so the whole sentence fits the buffer.
    char done[200];
    std::snprintf(done, sizeof done, "%u %s for %s recognised %u %s", made.rules,
                  made.rules == 1 ? "rule" : "rules", title, made.links,
                  made.links == 1 ? "file" : "files");
    // This has to be stored before FillFiles runs, which builds the summary from it.
    g_state->done = done;
    if (HWND main = ConsoleMainWindow()) {
        ShowConsoleMessage(main, done);
    }
    FillFiles(dlg);
}

// SelectedData answers 0 after a beep when there is no row to take, and then nothing is opened.
// With several rows selected, the first one's holders are shown.
void ShowHolders(HWND dlg) {
    if (DWORD file = SelectedData(GetDlgItem(dlg, IDC_WORKLIST)); file != 0) {
        ShowFileHolders(dlg, file);
    }
}

// The tab stops are set before the rows arrive. FALSE tells the dialog manager that the focus has
// been placed already; TRUE would let it move the focus to its own default control.
BOOL OnInit(HWND dlg) {
    SendDlgItemMessage(dlg, IDC_WORKLIST, LB_SETTABSTOPS, std::size(kTabs),
                       reinterpret_cast<LPARAM>(kTabs));
    FillProducts(dlg);
    FillFiles(dlg);
    SetFocus(GetDlgItem(dlg, IDC_WORKLIST));
    return FALSE;
}

// Enter arrives as IDOK and does the same as the Make Rules button, while a double click on a row
// shows its holders like the button for it. Cancel and the list's own notifications are answered
// inside AnswerListCommand.
BOOL CALLBACK UnrecognisedProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            return OnInit(dlg);
        case WM_COMMAND:
            return AnswerListCommand(
                dlg, wParam, lParam, ShowHolders,
                {{IDOK, MakeRules}, {IDC_UNMAKERULES, MakeRules}, {IDC_WHOHASIT, ShowHolders}});
        default:
            return FALSE;
    }
}

}  // namespace

// DialogBox returns after the dialog has closed, so a State on the stack outlives every use of
// g_state by the dialog. The former pointer is put back afterwards, which keeps an outer run's
// state intact if the calls nest.
void ShowUnrecognisedFiles(HWND owner) {
    State state;
    State* outer = std::exchange(g_state, &state);
    DialogBox(GetProgramInstance(), "UNRECOGNISED", owner, UnrecognisedProc);
    g_state = outer;
}
