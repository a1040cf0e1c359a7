// Control ids of the dialog "MIBVIEW", shared by the resource script and the
// code. The pictures of a "BorBtn" are the bitmaps 1000, 3000 and 5000 + id.
#pragma once

#define IDC_MIBLIST 101
#define IDC_MIBOK 102
#define IDC_DISC 103   /* location: the object is on a disk */
#define IDC_FIGURE 104 /* location: the object is at a workstation */
#define IDC_FUSE 105   /* location: the object is handed on */
#define IDC_PRINTER 106
#define IDC_EXPORT 107
#define IDC_CLOSEALL 108
#define IDC_OPENALL 109
#define IDC_DATETIME 201
