// GetOpenFileName: the Open dialog. The user picks files from the list (or
// types names, a pattern, or a directory to move to), moves through the
// directory list and chooses the type of file from the filter; OK delivers
// the Windows 3.1 result into the caller's buffer.
#include <sys/stat.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/commdlg/commdlg.h"
#include "platform/commdlg/directory_listing.h"
#include "platform/commdlg/dos_form.h"
#include "platform/commdlg/open_result.h"

namespace commdlg {
namespace {

// Cleared when GetOpenFileName starts, so a cancelled dialog reads as 0 and not as the error of an
// earlier call.
DWORD g_lastError = 0;

// The state of one open dialog. It lives on the stack of GetOpenFileName while the modal dialog
// runs, and the window holds only a pointer to it. hostDir and patterns decide what the lists
// show, so code that changes either one has to call Refresh.
struct OpenDialog {
    OPENFILENAME* ofn = nullptr;
    std::string hostDir;
    std::vector<std::string> patterns;
    std::vector<std::pair<std::string, std::string>> filters;  // description, patterns
    OpenResult result;
};

// Null until InitDialog has stored the pointer; OpenDlgProc tests for that.
OpenDialog* StateOf(HWND dlg) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return reinterpret_cast<OpenDialog*>(GetWindowLongPtr(dlg, DWL_USER));
}

std::string Lower(std::string s) {
    for (char& c : s) {
        // tolower is undefined for negative values, which a plain char can have, hence the cast to
        // unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

std::string ItemText(HWND dlg, int id) {
    HWND item = GetDlgItem(dlg, id);
    int len = GetWindowTextLength(item);
    // One byte more than the text, because GetWindowText also writes a terminator; the resize
    // below cuts it off again.
    std::string text(static_cast<size_t>(len) + 1, '\0');
    GetWindowText(item, text.data(), len + 1);
    text.resize(static_cast<size_t>(len));
    return text;
}

std::string ListLine(HWND list, int index) {
    LRESULT len = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    // The list box answers with a negative value for an index it does not have; the line then
    // reads as empty.
    if (len < 0) {
        return {};
    }
    std::string text(static_cast<size_t>(len) + 1, '\0');
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index),
                reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(len));
    return text;
}

bool IsDirectory(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Caption(HWND dlg) {
    int len = GetWindowTextLength(dlg);
    std::string caption(static_cast<size_t>(len) + 1, '\0');
    GetWindowText(dlg, caption.data(), len + 1);
    caption.resize(static_cast<size_t>(len));
    return caption;
}

void Complain(HWND dlg, const std::string& name, const char* what) {
    std::string text = name + "\n" + what;
    MessageBox(dlg, text.c_str(), Caption(dlg).c_str(), MB_OK | MB_ICONEXCLAMATION);
    // Back to the name field with its text selected, ready to be typed over.
    HWND edit = GetDlgItem(dlg, kOfnEditName);
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

// Fills both lists and the directory line from st.hostDir and st.patterns. Everything is shown in
// lower case, so a name read back may differ in case from the host's entry and goes through ToHost
// before it is used on the host. Redrawing is off during each fill so that the list is painted
// once, not line by line.
void Refresh(HWND dlg, OpenDialog& st) {
    Listing listing = ListDirectory(st.hostDir, st.patterns);
    HWND files = GetDlgItem(dlg, kOfnFileList);
    HWND dirs = GetDlgItem(dlg, kOfnDirList);
    SendMessage(files, WM_SETREDRAW, FALSE, 0);
    SendMessage(files, LB_RESETCONTENT, 0, 0);
    for (const std::string& f : listing.files) {
        SendMessage(files, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Lower(f).c_str()));
    }
    SendMessage(files, WM_SETREDRAW, TRUE, 0);
    SendMessage(dirs, WM_SETREDRAW, FALSE, 0);
    SendMessage(dirs, LB_RESETCONTENT, 0, 0);
    for (const std::string& d : listing.directories) {
        // OnDirectory strips these brackets again by position, so the two have to change together.
        std::string line = "[" + Lower(d) + "]";
        SendMessage(dirs, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
    SendMessage(dirs, WM_SETREDRAW, TRUE, 0);
    SetDlgItemText(dlg, kOfnDirText, Lower(HostToDos(st.hostDir)).c_str());
}

void ChangeDirectory(HWND dlg, OpenDialog& st, const std::string& host) {
    char buf[4096];
    // Resolving the path removes "..": "/srv/data/.." is kept as "/srv". Otherwise the path would
    // grow with each move up, and HostToDos could not match it against the drive root.
    st.hostDir = realpath(host.c_str(), buf) ? buf : host;
    // Names left in the field would belong to the directory just left.
    SetDlgItemText(dlg, kOfnEditName, "");
    Refresh(dlg, st);
}

// The filter pairs of the caller: description, then patterns, ended by an
// empty text.
void ReadFilters(OpenDialog& st) {
    const char* p = st.ofn->lpstrFilter;
    // With "Data\0*.kvd\0\0" the first pass stores ("Data", "*.kvd") and leaves p on the last NUL,
    // which ends the loop.
    while (p != nullptr && *p != '\0') {
        std::string desc = p;
        p += desc.size() + 1;
        std::string pats = p;
        p += pats.size() + 1;
        st.filters.emplace_back(desc, pats);
        // An empty pattern text may already be the end of the list, so reading on could run past
        // the caller's memory. The pair is kept, and SplitPatterns turns its empty text into
        // "*.*".
        if (pats.empty()) {
            break;
        }
    }
}

void InitDialog(HWND dlg, OpenDialog& st) {
    // Stored before any control is touched, so that messages sent during the setup find the state.
    SetWindowLongPtr(dlg, DWL_USER, reinterpret_cast<std::intptr_t>(&st));
    OPENFILENAME* ofn = st.ofn;
    if (ofn->lpstrTitle) {
        SetWindowText(dlg, ofn->lpstrTitle);
    }
    HWND files = GetDlgItem(dlg, kOfnFileList);
    if (ofn->Flags & OFN_ALLOWMULTISELECT) {
        // ShowSelectedNames reads this style bit back to know how to ask for the selection.
        SetWindowLong(files, GWL_STYLE, GetWindowLong(files, GWL_STYLE) | LBS_EXTENDEDSEL);
    }
    if (ofn->Flags & OFN_HIDEREADONLY) {
        ShowWindow(GetDlgItem(dlg, kOfnReadOnly), SW_HIDE);
    }
    CheckDlgButton(dlg, kOfnReadOnly, (ofn->Flags & OFN_READONLY) ? 1 : 0);
    ReadFilters(st);
    HWND types = GetDlgItem(dlg, kOfnTypeCombo);
    // OnType uses the line number of the combo box as an index into st.filters, so the lines have
    // to keep this order.
    for (const auto& f : st.filters) {
        SendMessage(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.first.c_str()));
    }
    // The caller counts from 1: with three pairs, 2 selects filters[1], while 0 or 5 falls back to
    // the first pair.
    size_t index = ofn->nFilterIndex > 0 ? ofn->nFilterIndex - 1 : 0;
    if (index >= st.filters.size()) {
        index = 0;
    }
    if (!st.filters.empty()) {
        SendMessage(types, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        st.patterns = SplitPatterns(st.filters[index].second);
    } else {
        st.patterns = SplitPatterns("*.*");
    }
    std::string initial = ofn->lpstrFile ? std::string(ofn->lpstrFile) : std::string();
    // An initial pattern such as "*.dat" replaces the patterns of the chosen filter and is not put
    // in the name field; a plain name only fills the field.
    if (HasWildcard(initial)) {
        st.patterns = SplitPatterns(initial);
    } else if (!initial.empty()) {
        SetDlgItemText(dlg, kOfnEditName, initial.c_str());
    }
    Refresh(dlg, st);
}

// The names selected in the file list, as the edit field shows them.
void ShowSelectedNames(HWND dlg) {
    HWND files = GetDlgItem(dlg, kOfnFileList);
    std::string text;
    int count = static_cast<int>(SendMessage(files, LB_GETCOUNT, 0, 0));
    bool multi = (GetWindowLong(files, GWL_STYLE) & LBS_EXTENDEDSEL) != 0;
    for (int i = 0; i < count; ++i) {
        // LB_GETCURSEL gives the selection only for a single-selection list; with extended
        // selection each line has to be asked.
        bool chosen = multi ? SendMessage(files, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0
                            : SendMessage(files, LB_GETCURSEL, 0, 0) == i;
        if (!chosen) {
            continue;
        }
        // A single blank can separate the names because ListDirectory leaves out names that hold
        // one; Words splits the text again when OK is pressed.
        if (!text.empty()) {
            text += ' ';
        }
        text += ListLine(files, i);
    }
    SetDlgItemText(dlg, kOfnEditName, text.c_str());
}

// Splits at blanks; runs of blanks and blanks at either end give no empty words, so a blank text
// gives an empty list.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') {
            ++i;
        }
        size_t start = i;
        while (i < text.size() && text[i] != ' ') {
            ++i;
        }
        if (i > start) {
            out.push_back(text.substr(start, i - start));
        }
    }
    return out;
}

// Makes a host path of what the user typed. In "/srv/data" the text "sub\a.kvd" becomes
// "/srv/data/sub/a.kvd", while a text with a leading slash or a drive letter does not get the
// current directory in front.
std::string HostOf(const OpenDialog& st, std::string path) {
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    bool absolute = !path.empty() && (path[0] == '/' || (path.size() > 1 && path[1] == ':'));
    return absolute ? ToHost(path) : ToHost(st.hostDir + "/" + path);
}

// One typed word that names a path ("sub\a.kvd", "..", "c:\data"): move to a
// directory, or split off the file's directory. Returns false to stay.
bool ResolvePath(HWND dlg, OpenDialog& st, std::string& name) {
    std::string host = HostOf(st, name);
    // The whole word is tried as a directory first, so that "sub" or ".." moves there instead of
    // being taken for a file name.
    if (IsDirectory(host)) {
        ChangeDirectory(dlg, st, host);
        return false;
    }
    size_t cut = name.find_last_of("\\/:");
    if (cut == std::string::npos) {
        return true;
    }
    // The separator stays with the directory part: "sub\a.kvd" is cut at 3 into "sub\" and
    // "a.kvd". For "\a.kvd" this leaves "\", the root, and not an empty text that would mean the
    // current directory.
    std::string dirHost = HostOf(st, name.substr(0, cut + 1));
    if (!IsDirectory(dirHost)) {
        Complain(dlg, name, "Path not found.\nPlease verify the correct path was given.");
        return false;
    }
    char buf[4096];
    // The directory and the shortened name change together, because OnOk builds the result from
    // st.hostDir and the bare name.
    st.hostDir = realpath(dirHost.c_str(), buf) ? buf : dirHost;
    name = name.substr(cut + 1);
    Refresh(dlg, st);
    return true;
}

// Tests one bare name against the rules of the result; dosDir has to be the DOS form of
// st.hostDir. With "c:\dir" (6 characters) and the backslash, a name may have up to 120 characters
// to stay within 127. Without OFN_FILEMUSTEXIST a name that does not exist is accepted.
bool CheckName(HWND dlg, const OpenDialog& st, const std::string& name, const std::string& dosDir) {
    if (!CarriableName(name) || !CarriableDirectory(dosDir) ||
        JoinDos(dosDir, name).size() > kMaxDosPath) {
        Complain(dlg, name, "This file name is not valid.");
        return false;
    }
    if ((st.ofn->Flags & OFN_FILEMUSTEXIST) && !IsFile(ToHost(st.hostDir + "/" + name))) {
        Complain(dlg, name, "File not found.\nPlease verify the correct filename was given.");
        return false;
    }
    return true;
}

void OnDirectory(HWND dlg, OpenDialog& st);

// Handles OK, Enter and a double click on a file. The text of the name field is tried as a
// pattern, then as a directory, then as one or more file names. The dialog closes only when every
// name has passed; each other path returns with it still open.
void OnOk(HWND dlg, OpenDialog& st) {
    // Enter in the directory list opens the directory, as a double click does.
    if (GetFocus() == GetDlgItem(dlg, kOfnDirList)) {
        OnDirectory(dlg, st);
        return;
    }
    std::string text = ItemText(dlg, kOfnEditName);
    // Tested before the text is split into words, so a text with a wildcard only changes the file
    // list and never becomes a result.
    if (HasWildcard(text)) {
        st.patterns = SplitPatterns(text);
        Refresh(dlg, st);
        return;
    }
    std::vector<std::string> names = Words(text);
    if (names.empty()) {
        return;
    }
    if (names.size() > 1 && !(st.ofn->Flags & OFN_ALLOWMULTISELECT)) {
        Complain(dlg, text, "This file name is not valid.");
        return;
    }
    // Only a single word may carry a path. Among several names a separator or drive letter makes
    // CheckName refuse the name, since the result has room for one directory.
    if (names.size() == 1 && !ResolvePath(dlg, st, names[0])) {
        return;
    }
    // Taken after ResolvePath, which may have changed st.hostDir.
    std::string dosDir = Lower(HostToDos(st.hostDir));
    for (const std::string& name : names) {
        if (!CheckName(dlg, st, name, dosDir)) {
            return;
        }
    }
    // Kept in the state for now; GetOpenFileName copies it to the caller's buffer after the dialog
    // has closed.
    st.result = BuildResult(dosDir, names);
    // The flag is written back only here, so a cancelled dialog leaves the caller's Flags as they
    // were.
    if (IsDlgButtonChecked(dlg, kOfnReadOnly)) {
        st.ofn->Flags |= OFN_READONLY;
    } else {
        st.ofn->Flags &= ~OFN_READONLY;
    }
    EndDialog(dlg, IDOK);
}

void OnDirectory(HWND dlg, OpenDialog& st) {
    HWND dirs = GetDlgItem(dlg, kOfnDirList);
    int sel = static_cast<int>(SendMessage(dirs, LB_GETCURSEL, 0, 0));
    // No line is selected, as when Enter is pressed in a list that only has the focus.
    if (sel < 0) {
        return;
    }
    std::string line = ListLine(dirs, sel);
    if (line.size() < 2) {
        return;
    }
    // Drops the brackets: "[data]" has 6 characters, and 4 of them from position 1 give "data".
    std::string name = line.substr(1, line.size() - 2);
    ChangeDirectory(dlg, st, ToHost(st.hostDir + "/" + name));
}

void OnType(HWND dlg, OpenDialog& st) {
    int sel = static_cast<int>(SendDlgItemMessage(dlg, kOfnTypeCombo, CB_GETCURSEL, 0, 0));
    if (sel < 0 || static_cast<size_t>(sel) >= st.filters.size()) {
        return;
    }
    // Also replaces a pattern that the user typed or the caller gave in lpstrFile.
    st.patterns = SplitPatterns(st.filters[static_cast<size_t>(sel)].second);
    Refresh(dlg, st);
}

BOOL CALLBACK OpenDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        InitDialog(dlg,
                   *reinterpret_cast<OpenDialog*>(lParam));  // NOLINT(performance-no-int-to-ptr)
        return TRUE;
    }
    OpenDialog* st = StateOf(dlg);
    // Messages that arrive before WM_INITDIALOG find no state yet and get the default handling.
    if (st == nullptr || msg != WM_COMMAND) {
        return FALSE;
    }
    // As in 16-bit Windows, wParam is the control id alone and the notification code is in the
    // high word of lParam.
    WORD code = HIWORD(lParam);
    switch (wParam) {
        case IDOK:
            OnOk(dlg, *st);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        case kOfnFileList:
            if (code == LBN_SELCHANGE) {
                ShowSelectedNames(dlg);
            }
            // OnOk reads the name field and not the list, so this relies on the LBN_SELCHANGE of
            // the first click having put the name there.
            if (code == LBN_DBLCLK) {
                OnOk(dlg, *st);
            }
            return TRUE;
        case kOfnDirList:
            if (code == LBN_DBLCLK) {
                OnDirectory(dlg, *st);
            }
            return TRUE;
        case kOfnTypeCombo:
            if (code == CBN_SELCHANGE) {
                OnType(dlg, *st);
            }
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace
}  // namespace commdlg

extern "C" DWORD CommDlgExtendedError() {
    return commdlg::g_lastError;
}

// Checks the structure, runs the modal dialog and then delivers the result. The error code is set
// on each failing path, so FALSE with a code of 0 means that the user cancelled.
extern "C" BOOL GetOpenFileName(OPENFILENAME* ofn) {
    using namespace commdlg;
    g_lastError = 0;
    // The size is tested before any other field is read, because a wrong one means the layout is
    // not the expected one.
    if (ofn == nullptr ||
        (ofn->lStructSize != sizeof(OPENFILENAME) && ofn->lStructSize != OPENFILENAME_SIZE_WIN16)) {
        g_lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) {
        g_lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    // Safe to hand out by address because DialogBoxParam returns only after the dialog has ended.
    OpenDialog st;
    st.ofn = ofn;
    st.hostDir = StartDirectory(ofn->lpstrInitialDir);
    // The instance is found from this function's own address, not from ofn->hInstance, since
    // "FILEOPEN" is not a template of the caller.
    HINSTANCE inst = GetInstanceOfAddress(reinterpret_cast<const void*>(&GetOpenFileName));
    int r = DialogBoxParam(inst, "FILEOPEN", ofn->hwndOwner, OpenDlgProc,
                           reinterpret_cast<LPARAM>(&st));
    if (r == -1) {
        g_lastError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    if (r != IDOK) {
        return FALSE;
    }
    // Delivery can still fail after OK, when the result is longer than the caller's buffer.
    g_lastError = DeliverResult(ofn, st.result);
    return g_lastError == 0 ? TRUE : FALSE;
}
