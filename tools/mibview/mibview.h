// mibview: the MIB browser. One modal dialog, "MIBVIEW", shows the objects
// of the MIB that MIBDB describes as a tree of objects, fields and
// enumerated values, opened and closed line by line or all at once.
#pragma once

#include <cstddef>

#include "platform/windows.h"
#include "suite/mibdb/mibdb.h"
#include "tools/mibview/mibview_ids.h"

#pragma pack(push, 1)
// The record attached to every line of the list. Value lines carry a copy of
// their field line's record.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the program's own name for it
struct _MibItemData {
    char cCanExpand;     // 1: an object with fields, or a field of type 16
    char cDisplayState;  // 1 while the line's children are shown
    BYTE ucMIB_OID[8];   // the object the line belongs to
    BYTE ucMIB_FID[8];   // the field it shows; zero on an object line
};
#pragma pack(pop)
static_assert(sizeof(_MibItemData) == 18);
static_assert(offsetof(_MibItemData, cDisplayState) == 1);
static_assert(offsetof(_MibItemData, ucMIB_OID) == 2);
static_assert(offsetof(_MibItemData, ucMIB_FID) == 10);

// Lines are built in buffers of this size; a longer line is cut.
constexpr std::size_t kLineSize = 256;
// The buffer a line's text is read into when it is flipped.
constexpr std::size_t kFlipSize = 1024;

// Program state, reused by every call to MIBDB.
extern BYTE ObjDesc[MIB_DESCRIPTION_SIZE];
extern BYTE FldDesc[MIB_DESCRIPTION_SIZE];
extern int iSelection;    // the line last reported as selected
extern HBRUSH hMibBrush;  // the grey dialog background, made on first use
extern HFONT hFont;       // the list's font

// Program entry: BWCC and UTILW, the main window, the message loop; returns
// the exit code. `dialogParam` reaches the dialog's WM_INITDIALOG.
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int nCmdShow);
LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK MIBVIEWDialog(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

// The tree operations on line `index` of the list `idList` of hDlg.
void FlipMibItem(HWND hDlg, int idList, int index, _MibItemData* pMibItemData);
int ExpandMibItem(HWND hDlg, int idList, int index, _MibItemData* pMibItemData);
void ContractMibItem(HWND hDlg, int idList, int index, _MibItemData* pMibItemData);
