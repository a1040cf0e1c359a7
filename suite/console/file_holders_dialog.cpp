// "Workstations with QUILL.EXE": the workstations that hold a file, each
// with the path it lies in there; Its Files shows a workstation's files.
#include <string>
#include <utility>
#include <vector>

#include "suite/console/console_store.h"
#include "suite/console/file_holders.h"
#include "suite/console/file_text.h"
#include "suite/console/inventory_work.h"
#include "suite/console/inventory_work.rc.h"
#include "suite/console/store_census.h"

namespace {

constexpr WORD kTabs[] = {70};  // the path after the name

// Set before the dialog is created, because Fill reads it during WM_INITDIALOG.
DWORD g_file = 0;  // of the dialog that is open (it is modal)

// The file's name for the caption and the summary.
std::string FileTitle(DWORD fileId) {
    FILE_CURSOR files(SessionComm(), 0);
    files.Rec() = {};
    files.Rec().ID = fileId;
    // Any failure of the lookup, a missing record included, falls back to the number, such as
    // "file 12", so the caption is never left without a file.
    if (files.Call(KV_GETEQUAL) != KV_OK) {
        return "file " + std::to_string(fileId);
    }
    return FileNameText(files.Rec());
}

// Fills caption, list and summary from one read. A row's text and its workstation identifier are
// pushed together, so lines and data stay parallel and a selected row leads back to its
// workstation.
void Fill(HWND dlg) {
    std::string file = FileTitle(g_file);
    std::string caption = "Workstations with " + file;
    SetWindowText(dlg, caption.c_str());
    std::vector<FileHolder> holders;
    WORD status = ReadFileHolders(SessionComm(), g_file, holders);
    std::vector<std::string> lines;
    std::vector<DWORD> data;
    std::vector<DWORD> distinct;
    for (const FileHolder& h : holders) {
        lines.push_back(h.name + "\t" + h.path);
        data.push_back(h.workstationId);
        // Comparing with the last identifier is enough because the holders come in workstation
        // order: 7, 7, 9 gives two workstations for three rows.
        if (distinct.empty() || distinct.back() != h.workstationId) {
            distinct.push_back(h.workstationId);
        }
    }
    HWND list = GetDlgItem(dlg, IDC_WORKLIST);
    FillListBox(list, lines, data);
    // Selects the first row, so the files button has a workstation to work on at once.
    SendMessage(list, LB_SETCURSEL, 0, 0);
    std::string summary = status != KV_OK
                              ? "The store failed, so this list is incomplete: " +
                                    StoreFailureText(SessionComm(), status)
                              : file + " is held by " + std::to_string(distinct.size()) +
                                    (distinct.size() == 1 ? " workstation" : " workstations");
    SetDlgItemText(dlg, IDC_WORKSUMMARY, summary.c_str());
}

void OpenFilesOfSelected(HWND dlg) {
    // 0 stands for no workstation, and nothing opens then.
    if (DWORD workstation = SelectedData(GetDlgItem(dlg, IDC_WORKLIST)); workstation != 0) {
        ShowWorkstationFiles(dlg, workstation);
    }
}

BOOL CALLBACK FileHoldersProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            SendDlgItemMessage(dlg, IDC_WORKLIST, LB_SETTABSTOPS, std::size(kTabs),
                               reinterpret_cast<LPARAM>(kTabs));
            Fill(dlg);
            SetFocus(GetDlgItem(dlg, IDC_WORKLIST));
            // FALSE keeps the focus just set; TRUE would let the dialog manager choose the
            // control.
            return FALSE;
        case WM_COMMAND:
            // IDOK, the usual result of Enter in a dialog, opens the selected workstation's files
            // just as the IDC_OPENITEM button does.
            return AnswerListCommand(
                dlg, wParam, lParam, OpenFilesOfSelected,
                {{IDOK, OpenFilesOfSelected}, {IDC_OPENITEM, OpenFilesOfSelected}});
        default:
            return FALSE;
    }
}

}  // namespace

void ShowFileHolders(HWND owner, DWORD fileId) {
    // The earlier file is kept and put back, so these dialogs can nest: opened for file 5 and
    // then, from within, for file 9, g_file is 9 until the inner one closes and 5 again after it.
    DWORD outer = std::exchange(g_file, fileId);
    DialogBox(GetProgramInstance(), "FILEHOLDERS", owner, FileHoldersProc);
    g_file = outer;
}
