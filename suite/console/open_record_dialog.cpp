// "Open a Record": the kind of record and its identifier.
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "suite/console/console_dialogs.h"
#include "suite/console/console_dialogs.rc.h"

namespace {

RecordChoice* g_choice = nullptr;  // of the dialog that is open (it is modal)

constexpr char kIdentifierHelp[] =
    "Type the record's identifier: a whole number from 1 to 4294967295.";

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

BOOL OnOk(HWND dlg, RecordChoice& choice) {
    char text[32] = "";
    GetDlgItemText(dlg, IDC_RECORDID, text, sizeof text);
    if (!ParseIdentifier(text, choice.id)) {
        MessageBox(dlg, kIdentifierHelp, "Open a Record", MB_OK | MB_ICONEXCLAMATION);
        HWND field = GetDlgItem(dlg, IDC_RECORDID);
        SetFocus(field);
        SendMessage(field, EM_SETSEL, 0, MAKELONG(0, -1));
        return TRUE;
    }
    choice.kind = IsDlgButtonChecked(dlg, IDC_KINDVENDOR) ? 1
                  : IsDlgButtonChecked(dlg, IDC_KINDFILE) ? 2
                                                          : 0;
    EndDialog(dlg, IDOK);
    return TRUE;
}

BOOL CALLBACK OpenRecordProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    switch (msg) {
        case WM_INITDIALOG:
            CheckRadioButton(dlg, IDC_KINDPRODUCT, IDC_KINDFILE, IDC_KINDPRODUCT);
            SendDlgItemMessage(dlg, IDC_RECORDID, EM_LIMITTEXT, 12, 0);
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
