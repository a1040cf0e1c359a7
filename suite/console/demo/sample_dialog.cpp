/*
 * Runs a dialog whose plain controls get fixed sample text and whose virtual list reads products
 * from the session's store. WM_INITDIALOG allocates a ProductList and keeps its pointer in the
 * dialog's DWL_USER slot, so each dialog owns its own. The list's requests are caught ahead of the
 * message switch and answered through that pointer, until WM_DESTROY deletes the object and zeroes
 * the slot. The level has no variable here: the scroll bar holds it, and OnScroll reads it back,
 * changes it and writes it again.
 */
#include "suite/console/demo/sample_dialog.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/commdlg/commdlg.h"
#include "suite/console/console_store.h"
#include "suite/console/product_list.h"

namespace {

// Columns of the item list, in dialog units.
const INT16 kItemTabs[] = {50, 82};

// Each line has two tabs, one for each stop in kItemTabs.
const char* const kItems[] = {"WIN.COM\t44170\t1992-03-10",      "SYSTEM.INI\t3390\t1994-06-01",
                              "CORVANE.EXE\t210432\t1994-05-20", "BWCC.DLL\t128192\t1992-09-15",
                              "COMMDLG.DLL\t89248\t1992-03-10",  "README.TXT\t1024\t1994-05-21",
                              "SETUP.EXE\t65536\t1994-05-20",    "IMPORT.DLL\t40960\t1994-05-20"};

const char* const kCategories[] = {"Unknown", "Accounting", "Communications", "Database",
                                   "Utility"};

void InitSample(HWND dlg) {
    // The 2 is the number of entries in kItemTabs and has to change with it.
    SendDlgItemMessage(dlg, IDC_ITEMS, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(kItemTabs));
    for (const char* item : kItems) {
        SendDlgItemMessage(dlg, IDC_ITEMS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    SendDlgItemMessage(dlg, IDC_ITEMS, LB_SETCURSEL, 0, 0);
    for (const char* c : kCategories) {
        SendDlgItemMessage(dlg, IDC_CATEGORY, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c));
    }
    SendDlgItemMessage(dlg, IDC_CATEGORY, CB_SETCURSEL, 0, 0);
    SetDlgItemText(dlg, IDC_NAME, "Corvane");
    // No redraw yet: the SetScrollPos that follows paints the bar once with range and position
    // set.
    SetScrollRange(GetDlgItem(dlg, IDC_LEVEL), SB_CTL, 0, 10, FALSE);
    SetScrollPos(GetDlgItem(dlg, IDC_LEVEL), SB_CTL, 0, TRUE);
}

void ShowLevel(HWND dlg, int level) {
    char text[32];
    std::snprintf(text, sizeof text, "Level: %d", level);
    SetDlgItemText(dlg, IDC_LEVELTEXT, text);
}

// The scroll bar moves only when told to, as in Windows.
void OnScroll(HWND dlg, WPARAM code, int thumb) {
    HWND bar = GetDlgItem(dlg, IDC_LEVEL);
    int pos = GetScrollPos(bar, SB_CTL);
    switch (code) {
        case SB_LINEUP:
            --pos;
            break;
        case SB_LINEDOWN:
            ++pos;
            break;
        case SB_PAGEUP:
            pos -= 3;
            break;
        case SB_PAGEDOWN:
            pos += 3;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The thumb position counts for these two codes only; the others move from the
            // position the bar holds.
            pos = thumb;
            break;
        case SB_TOP:
            pos = 0;
            break;
        case SB_BOTTOM:
            pos = 10;
            break;
        default:
            // Other codes, such as the end of a scroll, leave bar and text as they are.
            return;
    }
    // Steps may overshoot: a page down from 9 gives 12, which becomes 10, and a line up from 0
    // stays at 0. The limits repeat the range set in InitSample.
    pos = std::clamp(pos, 0, 10);
    SetScrollPos(bar, SB_CTL, pos, TRUE);
    ShowLevel(dlg, pos);
}

void OnOpen(HWND dlg) {
    // Starts empty because the file dialog reads it as the initial name. With multiple selection
    // it receives the directory and the names together, so it is larger than one path needs.
    char files[2048] = "";
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = dlg;
    // Pairs of label and pattern; the list ends at an empty string, made by the written \0 and the
    // one the literal adds. The filter index counts from 1.
    ofn.lpstrFilter = "All Files (*.*)\0*.*\0Workstation Data (*.kvd)\0*.KVD\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = files;
    ofn.nMaxFile = sizeof files;
    ofn.lpstrTitle = "Open";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY;
    if (GetOpenFileName(&ofn)) {
        MessageBox(dlg, files, "Chosen", MB_OK);
    }
}

ProductList* ProductsOf(HWND dlg) {
    return reinterpret_cast<ProductList*>(  // NOLINT(performance-no-int-to-ptr)
        GetWindowLongPtr(dlg, DWL_USER));
}

// The product list browses the session's store while the dialog is open.
void StartProducts(HWND dlg) {
    const ConsoleStore* store = SessionStore();
    auto* products = new ProductList(store != nullptr ? store->comm() : 0);
    // Stored before the reset, since requests from the list find the object only through this
    // slot.
    SetWindowLongPtr(dlg, DWL_USER, reinterpret_cast<std::intptr_t>(products));
    SendDlgItemMessage(dlg, IDC_PRODUCTS, VLB_RESET, 0, 0);
}

void StopProducts(HWND dlg) {
    delete ProductsOf(dlg);
    // ProductsOf then answers null, so a late request from the list gets FALSE instead of reaching
    // the deleted object.
    SetWindowLongPtr(dlg, DWL_USER, 0);
}

}  // namespace

BOOL CALLBACK SampleDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg >= VLBN_GETFIRST && msg <= VLBN_FIND) {
        ProductList* products = ProductsOf(dlg);
        // Controls are created before WM_INITDIALOG, so a request can arrive while there is no
        // ProductList yet; it is answered FALSE.
        return products != nullptr && lParam != 0 && products->Answer(msg, *VlbItemOf(lParam))
                   ? TRUE
                   : FALSE;
    }
    switch (msg) {
        case WM_INITDIALOG:
            InitSample(dlg);
            StartProducts(dlg);
            return TRUE;
        case WM_DESTROY:
            StopProducts(dlg);
            return FALSE;
        case WM_HSCROLL:
            // The cast keeps the sign of the 16-bit position, so a negative one is clamped to 0
            // and not to 10.
            OnScroll(dlg, wParam, static_cast<INT16>(LOWORD(lParam)));
            return TRUE;
        case WM_COMMAND:
            switch (wParam) {
                case IDOK:
                case IDCANCEL:
                    EndDialog(dlg, static_cast<int>(wParam));
                    return TRUE;
                case IDC_OPEN:
                    OnOpen(dlg);
                    return TRUE;
                default:
                    return FALSE;
            }
        default:
            return FALSE;
    }
}
