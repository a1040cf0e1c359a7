// "DETAIL_F": the page of one file record -- name and extension, date,
// time, size and attributes (the checksum is neither shown nor changed) --
// with "Products..." for the products it belongs to.

#include <array>
#include <cstdio>

#include "inventory/dialogs/attribute_text.h"
#include "inventory/dialogs/detail_boxes.h"
#include "inventory/dialogs/detail_entries.h"
#include "inventory/dialogs/detail_ids.h"
#include "inventory/dialogs/detail_page.h"
#include "inventory/dialogs/detail_text.h"
#include "inventory/dialogs/entry_point.h"
#include "inventory/dialogs/select_dialog.h"
#include "inventory/dialogs/selids_state.h"
#include "inventory/ops/dbfunc.h"
#include "suite/utils/utils.h"

namespace {

// The file page's text buffers: "Filename:" is read up to 39 characters.
constexpr int kTextSize = 40;

class FilePage : public RecordPage<FILE_CURSOR> {
  public:
    explicit FilePage(HWND dialog) : RecordPage(dialog) {}

  private:
    static constexpr std::array<int, 1> kLinks = {IDC_FILE_PRODUCTS};

    int FirstField() const override { return IDC_FILE_NAME; }
    int LastField() const override { return IDC_FILE_ATTR; }
    std::span<const int> LinkButtons() const override { return kLinks; }
    bool MarksChange(int, WORD notification) const override { return notification == EN_CHANGE; }

    void ShowRecord() override {
        const FILE_RECORD& r = Rec();
        char text[kTextSize];
        const auto name = FIELDTEXT(r.NAME);
        const auto ext = FIELDTEXT(r.EXT);
        std::snprintf(text, sizeof text, "%.*s.%.*s", static_cast<int>(name.size()), name.data(),
                      static_cast<int>(ext.size()), ext.data());
        SetDlgItemText(dialog(), IDC_FILE_NAME, text);
        const DWORD date = r.DATE;  // the record is packed: values are copied out
        GETDATESTRING(&date, text);
        SetDlgItemText(dialog(), IDC_FILE_DATE, text);
        const DWORD time = r.TIME;
        GETTIMESTRING(&time, text, 0);
        SetDlgItemText(dialog(), IDC_FILE_TIME, text);
        std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(r.SIZE));
        SetDlgItemText(dialog(), IDC_FILE_SIZE, text);
        GETATTRSTRING(&r.ATTR, text);
        SetDlgItemText(dialog(), IDC_FILE_ATTR, text);
    }

    // The fields in order; the first one refused is reported and ends the
    // reading, the fields read before it staying in the record.
    bool GatherRecord() override {
        FILE_RECORD& r = Rec();
        char text[kTextSize];
        GetDlgItemText(dialog(), IDC_FILE_NAME, text, sizeof text);
        if (!SplitFileName(text, r.NAME, r.EXT)) {
            RefuseField(dialog(), IDC_FILE_NAME, NAME_TOO_LONG_TEXT);
            return false;
        }
        DWORD value = r.DATE;  // the record is packed: values are copied in and out
        GetDlgItemText(dialog(), IDC_FILE_DATE, text, sizeof text);
        if (PARSEDATESTRING(&value, text) != 0) {
            RefuseField(dialog(), IDC_FILE_DATE, "Invalid Date Format");
            return false;
        }
        r.DATE = value;
        value = r.TIME;
        GetDlgItemText(dialog(), IDC_FILE_TIME, text, sizeof text);
        if (PARSETIMESTRING(&value, text) != 0) {
            RefuseField(dialog(), IDC_FILE_TIME, "Invalid Time Format");
            return false;
        }
        r.TIME = value;
        value = r.SIZE;
        GetDlgItemText(dialog(), IDC_FILE_SIZE, text, sizeof text);
        ScanUnsigned(text, value);  // a text that is no number keeps the size
        r.SIZE = value;
        GetDlgItemText(dialog(), IDC_FILE_ATTR, text, sizeof text);
        if (PARSEATTRSTRING(&r.ATTR, text) != 0) {
            RefuseField(dialog(), IDC_FILE_ATTR, "Invalid Attributes");
            return false;
        }
        return true;
    }

    WORD DeleteRecord(DWORD id) override { return DEL_FILE(id); }

    void OpenLink(int, DWORD id) override { SELECT(HMODINSTANCE, dialog(), SRC_FILE2PRODS, id); }
};

DetailPage* MakeFilePage(HWND dialog) {
    return new FilePage(dialog);
}

}  // namespace

BOOL DETAILDLGPROC_F(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DetailPage::Procedure(hDlg, msg, wParam, lParam, MakeFilePage);
}

INVMAINT_EXPORT INT16 DETAILFILE(HWND hwndParent, HANDLE commHandle, DWORD fileId) {
    return static_cast<INT16>(RUNMODALDIALOG(hwndParent, commHandle, "DETAIL_F", DETAILDLGPROC_F,
                                             static_cast<LPARAM>(fileId)));
}
