#include "inventory/dialogs/detail_page.h"

#include "inventory/dialogs/detail_boxes.h"
#include "inventory/dialogs/detail_ids.h"
#include "inventory/store/id_text.h"

namespace {

DetailPage* PageOf(HWND dialog) {
    return reinterpret_cast<DetailPage*>(  // NOLINT(performance-no-int-to-ptr)
        GetWindowLongPtr(dialog, DWL_USER));
}

void EnableControl(HWND dialog, int id, bool enable) {
    if (HWND control = GetDlgItem(dialog, id)) {
        EnableWindow(control, enable);
    }
}

void CloseDialog(HWND dialog) {
    SendMessage(dialog, WM_CLOSE, 0, 0);
}

}  // namespace

DetailPage::~DetailPage() {
    if (fieldFont_ != 0) {
        DeleteObject(fieldFont_);
    }
}

// WM_CLOSE ends the dialog; the page (its cursor and field font) goes when
// the dialog window does, so that a handler that closed the dialog can
// still return through the page.
BOOL DetailPage::Procedure(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam, Maker make) {
    if (msg == WM_INITDIALOG) {
        DetailPage* page = make(dialog);
        SetWindowLongPtr(dialog, DWL_USER, reinterpret_cast<std::intptr_t>(page));
        return page->Open(static_cast<DWORD>(lParam));
    }
    DetailPage* page = PageOf(dialog);
    if (page == nullptr) {
        return FALSE;
    }
    switch (msg) {
        case WM_COMMAND:
            return page->Command(static_cast<int>(wParam), HIWORD(lParam));
        case WM_CLOSE:
            EndDialog(dialog, 0);
            return TRUE;
        case WM_DESTROY:
            SetWindowLongPtr(dialog, DWL_USER, 0);
            delete page;
            return FALSE;
        default:
            return FALSE;
    }
}

BOOL DetailPage::Open(DWORD id) {
    MakeFieldFont();
    PrepareFields();
    id_ = id;
    existing_ = id != 0;
    ShowIdentifier();  // never the template's sample
    if (existing_) {
        if (Locate(id) != KV_OK) {
            InventoryBox(dialog_, "Cannot Locate Record", MB_OK | MB_ICONSTOP);
            CloseDialog(dialog_);
            return TRUE;
        }
        Fill(&DetailPage::ShowRecord);
    } else {
        SetDlgItemText(dialog_, IDC_DETAIL_DELETE, "New");
        EnableControl(dialog_, IDC_DETAIL_DELETE, false);
        EnableControl(dialog_, IDC_DETAIL_PRINT, false);
        EnableLinks(false);
    }
    EnableControl(dialog_, IDC_DETAIL_SAVE, false);
    return TRUE;
}

// The dialog's font at normal weight for the fields; they keep the dialog's
// own font when it cannot be made.
void DetailPage::MakeFieldFont() {
    fieldFont_ = NormalWeightCopy(static_cast<HFONT>(SendMessage(dialog_, WM_GETFONT, 0, 0)));
    if (fieldFont_ == 0) {
        return;
    }
    for (int id = FirstField(); id <= LastField(); ++id) {
        SendDlgItemMessage(dialog_, id, WM_SETFONT, fieldFont_, FALSE);
    }
}

BOOL DetailPage::Command(int id, WORD notification) {
    switch (id) {
        case IDC_DETAIL_SAVE:
            Save();
            return TRUE;
        case IDC_DETAIL_DELETE:
            existing_ ? Delete() : New();
            return TRUE;
        case IDC_DETAIL_PRINT:
            InventoryBox(dialog_, "Printing not available", MB_OK);
            return TRUE;
        case IDC_DETAIL_CLOSE:
            Close();
            return TRUE;
        default:
            break;
    }
    if (id >= FirstField() && id <= LastField()) {
        if (filling_ == 0 && MarksChange(id, notification)) {
            EnableControl(dialog_, IDC_DETAIL_SAVE, true);
        }
        return TRUE;
    }
    for (int button : LinkButtons()) {
        if (id == button) {
            OpenLink(id, id_);
            return TRUE;
        }
    }
    return FALSE;
}

bool DetailPage::Save() {
    if (!GatherRecord()) {
        return false;
    }
    if (id_ != 0) {
        if (Store(KV_UPDATE) != KV_OK) {
            InventoryBox(dialog_, "Cannot Update Record", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    } else {
        if (Store(KV_INSERT) != KV_OK) {
            InventoryBox(dialog_, "Cannot Insert Record", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        id_ = RecordId();
        ShowIdentifier();
        EnableControl(dialog_, IDC_DETAIL_DELETE, true);
        EnableControl(dialog_, IDC_DETAIL_PRINT, true);
        EnableLinks(true);
    }
    EnableControl(dialog_, IDC_DETAIL_SAVE, false);
    return true;
}

// A refused delete keeps the dialog open on the record, so that a delete
// that did not happen never looks done.
void DetailPage::Delete() {
    if (InventoryBox(dialog_, "Delete Record Permanently?", MB_OKCANCEL | MB_ICONQUESTION) !=
        IDOK) {
        return;
    }
    if (DeleteRecord(id_) != KV_OK) {
        InventoryBox(dialog_, "Cannot Delete Record", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CloseDialog(dialog_);
}

void DetailPage::New() {
    if (!AskToSave()) {
        return;
    }
    id_ = 0;
    ClearRecord();
    Fill(&DetailPage::EmptyFields);
    ShowIdentifier();
    EnableControl(dialog_, IDC_DETAIL_SAVE, false);
    EnableControl(dialog_, IDC_DETAIL_DELETE, false);
    EnableControl(dialog_, IDC_DETAIL_PRINT, false);
    EnableLinks(false);
}

void DetailPage::Close() {
    if (AskToSave()) {
        CloseDialog(dialog_);
    }
}

// With changes on the page: "Save Changes?". Yes saves, and a save that is
// refused keeps the page (and its changes) where it is; No goes on without
// saving; Cancel stays.
bool DetailPage::AskToSave() {
    if (!Changed()) {
        return true;
    }
    switch (InventoryBox(dialog_, "Save Changes?", MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            return Save();
        case IDNO:
            return true;
        default:
            return false;
    }
}

void DetailPage::Fill(void (DetailPage::*fill)()) {
    ++filling_;
    (this->*fill)();
    --filling_;
}

void DetailPage::EmptyFields() {
    for (int id = FirstField(); id <= LastField(); ++id) {
        SetDlgItemText(dialog_, id, "");
    }
}

// The identifier of the record on the page, the number the console's "Open
// a Record" takes; nothing before the record is stored.
void DetailPage::ShowIdentifier() {
    char text[IDTEXT_SIZE];
    IDTEXT(id_, text);
    SetDlgItemText(dialog_, IDC_DETAIL_RECORDID, text);
}

void DetailPage::EnableLinks(bool enable) {
    for (int button : LinkButtons()) {
        EnableControl(dialog_, button, enable);
    }
}

bool DetailPage::Changed() const {
    HWND save = GetDlgItem(dialog_, IDC_DETAIL_SAVE);
    return save != 0 && IsWindowEnabled(save);
}
