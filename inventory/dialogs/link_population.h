// Reading and writing the links that the "Select an Object" dialog edits.
// Both work on the selection state (selids_state.h: SRCTYPE, SRCID, the
// cursors, SZTEXT) and on the "Selected:" list of the dialog they are given.
// For a source kind other than 0 to 3 they do nothing.
#pragma once

#include "platform/windows.h"

// At most this many current links of one object are seen (one entry of the
// query's buffer holds the terminating 0).
constexpr WORD LINKBUFFERSIZE = 100;

// Sets the dialog's caption from the source object ("Product (%s) -> Files",
// ...; an empty name when the source cannot be read) and lists its current
// links in "Selected:", each linked object once with its ID as the line's
// data. A linked object whose record no longer exists is left out.
void POPULATELINKS(HWND hDlg);

// Makes the source's links what "Selected:" lists, as one write transaction:
// every link to an object no longer listed is removed (by hand or by a
// rule), and each newly listed object is linked by hand. A link left in the
// list is not touched, so one that a rule made keeps its rule. Answers 0, or
// the store's status of the first failure, when nothing of it was kept.
WORD MAKELINKS(HWND hDlg);
