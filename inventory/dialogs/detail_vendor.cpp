// "DETAIL_V": the page of one vendor, with "Products..." for its products.

#include <array>

#include "inventory/dialogs/detail_entries.h"
#include "inventory/dialogs/detail_ids.h"
#include "inventory/dialogs/detail_page.h"
#include "inventory/dialogs/edit_fields.h"
#include "inventory/dialogs/entry_point.h"
#include "inventory/dialogs/select_dialog.h"
#include "inventory/dialogs/selids_state.h"
#include "inventory/ops/dbfunc.h"

namespace {

// Supplies the vendor's fields and operations to DetailPage, while RecordPage holds the cursor
// whose record both ShowRecord and GatherRecord work on.
class VendorPage : public RecordPage<VEND_CURSOR> {
  public:
    explicit VendorPage(HWND dialog) : RecordPage(dialog) {}

  private:
    static constexpr std::array<int, 1> kLinks = {IDC_VEND_PRODUCTS};

    // The ids from here to LastField must cover each vendor field; a change outside that range
    // never enables Save.
    int FirstField() const override { return IDC_VEND_NAME; }
    int LastField() const override { return IDC_VEND_NOTES; }
    std::span<const int> LinkButtons() const override { return kLinks; }
    // With edit notifications as the only sign of a change, a combo box added here would need its
    // own codes.
    bool MarksChange(int, WORD notification) const override { return notification == EN_CHANGE; }

    void ShowRecord() override {
        const VEND_RECORD& r = Rec();
        SHOWFIELD(dialog(), IDC_VEND_NAME, r.NAME);
        SHOWFIELD(dialog(), IDC_VEND_CONTACT, r.CONTACT);
        SHOWFIELD(dialog(), IDC_VEND_ADDRESS, r.ADDRESS);
        SHOWFIELD(dialog(), IDC_VEND_NOTES, r.NOTES);
    }

    // Overwrites the cursor's record before the store is asked, so after a refused save it already
    // holds the typed texts.
    bool GatherRecord() override {
        VEND_RECORD& r = Rec();
        READFIELD(dialog(), IDC_VEND_NAME, r.NAME);
        READFIELD(dialog(), IDC_VEND_CONTACT, r.CONTACT);
        READFIELD(dialog(), IDC_VEND_ADDRESS, r.ADDRESS);
        READFIELD(dialog(), IDC_VEND_NOTES, r.NOTES);
        return true;
    }

    // Any status but KV_OK makes Delete report and keep the dialog open.
    WORD DeleteRecord(DWORD id) override { return DEL_VEND(id); }

    // The button id can be ignored because kLinks has one entry.
    void OpenLink(int, DWORD id) override { SELECT(HMODINSTANCE, dialog(), SRC_VEND2PRODS, id); }
};

DetailPage* MakeVendorPage(HWND dialog) {
    return new VendorPage(dialog);
}

}  // namespace

BOOL DETAILDLGPROC_V(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DetailPage::Procedure(hDlg, msg, wParam, lParam, MakeVendorPage);
}

// RUNMODALDIALOG sets the communication handle before the dialog exists, as the page's cursor is
// built from it.
INVMAINT_EXPORT INT16 DETAILVEND(HWND hwndParent, HANDLE commHandle, DWORD vendId) {
    return static_cast<INT16>(RUNMODALDIALOG(hwndParent, commHandle, "DETAIL_V", DETAILDLGPROC_V,
                                             static_cast<LPARAM>(vendId)));
}
