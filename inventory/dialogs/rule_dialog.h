// "File Association": the file association rules of one product. The list
// "Associated Files" holds the product's rules; the grid beside it shows
// the selected rule's name and criteria (each date, time, size and checksum
// one value or a From-To range, the attributes one value); the browser above
// pages through every file of the inventory, and Add turns the file selected
// there into a rule of exactly that file. New, Update, Add and Delete change
// the store at once (through ADD_RULE and DEL_RULE, which make and remove
// the rule's links); Close changes nothing.
#pragma once

#include "inventory/store/cursor.h"
#include "platform/windows.h"

// Runs "DETAIL_R" of `instance` modally, owned by `parent`, for the rules of
// product `prodId`; `kind` goes to SRCTYPE and the identifier to SRCID.
// Always 0.
int EDITRULE(HINSTANCE instance, HWND parent, char kind, DWORD prodId);

// The dialog procedure of "DETAIL_R".
BOOL RULEDLGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

// Record to fields: shows the rule's criteria in the fields 104 to 112, a
// criterion not in force as an empty field. The name field is not touched.
// Returns 0.
int RULEDLG_CPY(HWND hDlg, RULE_RECORD* rule);

// Fields to record: reads the name field 103 and the criteria 104 to 112
// into the rule, a criterion in force for each field that is not empty.
// Returns 0, or 1 after reporting the first field that cannot be read (its
// text selected); the rule then holds the fields read before it.
int RULEDLG_CPY(RULE_RECORD* rule, HWND hDlg);

// The dialog's own module state, beside the selection state it shares
// (selids_state.h: SRCTYPE, SRCID, PFREC, SZTEXT). The cursors exist while
// the dialog is open and are null otherwise.
extern DBRULE* PRREC;          // holds the rule being shown or edited
extern BYTE RULEFILLING;       // non-zero while the dialog writes its own fields
extern HFONT HFONTRULEFIELDS;  // normal-weight copy of the dialog's font, or 0
