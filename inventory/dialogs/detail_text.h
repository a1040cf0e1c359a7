// Field texts shared by the file detail page and the file association
// dialog: a file name split into the records' NAME and EXT, unsigned numbers
// read the way the C library's "%lu" reads them, and the message boxes with
// which the inventory dialogs answer.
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

// Splits "NAME.EXT" at its first "."; without a "." the extension is empty.
// Answers false, writing nothing, when the name has more than 8 characters
// or the extension more than 3.
bool SplitFileName(LPCSTR text, char (&name)[9], char (&ext)[4]);

// Reads an unsigned decimal number as "%lu" does on a 32-bit unsigned
// long: leading blanks skipped, an optional sign, the digits up to the first
// other character. Answers false, leaving value alone, when the text does
// not begin with a number. A value beyond 32 bits reads as 4294967295.
bool ScanUnsigned(LPCSTR text, DWORD& value);
