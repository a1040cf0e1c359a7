// Filling the list when the dialog opens: one closed line an object, in MIB
// order, with "+" where the object has fields.
#include <cstring>

#include "tools/mibview/column_fit.h"
#include "tools/mibview/dialog_parts.h"
#include "tools/mibview/formatting.h"
#include "tools/mibview/item_data.h"
#include "tools/mibview/mibview.h"

namespace {

// The list's font, and tab stops from the metrics of a DC of the list (the
// font is not selected into it, so they are the system font's).
void SetUpList(HWND list, HDC hdc) {
    hFont = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    SendMessage(list, WM_SETFONT, hFont, 0);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    INT16 tabs[kTabStopCount];
    MibTabStops(tm.tmAveCharWidth, LOWORD(GetDialogBaseUnits()), tabs);
    StartMibColumns(list, tabs);
}

// One line an object, as many as the list holds; false when the dialog is
// ending.
bool AddObjectLines(HWND hDlg, HWND list) {
    BYTE oid[8] = {};
    WORD length = 0;
    for (int lines = 0;
         lines < kMaxMibLines &&
         MibGetObjectDescription(oid, MIB_NEXT, ObjDesc, sizeof ObjDesc, &length) == MIB_OK;
         ++lines) {
        _MibItemData* record = NewMibItemData();
        if (record == nullptr) {
            MibFailure(hDlg, "Memory Allocation Failed.");
            return false;
        }
        const auto* object = reinterpret_cast<const _MibObjectDescription*>(ObjDesc);
        std::memcpy(record->ucMIB_OID, object->bMOD_OID, sizeof record->ucMIB_OID);
        const BYTE noField[8] = {};
        char line[kLineSize] = "";
        if (MibGetFieldDescription(object->bMOD_OID, noField, MIB_NEXT, FldDesc, sizeof FldDesc,
                                   &length, 0) == MIB_OK) {
            std::strcpy(line, "+");
            record->cCanExpand = 1;
        }
        std::strcat(line, "\t");
        format_object_description(object, line, sizeof line);
        LRESULT at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
        if (at < 0) {
            FreeMibItemData(record);  // a list that takes no more lines ends the filling
            return true;
        }
        AttachMibItemData(list, static_cast<int>(at), record);
        std::memcpy(oid, object->bMOD_OID, sizeof oid);
    }
    return true;
}

}  // namespace

long MibObjectCount() {
    BYTE oid[8] = {};
    BYTE buffer[MIB_DESCRIPTION_SIZE];
    long count = 0;
    while (MibGetObjectDescription(oid, MIB_NEXT, buffer, sizeof buffer, nullptr) == MIB_OK) {
        std::memcpy(oid, reinterpret_cast<const _MibObjectDescription*>(buffer)->bMOD_OID,
                    sizeof oid);
        ++count;
    }
    return count;
}

BOOL InitMibList(HWND hDlg) {
    ResetMibDialogEnding();
    iSelection = 0;
    HWND list = GetDlgItem(hDlg, IDC_MIBLIST);
    HDC hdc = GetDC(list);
    SetUpList(list, hdc);
    AddObjectLines(hDlg, list);
    ReleaseDC(list, hdc);
    FitMibColumns(list, 0, static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0)));
    return TRUE;
}
