// The message boxes with which the detail pages and the file association
// dialog answer, and the normal-weight font both give their fields.
#pragma once

#include "platform/windows.h"

// Every box of the inventory dialogs carries this caption.
constexpr char INVENTORY_CAPTION[] = "Software Inventory";

// Refusal of a file name that NAME (8 characters) or EXT (3) cannot hold.
constexpr char NAME_TOO_LONG_TEXT[] =
    "File names have at most 8 characters and extensions at most 3";

// A message box of the inventory dialogs.
int InventoryBox(HWND owner, LPCSTR text, UINT style);

// Reports a field whose text is not accepted: an exclamation box with the
// text, then the focus on the field with its whole text selected.
void RefuseField(HWND dialog, int fieldId, LPCSTR text);

// A copy of the font at normal weight, for fields beside a bold dialog
// font; 0 when there is no font or no copy can be made.
HFONT NormalWeightCopy(HFONT font);
