// The import behind the console's window: a host that shows the progress
// dialog and the message boxes and runs the message loop between blocks.
#include "import/window_import.h"

#include <cstdio>
#include <cstring>

#include "import/cancel_dialog.h"
#include "import/driver.h"
#include "platform/commdlg/commdlg.h"

HINSTANCE HIMPORTINSTANCE = 0;

namespace {

struct NoticeText {
    const char* caption;
    const char* text;
};

NoticeText TextOf(ImportNotice notice) {
    switch (notice) {
        case ImportNotice::CannotOpen:
            return {"Open File", "Cannot Open File."};
        case ImportNotice::NoUniqueName:
            return {"Import", "Cannot find a unique name."};
        case ImportNotice::CannotCreate:
            return {"Import", "Can not create workstation."};
        case ImportNotice::InvalidFile:
        case ImportNotice::Interrupted:
        case ImportNotice::OlderScan:
        case ImportNotice::FutureScan:
            break;
    }
    return {"Import", "Not a valid import file or import file is corrupt\n"};
}

class WindowHost : public ImportHost {
  public:
    WindowHost(HWND owner, HWND dialog) : owner_(owner), dialog_(dialog) {}

    void ShowFileName(const char* name) override {
        if (DialogUp()) {
            SetDlgItemText(dialog_, IDC_FILENAME, name);
        }
    }
    void ShowProgress(int percent) override {
        if (DialogUp()) {
            SendMessage(dialog_, WM_USER, static_cast<WPARAM>(percent), 0);
        }
    }
    bool DispatchWaitingMessage(ImportPause& pause) override {
        MSG msg;
        if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            return false;
        }
        // Painting and timers go on with the group of blocks open; a
        // message that may wait on the user or use the store comes after
        // its commit.
        if (!ImportMessageIsQuiet(msg.message)) {
            pause.BeforeWaiting();
        }
        if (msg.message == WM_QUIT) {
            // The program is ending: stop after this file and leave the
            // quit for the program's own loop.
            // The dialog goes, as a Cancel would take it, and gives the
            // owner back.
            quit_ = true;
            quitCode_ = static_cast<int>(msg.wParam);
            if (DialogUp()) {
                SendMessage(dialog_, WM_COMMAND, IDCANCEL, 0);
            }
            bImportCancelled = 1;
            return true;
        }
        if (!(DialogUp() && IsDialogMessage(dialog_, &msg))) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        return true;
    }
    bool Cancelled() override { return bImportCancelled != 0; }
    // The windows the dialog covered are painted now, not when the import
    // returns to the program's loop: the dialog is seen to go at once.
    void ShowScreenNow() override {
        MSG msg;
        while (PeekMessage(&msg, 0, WM_PAINT, WM_PAINT, PM_REMOVE)) {
            DispatchMessage(&msg);
        }
    }
    void Notify(ImportNotice notice, const char*) override {
        if (notice == ImportNotice::Interrupted || notice == ImportNotice::OlderScan ||
            notice == ImportNotice::FutureScan) {
            return;  // MGMTLINK's text on the status line says it
        }
        NoticeText t = TextOf(notice);
        // The invalid-file box belongs to the progress dialog while it is up.
        HWND boxOwner = notice == ImportNotice::InvalidFile && DialogUp() ? dialog_ : owner_;
        MessageBox(boxOwner, t.text, t.caption, MB_OK | MB_ICONEXCLAMATION);
    }
    std::FILE* OpenInput(const char* path) override {
        return std::fopen(ResolveDosPath(path).c_str(), "rb");
    }

    void RepostQuit() const {
        if (quit_) {
            PostQuitMessage(quitCode_);
        }
    }

  private:
    bool DialogUp() const { return dialog_ != 0 && IsWindow(dialog_); }

    HWND owner_;
    HWND dialog_;
    bool quit_ = false;
    int quitCode_ = 0;
};

void LowerCase(LPSTR text) {
    for (char* c = text; *c != '\0'; ++c) {
        if (*c >= 'A' && *c <= 'Z') {
            *c = static_cast<char>(*c - 'A' + 'a');
        }
    }
}

}  // namespace

WORD ChooseImportFiles(HWND owner, LPSTR selection, WORD size) {
    OPENFILENAME ofn = {};
    ofn.lStructSize = 72;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = "Workstation Data (*.kvd)\0*.KVD\0";
    ofn.nFilterIndex = 1;
    selection[0] = '\0';
    ofn.lpstrFile = selection;
    ofn.nMaxFile = size;
    ofn.lpstrInitialDir = "";
    ofn.lpstrTitle = "Non-Networked Workstation Import";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY;
    return GetOpenFileName(&ofn) ? 0 : 1;
}

void ImportSelection(HWND owner, EXPORT& exporter, LPSTR selection) {
    LowerCase(selection);
    // Several files: "dir a.kvd b.kvd"; one file: its full path.
    char* split = std::strchr(selection, ' ');
    if (split == nullptr) {
        split = std::strrchr(selection, '\\');
    }
    const char* directory = ".";
    char* list = selection;
    if (split != nullptr) {
        *split = '\0';
        directory = selection;
        list = split + 1;
    }
    exporter.INIT_CONNECT(owner, 1);
    ImportFiles(owner, exporter, directory, list);
    exporter.CLOSE_CONNECT();
}

WORD ImportFiles(HWND owner, EXPORT& exporter, const char* directory, char* list) {
    bImportCancelled = 0;
    DLGPROC proc = MakeProcInstance(CancelDlgProc, HIMPORTINSTANCE);
    HWND dialog = CreateDialogParam(HIMPORTINSTANCE, "CancelDlg", owner, proc, MAKELONG(owner, 0));
    WindowHost host(owner, dialog);
    ImportFileList(host, exporter, directory, list);
    if (bImportCancelled == 0 && dialog != 0 && IsWindow(dialog)) {
        SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    FreeProcInstance(proc);
    host.RepostQuit();
    return 0;
}
