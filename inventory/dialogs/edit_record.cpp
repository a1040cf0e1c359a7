/*
 * Runs one modal procedure, EDITPROC, for two record types, each instantiation taking its own show
 * and read functions. The caller's record travels by address: EDITRECORD passes it as the dialog
 * parameter, WM_INITDIALOG keeps it with the window, and OK finds it there again. One field list
 * per record type pairs controls with fields and serves both directions, so showing and reading
 * cannot drift apart.
 */
#include "inventory/dialogs/edit_record.h"

#include "inventory/dialogs/edit_fields.h"
#include "inventory/dialogs/edit_ids.h"
#include "inventory/dialogs/entry_point.h"
#include "inventory/dialogs/module_state.h"

const char* const PRODUCTCATEGORIES[15] = {
    "Unknown",       "Accounting",         "Communications",      "Database", "Education",
    "Entertainment", "Graphics",           "Integrated Software", "Network",  "Operating System",
    "Programming",   "Project Management", "Spreadsheet",         "Utility",  "Word Processing",
};
const char* const PRODUCTPLATFORMS[5] = {"Unknown", "DOS", "Windows", "OS/2", "NetWare"};

namespace {

// The end values of the edit dialogs.
constexpr int EDIT_CONFIRMED = 0;
// Must stay apart from 0 for OK and from the -1 of a dialog that could not be created.
constexpr int EDIT_CANCELLED = 1;

// Every text field of a record with the control that shows it, handed to
// `each` (SHOWFIELD or READFIELD).
template <typename RECORD, typename EACH>
void PRODUCTFIELDS(RECORD& r, EACH each) {
    each(IDC_PR_TITLE, r.TITLE);
    // A combo box shows the stored text in its edit part, one of the fixed
    // texts or not.
    each(IDC_PR_CATEGORY, r.CATEGORY);
    each(IDC_PR_PLATFORM, r.PLATFORM);
    each(IDC_PR_CONTACT, r.CONTACT);
    each(IDC_PR_ADDRESS, r.ADDRESS);
    each(IDC_PR_NOTES, r.NOTES);
}

// A field added here is both shown and read back.
template <typename RECORD, typename EACH>
void VENDORFIELDS(RECORD& r, EACH each) {
    each(IDC_V_NAME, r.NAME);
    each(IDC_V_CONTACT, r.CONTACT);
    each(IDC_V_ADDRESS, r.ADDRESS);
    each(IDC_V_NOTES, r.NOTES);
}

void SHOWPRODUCT(HWND hDlg, const PROD_RECORD& r) {
    FILLCOMBO(hDlg, IDC_PR_CATEGORY, PRODUCTCATEGORIES);
    FILLCOMBO(hDlg, IDC_PR_PLATFORM, PRODUCTPLATFORMS);
    // RECORD is deduced as const here. Taking the field by reference keeps its array length, which
    // SHOWFIELD needs to bound the text.
    PRODUCTFIELDS(r, [hDlg](int id, const auto& field) { SHOWFIELD(hDlg, id, field); });
}

void READPRODUCT(HWND hDlg, PROD_RECORD& r) {
    PRODUCTFIELDS(r, [hDlg](int id, auto& field) { READFIELD(hDlg, id, field); });
}

void SHOWVENDOR(HWND hDlg, const VEND_RECORD& r) {
    VENDORFIELDS(r, [hDlg](int id, const auto& field) { SHOWFIELD(hDlg, id, field); });
}

void READVENDOR(HWND hDlg, VEND_RECORD& r) {
    VENDORFIELDS(r, [hDlg](int id, auto& field) { READFIELD(hDlg, id, field); });
}

// One procedure for both dialogs: keep the record, show it, read it back on
// OK. Print (103) and everything else is left unhandled.
template <typename RECORD, void (*SHOW)(HWND, const RECORD&), void (*READ)(HWND, RECORD&)>
BOOL EDITPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            // Has to come before SHOW, which gets the record back from the window.
            KEEPEDITEDRECORD(hDlg, lParam);
            SHOW(hDlg, *EDITEDRECORD<RECORD>(hDlg));
            return TRUE;
        case WM_COMMAND:
            // wParam is compared whole, as a bare control id.
            if (wParam == IDC_EDIT_OK) {
                // The only write to the caller's record, so every other way out leaves it
                // unchanged.
                READ(hDlg, *EDITEDRECORD<RECORD>(hDlg));
                EndDialog(hDlg, EDIT_CONFIRMED);
                return TRUE;
            }
            if (wParam == IDC_EDIT_CANCEL) {
                EndDialog(hDlg, EDIT_CANCELLED);
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE:
            EndDialog(hDlg, EDIT_CANCELLED);
            return TRUE;
        default:
            return FALSE;
    }
}

template <typename RECORD>
int RUNEDIT(HWND parent, LPCSTR templateName, DLGPROC dialogProc, RECORD& record) {
    // The bare address is enough because the modal call returns only after the dialog has ended.
    return RUNDIALOG(HMODINSTANCE, parent, templateName, dialogProc,
                     reinterpret_cast<LPARAM>(&record));
}

}  // namespace

BOOL EDITDLGPROC_PR(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    return EDITPROC<PROD_RECORD, SHOWPRODUCT, READPRODUCT>(hDlg, msg, wParam, lParam);
}

BOOL EDITDLGPROC_V(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    return EDITPROC<VEND_RECORD, SHOWVENDOR, READVENDOR>(hDlg, msg, wParam, lParam);
}

// The overload ties the record type to its template and procedure; the cast through LPARAM would
// not notice a mismatch.
int EDITRECORD(HINSTANCE, HWND parent, PROD_RECORD& record) {
    return RUNEDIT(parent, "EDIT_PR", EDITDLGPROC_PR, record);
}

int EDITRECORD(HINSTANCE, HWND parent, VEND_RECORD& record) {
    return RUNEDIT(parent, "EDIT_V", EDITDLGPROC_V, record);
}
