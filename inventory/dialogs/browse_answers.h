// Answering the requests of a virtual list box ("bordlg_VLISTBOX") from a
// record cursor read in the order of its list key: every list of invmaint
// that is read from the store pages this way. A line stands for one record:
// its text is the record's line text (item_text.h), its data the record's ID.
#pragma once

#include <cstring>

#include "controls/vbrowse/vbrowse.h"
#include "inventory/dialogs/item_text.h"
#include "inventory/store/cursor.h"
#include "inventory/store/fieldtext.h"

// The store status as the request's one status byte. A status that does not
// fit a byte still reads as a failure, never as 0.
inline BYTE VLBSTATUS(WORD status) {
    return status <= 0xFF ? static_cast<BYTE>(status) : 0xFF;
}

// Hands the request the outcome of a read: on status 0 the record now in the
// cursor as text and data (TRUE); otherwise the status only (FALSE), text and
// data as they were.
template <typename CURSOR>
BOOL DELIVERITEM(CURSOR& cursor, WORD status, LPVLBITEM item) {
    item->status = VLBSTATUS(status);
    if (status != KV_OK) {
        return FALSE;
    }
    ITEMTEXT(cursor.Rec(), item->text);
    item->data = cursor.Rec().ID;
    return TRUE;
}

// Get first, last, next or previous (`code`) and deliver what it read.
template <typename CURSOR>
BOOL ANSWERREAD(CURSOR& cursor, WORD code, LPVLBITEM item) {
    return DELIVERITEM(cursor, cursor.Call(code), item);
}

// Puts the cursor back on the line's record, found by the ID in the item's
// data, so that get next and get previous go on from it in the order of key
// `listKey`; the line's text and data are refreshed from the record. The
// identifier names one record, so lines of equal text never stand in for one
// another. A record that is gone ends the request with its status, and the
// cursor keeps its list key.
template <typename CURSOR>
BOOL REPOSITIONITEM(CURSOR& cursor, WORD listKey, LPVLBITEM item) {
    cursor.SETKEY(0);
    cursor.Rec().ID = item->data;
    WORD status = cursor.Call(KV_GETEQUAL);
    if (DELIVERITEM(cursor, status, item) == FALSE) {
        cursor.SETKEY(listKey);
        return FALSE;
    }
    DWORD position = 0;
    cursor.GetPosition(&position);
    cursor.SETKEY(listKey);
    cursor.GetDirect(position);
    item->status = 0;
    return TRUE;
}

// The search record of a typed text, for get greater or equal on key 1.
// Products and vendors: the text's first 50 characters as TITLE or NAME, the
// rest of the record left as it was.
inline void SETSEARCHRECORD(PROD_RECORD& record, LPSTR text) {
    FILLFIELD(record.TITLE, text);
}
inline void SETSEARCHRECORD(VEND_RECORD& record, LPSTR text) {
    FILLFIELD(record.NAME, text);
}
// Files: the text is split at its last "." (overwritten with a terminator in
// the text): name and extension, up to 9 and 4 characters, in a cleared
// record. Without a "." the extension is empty.
void SETSEARCHRECORD(FILE_RECORD& record, LPSTR text);

// Get greater or equal on the cursor's key 1 from the typed text in the
// item, and deliver what it found.
template <typename CURSOR>
BOOL ANSWERFIND(CURSOR& cursor, LPVLBITEM item) {
    item->text[sizeof item->text - 1] = '\0';
    SETSEARCHRECORD(cursor.Rec(), item->text);
    return ANSWERREAD(cursor, KV_GETGE, item);
}

// Answers request `msg` (VLBN_GETFIRST ... VLBN_POSITION, VLBN_FIND) from a
// cursor on list key `listKey`; FALSE for any other message.
template <typename CURSOR>
BOOL ANSWERBROWSER(CURSOR& cursor, WORD listKey, UINT msg, LPVLBITEM item) {
    switch (msg) {
        case VLBN_GETFIRST:
            return ANSWERREAD(cursor, KV_GETFIRST, item);
        case VLBN_GETLAST:
            return ANSWERREAD(cursor, KV_GETLAST, item);
        case VLBN_GETNEXT:
            return ANSWERREAD(cursor, KV_GETNEXT, item);
        case VLBN_GETPREV:
            return ANSWERREAD(cursor, KV_GETPREV, item);
        case VLBN_POSITION:
            return REPOSITIONITEM(cursor, listKey, item);
        case VLBN_FIND:
            return ANSWERFIND(cursor, item);
        default:
            return FALSE;
    }
}

// True for the requests ANSWERBROWSER answers.
inline bool ISBROWSERREQUEST(UINT msg) {
    return msg >= VLBN_GETFIRST && msg <= VLBN_FIND;
}
