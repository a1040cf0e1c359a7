// Opening and closing lines: the marker of a line, its children below it,
// and removing every line that descends from it.
#include <algorithm>
#include <cstring>
#include <vector>

#include "tools/mibview/formatting.h"
#include "tools/mibview/item_data.h"
#include "tools/mibview/mibview.h"

namespace {

// Reads line `index` into a kFlipSize buffer; a longer text is cut.
bool ReadLine(HWND list, int index, char (&text)[kFlipSize]) {
    LRESULT length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) {
        return false;
    }
    // LB_GETTEXT takes no buffer size and copies the whole line, so the text goes into a block of
    // its full length plus the NUL and is cut to at most 1023 characters afterwards.
    std::vector<char> whole(static_cast<std::size_t>(length) + 1, '\0');
    if (SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index),
                    reinterpret_cast<LPARAM>(whole.data())) < 0) {
        return false;
    }
    std::size_t n = std::min(whole.size() - 1, sizeof text - 1);
    std::memcpy(text, whole.data(), n);
    text[n] = '\0';
    return true;
}

// Inserts a line with its record; false (record freed, failure shown) when
// the list refuses it.
bool InsertLine(HWND hDlg, HWND list, int index, const char* text, _MibItemData* record) {
    LRESULT at = SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(index),
                             reinterpret_cast<LPARAM>(text));
    if (at < 0) {
        // The record is not attached to a line yet, so nothing else could find it to free it.
        FreeMibItemData(record);
        MibFailure(hDlg, "Insert  String Failed.");
        return false;
    }
    AttachMibItemData(list, static_cast<int>(at), record);
    return true;
}

// The value lines of the field in FldDesc below line `index`: one a value
// and one for any other value. Returns the lines inserted, or -1.
int InsertValueLines(HWND hDlg, HWND list, int index, const _MibItemData& fieldRecord) {
    const auto* field = reinterpret_cast<const _MibFieldDescription*>(FldDesc);
    DWORD count = field->ulMFD_NumberOfEnums;
    int inserted = 0;
    // The bound is inclusive for the extra line: 3 values give i = 0 to 3, four lines. The second
    // test also ends the loop for a count of 0xFFFFFFFF, which i could never exceed.
    for (DWORD i = 0; i <= count && i <= 0xFFFF; ++i) {
        _MibItemData* record = NewMibItemData(&fieldRecord);
        if (record == nullptr) {
            MibFailure(hDlg, "Memory Allocation Failed.");
            return -1;
        }
        char line[kLineSize] = "\t";
        format_enumeration(field, line, sizeof line, static_cast<int>(i));
        if (!InsertLine(hDlg, list, index + inserted, line, record)) {
            return -1;
        }
        ++inserted;
    }
    return inserted;
}

}  // namespace

void FlipMibItem(HWND hDlg, int idList, int index, _MibItemData* pMibItemData) {
    HWND list = GetDlgItem(hDlg, idList);
    char text[kFlipSize];
    if (!ReadLine(list, index, text)) {
        MibFailure(hDlg, "Get Text Failed.");
        return;
    }
    // The first character is overwritten, so the line must start with a marker; on a line without
    // one this would replace the tab before the first column.
    if (pMibItemData->cDisplayState == 0) {
        pMibItemData->cDisplayState = 1;
        text[0] = '-';
    } else {
        pMibItemData->cDisplayState = 0;
        text[0] = '+';
    }
    // A list box cannot change a string in place, so the line is deleted and inserted again at the
    // same index. Deleting drops the item data but not the record, which is attached again below.
    if (SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(index), 0) < 0) {
        MibFailure(hDlg, "Delete String Failed.");
        return;
    }
    if (SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(index),
                    reinterpret_cast<LPARAM>(text)) < 0) {
        MibFailure(hDlg, "Insert String Failed.");
        return;
    }
    AttachMibItemData(list, index, pMibItemData);
}

// Probes the direct children by number: below field 3.1 it asks for 3.1.1, 3.1.2 and so on, and
// below an object line, whose field identifier is zero, for 1, 2, 3. The first number MIBDB does
// not find ends the run. Marker and display state of the parent are left to FlipMibItem.
int ExpandMibItem(HWND hDlg, int idList, int index, _MibItemData* pMibItemData) {
    HWND list = GetDlgItem(hDlg, idList);
    const int n = IdComponents(pMibItemData->ucMIB_FID);
    if (n >= 8) {
        return 0;  // an identifier of 8 components has no room for children
    }
    BYTE child[8] = {};
    std::memcpy(child, pMibItemData->ucMIB_FID, static_cast<std::size_t>(n));
    child[n] = 1;
    int at = index + 1;
    WORD length = 0;
    while (MibGetFieldDescription(pMibItemData->ucMIB_OID, child, MIB_EXACT, FldDesc,
                                  sizeof FldDesc, &length, 0) == MIB_OK) {
        // The copy brings the object identifier along; the field identifier and the expand flag
        // are then replaced.
        _MibItemData* record = NewMibItemData(pMibItemData);
        if (record == nullptr) {
            MibFailure(hDlg, "Memory Allocation Failed.");
            break;
        }
        std::memcpy(record->ucMIB_FID, child, sizeof child);
        const auto* field = reinterpret_cast<const _MibFieldDescription*>(FldDesc);
        char line[kLineSize] = "";
        if (field->ucMFD_Type == MIB_FIELD_GROUP) {
            std::strcpy(line, "+");
            record->cCanExpand = 1;
            // The copied state is the parent's and may be 1, while the new line starts closed.
            record->cDisplayState = 0;
        } else {
            record->cCanExpand = 0;
        }
        std::strcat(line, "\t");
        format_field(field, line, sizeof line);
        if (!InsertLine(hDlg, list, at, line, record)) {
            break;
        }
        ++at;
        if (field->ulMFD_NumberOfEnums != 0) {
            // Must run before the next MibGetFieldDescription, which overwrites the FldDesc that
            // the value lines are built from.
            int values = InsertValueLines(hDlg, list, at, *record);
            if (values < 0) {
                break;
            }
            at += values;
        }
        // One more step would wrap the byte to 0, which ends an identifier, and so name the parent
        // again.
        if (child[n] == 0xFF) {
            break;  // the last component value
        }
        ++child[n];
    }
    // Counts value lines too, and after a failure the lines inserted up to then.
    return at - (index + 1);
}

void ContractMibItem(HWND hDlg, int idList, int index, _MibItemData* pMibItemData) {
    HWND list = GetDlgItem(hDlg, idList);
    const auto n = static_cast<std::size_t>(IdComponents(pMibItemData->ucMIB_FID));
    // Each deletion moves the next line up to index + 1, so the position stays fixed. Past the
    // last line the lookup gives null and ends the loop.
    while (_MibItemData* below = MibItemDataAt(list, index + 1)) {
        if (std::memcmp(below->ucMIB_OID, pMibItemData->ucMIB_OID, 8) != 0 ||
            std::memcmp(below->ucMIB_FID, pMibItemData->ucMIB_FID, n) != 0) {
            return;
        }
        if (SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(index + 1), 0) < 0) {
            MibFailure(hDlg, "Delete String Failed.");
            return;
        }
        // Freed only once the line is gone, so no line is left holding the handle of a freed
        // block.
        FreeMibItemData(below);
    }
}
