// "Files of ACCT-01": a workstation's files, each with its path, size, date
// and product ("not recognised" when no product is linked to it). Who Has
// It lists the workstations that hold the selected file; Open File shows
// the file's page.
#include <string>
#include <utility>
#include <vector>

#include "suite/console/console_commands.h"
#include "suite/console/console_store.h"
#include "suite/console/file_text.h"
#include "suite/console/inventory_work.h"
#include "suite/console/inventory_work.rc.h"
#include "suite/console/store_census.h"
#include "suite/console/workstation_directory.h"
#include "suite/console/workstation_files.h"

namespace {

constexpr WORD kTabs[] = {100, 128, 170};  // size, date, product
constexpr int kLineWidth = 900;            // pixels: a long path and title scroll into view

DWORD g_workstation = 0;  // of the dialog that is open (it is modal)

std::string LineOf(const WorkstationFile& f) {
    std::string path = f.path;
    if (!path.empty() && path.back() != '\\') {
        path += '\\';
    }
    return path + FileNameText(f.file) + "\t" + std::to_string(DWORD{f.file.SIZE}) + "\t" +
           FileDateText(f.file) + "\t" + ProductsText(f);
}

void Fill(HWND dlg) {
    std::string name;
    WorkstationNames(SessionComm()).Of(g_workstation, name);  // a failure shows below
    std::string caption = "Files of " + name;
    SetWindowText(dlg, caption.c_str());
    std::vector<WorkstationFile> files;
    WORD status = ReadWorkstationFiles(SessionComm(), g_workstation, files);
    std::vector<std::string> lines;
    std::vector<DWORD> data;
    unsigned recognised = 0;
    for (const WorkstationFile& f : files) {
        lines.push_back(LineOf(f));
        data.push_back(DWORD{f.file.ID});
        recognised += f.products.empty() ? 0 : 1;
    }
    HWND list = GetDlgItem(dlg, IDC_WORKLIST);
    FillListBox(list, lines, data);
    SendMessage(list, LB_SETCURSEL, 0, 0);
    std::string summary = status != KV_OK ? "The store failed, so this list is incomplete: " +
                                                StoreFailureText(SessionComm(), status)
                                          : std::to_string(files.size()) + " files, " +
                                                std::to_string(recognised) +
                                                " recognised (path, size, date, product)";
    SetDlgItemText(dlg, IDC_WORKSUMMARY, summary.c_str());
}

void ShowHoldersOfSelected(HWND dlg) {
    if (DWORD file = SelectedData(GetDlgItem(dlg, IDC_WORKLIST)); file != 0) {
        ShowFileHolders(dlg, file);
    }
}

void OpenSelectedFile(HWND dlg) {
    if (DWORD file = SelectedData(GetDlgItem(dlg, IDC_WORKLIST)); file != 0) {
        OpenRecordPage(dlg, 2, file);
        Fill(dlg);  // the page may have linked or deleted it
    }
}

BOOL CALLBACK WorkstationFilesProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND list = GetDlgItem(dlg, IDC_WORKLIST);
    switch (msg) {
        case WM_INITDIALOG:
            SendMessage(list, LB_SETTABSTOPS, std::size(kTabs), reinterpret_cast<LPARAM>(kTabs));
            SendMessage(list, LB_SETHORIZONTALEXTENT, kLineWidth, 0);
            Fill(dlg);
            SetFocus(list);
            return FALSE;
        case WM_COMMAND:
            return AnswerListCommand(dlg, wParam, lParam, ShowHoldersOfSelected,
                                     {{IDOK, ShowHoldersOfSelected},
                                      {IDC_WHOHASIT, ShowHoldersOfSelected},
                                      {IDC_OPENITEM, OpenSelectedFile}});
        default:
            return FALSE;
    }
}

}  // namespace

void ShowWorkstationFiles(HWND owner, DWORD workstationId) {
    DWORD outer = std::exchange(g_workstation, workstationId);
    DialogBox(GetProgramInstance(), "WORKSTATIONFILES", owner, WorkstationFilesProc);
    g_workstation = outer;
}
