// The line records: allocation from the program's heap, and the list's
// access to them.
#pragma once

#include "tools/mibview/mibview.h"

// The most lines the list can have: each line's record is a block of the
// local heap, whose handles name 20,480 blocks.
constexpr int kMaxMibLines = 20480;

// A zero-filled record, or a copy of `model`; null when memory runs out.
_MibItemData* NewMibItemData(const _MibItemData* model = nullptr);
void FreeMibItemData(_MibItemData* record);

// The record of line `index` of the list, or null when there is no such line.
_MibItemData* MibItemDataAt(HWND list, int index);
// Gives line `index` its record.
bool AttachMibItemData(HWND list, int index, _MibItemData* record);

// Frees the record of every line (the lines stay).
void FreeAllMibItemData(HWND list);

// Shows a failure (exclamation icon, no caption), ends the dialog with 1
// and remembers that it is ending, so the operation in hand stops.
void MibFailure(HWND hDlg, const char* text);
bool MibDialogEnding();
void ResetMibDialogEnding();
