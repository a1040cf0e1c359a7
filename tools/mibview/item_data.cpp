// Line records live in the local heap, one fixed zero-filled block a line.
// A line's 32-bit item data is the block's handle; a fixed block never
// moves, so its address stays good after it is unlocked.
#include "tools/mibview/item_data.h"

#include <cstring>

BYTE ObjDesc[MIB_DESCRIPTION_SIZE];
BYTE FldDesc[MIB_DESCRIPTION_SIZE];
int iSelection = 0;
HBRUSH hMibBrush = 0;
HFONT hFont = 0;

namespace {
// MibFailure sets this and InitMibList clears it through ResetMibDialogEnding; main reads it after
// WinMain to turn exit code 0 into 1.
bool g_ending = false;
}

_MibItemData* NewMibItemData(const _MibItemData* model) {
    HLOCAL block = LocalAlloc(LPTR, sizeof(_MibItemData));
    if (block == 0) {
        return nullptr;
    }
    auto* record = reinterpret_cast<_MibItemData*>(LocalLock(block));
    if (record == nullptr) {
        LocalFree(block);
        return nullptr;
    }
    if (model) {
        std::memcpy(record, model, sizeof *record);
    }
    LocalUnlock(block);
    return record;
}

void FreeMibItemData(_MibItemData* record) {
    if (record) {
        // LocalFree takes a handle, so it is recovered from the address the callers hold.
        LocalFree(LocalHandle(record));
    }
}

_MibItemData* MibItemDataAt(HWND list, int index) {
    LRESULT data = SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    // LB_ERR is a line that does not exist; 0 is a line without a record, as FreeAllMibItemData
    // leaves it.
    if (data == LB_ERR || data == 0) {
        return nullptr;
    }
    auto block = static_cast<HLOCAL>(data);
    auto* record = reinterpret_cast<_MibItemData*>(LocalLock(block));
    LocalUnlock(block);
    return record;
}

bool AttachMibItemData(HWND list, int index, _MibItemData* record) {
    return SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(index),
                       static_cast<LPARAM>(LocalHandle(record))) != LB_ERR;
}

void FreeAllMibItemData(HWND list) {
    auto count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        FreeMibItemData(MibItemDataAt(list, i));
        // With the data at zero, MibItemDataAt gives null for the line and its record cannot be
        // freed twice.
        SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(i), 0);
    }
}

void MibFailure(HWND hDlg, const char* text) {
    // Set before the box opens, because MessageBox dispatches messages while it waits. EndDialog
    // only marks the dialog to close and returns, so callers must stop by themselves.
    g_ending = true;
    MessageBox(hDlg, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
    EndDialog(hDlg, 1);
}

bool MibDialogEnding() {
    return g_ending;
}
void ResetMibDialogEnding() {
    g_ending = false;
}
