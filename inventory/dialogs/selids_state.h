// The module state of the selection and file association dialogs. They are
// modal and one is open at a time, so they share one set: the source object
// whose links or rules are edited, the three cursors they browse and read
// with, the text buffer for captions and display lines, and the fonts.
#pragma once

#include "inventory/store/cursor.h"
#include "platform/windows.h"

// Source kinds: which object the dialog works for, and what it browses.
constexpr char SRC_PROD2FILES = 0;  // a product's files
constexpr char SRC_PROD2VENDS = 1;  // a product's vendors
constexpr char SRC_FILE2PRODS = 2;  // a file's products
constexpr char SRC_VEND2PRODS = 3;  // a vendor's products
constexpr char SRC_PRODRULES = 4;   // a product's file association rules

extern char SRCTYPE;  // the source kind
extern DWORD SRCID;   // identifier of the source object

// Created when a dialog opens, destroyed when it closes; null in between.
extern FILE_CURSOR* PFREC;
extern PROD_CURSOR* PPREC;
extern VEND_CURSOR* PVREC;

// The library's text buffer for captions and display lines.
constexpr int SZTEXT_SIZE = 100;
extern char SZTEXT[SZTEXT_SIZE];

// The parent window's font, and the normal-weight copy of it that the open
// dialog made for its lists (0 when none could be made).
extern HFONT HFONTPARENT;
extern HFONT HFONTLIST;

// Makes HFONTLIST from the font of `parent` and gives it (or the parent's
// font itself when no copy could be made) to `list`.
void MAKELISTFONT(HWND parent, HWND list);
// Deletes HFONTLIST, if one was made.
void DELETELISTFONT();
