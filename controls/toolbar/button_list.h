// The button list of a toolbar: adding, inserting, deleting and reading
// records, and the messages that set or query state bits.
#pragma once

#include "controls/toolbar/tbctl.h"
#include "platform/base/win16types.h"

namespace tbctl {

// TBC_ADDBUTTONS and TBC_INSERTBUTTON: `count` records from `records`
// before list position `pos` (appended when past the end). 1, or 0 when
// memory is short (the list unchanged).
LRESULT InsertButtons(HWND hwnd, int pos, int count, const TBBUTTON* records);
LRESULT DeleteButton(HWND hwnd, int pos);
LRESULT GetButton(HWND hwnd, int pos, TBBUTTON* out);
LRESULT ButtonCount(HWND hwnd);
// The first button with the command id, or -1.
int POSITIONFROMID(HWND hwnd, WORD id);

// The five bit-setting messages, the five bit queries, TBC_SETSTATE and
// TBC_GETSTATE.
LRESULT SetStateBit(HWND hwnd, UINT msg, WORD id, bool set);
LRESULT QueryStateBit(HWND hwnd, UINT msg, WORD id);
LRESULT SetState(HWND hwnd, WORD id, BYTE state);
LRESULT GetState(HWND hwnd, WORD id);

// Clears the other checked member of the radio group of button `id`, when
// that button is checked.
void MAKEGROUPCONSISTANT(HWND hwnd, WORD id);

}  // namespace tbctl
