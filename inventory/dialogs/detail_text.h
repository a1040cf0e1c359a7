// Field texts shared by the file detail page and the file association
// dialog: a file name split into the records' NAME and EXT, and unsigned
// numbers read the way the C library's "%lu" reads them.
#pragma once

#include "platform/windows.h"

// Splits "NAME.EXT" at its first "."; without a "." the extension is empty.
// Answers false, writing nothing, when the name has more than 8 characters
// or the extension more than 3.
bool SplitFileName(LPCSTR text, char (&name)[9], char (&ext)[4]);

// Reads an unsigned decimal number as "%lu" does on a 32-bit unsigned
// long: leading blanks skipped, an optional sign, the digits up to the first
// other character. Answers false, leaving value alone, when the text does
// not begin with a number. A value beyond 32 bits reads as 4294967295.
bool ScanUnsigned(LPCSTR text, DWORD& value);
