// "DETAIL_PR": the page of one product, with its category and platform
// offered from fixed lists, "Files..." (the file association rules, or with
// Ctrl held the plain file links) and "Vendors...".

#include <array>

#include "inventory/dialogs/detail_entries.h"
#include "inventory/dialogs/detail_ids.h"
#include "inventory/dialogs/detail_page.h"
#include "inventory/dialogs/edit_fields.h"
#include "inventory/dialogs/edit_record.h"
#include "inventory/dialogs/entry_point.h"
#include "inventory/dialogs/rule_dialog.h"
#include "inventory/dialogs/select_dialog.h"
#include "inventory/dialogs/selids_state.h"
#include "inventory/ops/dbfunc.h"

namespace {

// DetailPage drives this class through its virtuals: opening runs PrepareFields, then Locate and
// ShowRecord for a stored product, and Save runs GatherRecord before Store.
class ProductPage : public RecordPage<PROD_CURSOR> {
  public:
    explicit ProductPage(HWND dialog) : RecordPage(dialog) {}

  private:
    static constexpr std::array<int, 2> kLinks = {IDC_PROD_FILES, IDC_PROD_VENDORS};

    // The base page walks each id from this one to LastField for the font, for emptying and for
    // change tracking, so a new field's id must lie in between.
    int FirstField() const override { return IDC_PROD_TITLE; }
    int LastField() const override { return IDC_PROD_NOTES; }
    std::span<const int> LinkButtons() const override { return kLinks; }

    // Notification codes have a meaning only per control class, so the id decides first: picking
    // from a list sends CBN_SELCHANGE, typing into a combo box CBN_EDITCHANGE.
    bool MarksChange(int id, WORD notification) const override {
        if (id == IDC_PROD_CATEGORY || id == IDC_PROD_PLATFORM) {
            return notification == CBN_SELCHANGE || notification == CBN_EDITCHANGE;
        }
        return notification == EN_CHANGE;
    }

    // The same fixed texts as the product edit dialog offers.
    void PrepareFields() override {
        // Filled once per dialog; New clears only the shown texts.
        FILLCOMBO(dialog(), IDC_PROD_CATEGORY, PRODUCTCATEGORIES);
        FILLCOMBO(dialog(), IDC_PROD_PLATFORM, PRODUCTPLATFORMS);
    }

    // Runs inside Fill, so the change notifications these writes raise do not enable Save.
    void ShowRecord() override {
        const PROD_RECORD& r = Rec();
        SHOWFIELD(dialog(), IDC_PROD_TITLE, r.TITLE);
        SHOWFIELD(dialog(), IDC_PROD_CATEGORY, r.CATEGORY);
        SHOWFIELD(dialog(), IDC_PROD_PLATFORM, r.PLATFORM);
        SHOWFIELD(dialog(), IDC_PROD_CONTACT, r.CONTACT);
        SHOWFIELD(dialog(), IDC_PROD_ADDRESS, r.ADDRESS);
        SHOWFIELD(dialog(), IDC_PROD_NOTES, r.NOTES);
    }

    // Writes straight into the cursor's record and leaves its ID alone, which KV_UPDATE follows
    // on. No field is refused; longer text is cut.
    bool GatherRecord() override {
        PROD_RECORD& r = Rec();
        READFIELD(dialog(), IDC_PROD_TITLE, r.TITLE);
        READFIELD(dialog(), IDC_PROD_CATEGORY, r.CATEGORY);
        READFIELD(dialog(), IDC_PROD_PLATFORM, r.PLATFORM);
        READFIELD(dialog(), IDC_PROD_CONTACT, r.CONTACT);
        READFIELD(dialog(), IDC_PROD_ADDRESS, r.ADDRESS);
        READFIELD(dialog(), IDC_PROD_NOTES, r.NOTES);
        return true;
    }

    WORD DeleteRecord(DWORD id) override { return DEL_PROD(id); }

    void OpenLink(int button, DWORD id) override {
        if (button == IDC_PROD_VENDORS) {
            // A held key sets the high bit and makes the result negative; the toggle bit alone
            // does not.
            SELECT(HMODINSTANCE, dialog(), SRC_PROD2VENDS, id);
        } else if (GetKeyState(VK_CONTROL) < 0) {
            SELECT(HMODINSTANCE, dialog(), SRC_PROD2FILES, id);
        } else {
            EDITRULE(HMODINSTANCE, dialog(), SRC_PRODRULES, id);
        }
    }
};

// Procedure deletes the page on WM_DESTROY.
DetailPage* MakeProductPage(HWND dialog) {
    return new ProductPage(dialog);
}

}  // namespace

BOOL DETAILDLGPROC_PR(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DetailPage::Procedure(hDlg, msg, wParam, lParam, MakeProductPage);
}

INVMAINT_EXPORT INT16 DETAILPROD(HWND hwndParent, HANDLE commHandle, DWORD prodId) {
    // prodId reaches Open as the lParam of WM_INITDIALOG; 0 starts an empty page.
    return static_cast<INT16>(RUNMODALDIALOG(hwndParent, commHandle, "DETAIL_PR", DETAILDLGPROC_PR,
                                             static_cast<LPARAM>(prodId)));
}
