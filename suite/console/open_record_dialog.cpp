// "Open a Record": the kind of record and its identifier, or its title or
// name (a short list to choose from when several records answer to it).
#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "suite/console/console_dialogs.h"
#include "suite/console/console_dialogs.rc.h"
#include "suite/console/console_store.h"
#include "suite/console/record_lookup.h"

namespace {

RecordChoice* g_choice = nullptr;  // of the dialog that is open (it is modal)

constexpr char kKindNames[][8] = {"product", "vendor", "file"};

std::vector<RecordMatch>* g_matches = nullptr;  // of the chooser that is open (it is modal)

// A decimal identifier of 1 to 2^32 - 1, nothing else in the field.
bool ParseIdentifier(const char* text, DWORD& id) {
    while (*text == ' ') {
        ++text;
    }
    if (*text < '0' || *text > '9') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    unsigned long long value = std::strtoull(text, &end, 10);
    while (*end == ' ') {
        ++end;
    }
    if (errno != 0 || *end != '\0' || value == 0 || value > 0xFFFFFFFFull) {
        return false;
    }
    id = static_cast<DWORD>(value);
    return true;
}

BOOL CALLBACK ChooseMatchProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND list = GetDlgItem(dlg, IDC_MATCHES);
    switch (msg) {
        case WM_INITDIALOG:
            for (const RecordMatch& match : *g_matches) {
                SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(match.text.c_str()));
            }
            SendMessage(list, LB_SETCURSEL, 0, 0);
            SetFocus(list);
            return FALSE;
        case WM_COMMAND:
            if (wParam == IDOK || (wParam == IDC_MATCHES && HIWORD(lParam) == LBN_DBLCLK)) {
                EndDialog(dlg, static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0)) + 1);
                return TRUE;
            }
            if (wParam == IDCANCEL) {
                EndDialog(dlg, 0);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

// The record the user picks among several that answer to the text; 0 when
// none is picked.
DWORD ChooseMatch(HWND owner, std::vector<RecordMatch>& matches) {
    auto* outer = std::exchange(g_matches, &matches);
    int picked = DialogBox(GetProgramInstance(), "CHOOSERECORD", owner, ChooseMatchProc);
    g_matches = outer;
    return picked >= 1 && picked <= static_cast<int>(matches.size()) ? matches[picked - 1].id : 0;
}

void Refuse(HWND dlg, const std::string& text) {
    MessageBox(dlg, text.c_str(), "Open a Record", MB_OK | MB_ICONEXCLAMATION);
    HWND field = GetDlgItem(dlg, IDC_RECORDID);
    SetFocus(field);
    SendMessage(field, EM_SETSEL, 0, MAKELONG(0, -1));
}

// The identifier the text names: a number, or the one record (or the one
// the user picks) that answers to it as a title or name.
bool RecordOfText(HWND dlg, int kind, const std::string& text, DWORD& id) {
    if (ParseIdentifier(text.c_str(), id)) {
        return true;
    }
    std::size_t first = text.find_first_not_of(' ');
    std::string name = first == std::string::npos ? "" : text.substr(first);
    name.erase(name.find_last_not_of(' ') + 1);
    std::vector<RecordMatch> matches = FindRecordsByName(SessionComm(), kind, name);
    if (matches.empty()) {
        Refuse(dlg, name.empty()
                        ? std::string("Type the record's identifier (a whole number from 1 "
                                      "to 4294967295), or its title or name.")
                        : "No " + std::string(kKindNames[kind]) + " is called \"" + name + "\".");
        return false;
    }
    id = matches.size() == 1 ? matches.front().id : ChooseMatch(dlg, matches);
    return id != 0;
}

BOOL OnOk(HWND dlg, RecordChoice& choice) {
    char text[64] = "";
    GetDlgItemText(dlg, IDC_RECORDID, text, sizeof text);
    int kind = IsDlgButtonChecked(dlg, IDC_KINDVENDOR) ? 1
               : IsDlgButtonChecked(dlg, IDC_KINDFILE) ? 2
                                                       : 0;
    if (!RecordOfText(dlg, kind, text, choice.id)) {
        return TRUE;
    }
    choice.kind = kind;
    EndDialog(dlg, IDOK);
    return TRUE;
}

BOOL CALLBACK OpenRecordProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    switch (msg) {
        case WM_INITDIALOG:
            CheckRadioButton(dlg, IDC_KINDPRODUCT, IDC_KINDFILE, IDC_KINDPRODUCT);
            SendDlgItemMessage(dlg, IDC_RECORDID, EM_LIMITTEXT, 63, 0);
            SetFocus(GetDlgItem(dlg, IDC_RECORDID));
            return FALSE;
        case WM_COMMAND:
            if (wParam == IDOK) {
                return OnOk(dlg, *g_choice);
            }
            if (wParam == IDCANCEL) {
                EndDialog(dlg, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

bool AskForRecord(HWND owner, RecordChoice& choice) {
    RecordChoice* outer = std::exchange(g_choice, &choice);
    bool chosen = DialogBox(GetProgramInstance(), "OPENRECORD", owner, OpenRecordProc) == IDOK;
    g_choice = outer;
    return chosen;
}
