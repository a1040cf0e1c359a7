/*
 * Edits and queries the contiguous array of button records in a toolbar's instance block. Calls
 * that name a command id go through a linear search, so the first of duplicate ids wins, while
 * inserting, deleting and reading take list positions. Records are changed inside a scope that
 * holds an InstanceRef, and the redraw or mouse release follows once that scope has ended. Setting
 * a state bit goes through ChangeState, which picks the redraw, and a check in a radio group then
 * clears another member.
 */
#include "controls/toolbar/button_list.h"

#include <array>
#include <cstring>

#include "controls/toolbar/button_geometry.h"
#include "controls/toolbar/toolbar_instance.h"
#include "platform/user/user.h"

namespace tbctl {
namespace {

// The bit each of the five setting messages (and the five queries, in the
// same order) acts on.
constexpr std::array<WORD, 5> wStateMasks = {TBSTATE_ENABLED, TBSTATE_CHECKED, TBSTATE_PRESSED,
                                             TBSTATE_HIDDEN, TBSTATE_INDETERMINATE};

// The five messages must be numbered in a row from `first`: first + 3 gives index 3,
// TBSTATE_HIDDEN.
WORD MaskOf(UINT msg, UINT first) {
    return wStateMasks[msg - first];
}

int FindId(const InstanceRef& inst, WORD id) {
    for (int pos = 0; pos < inst->nButtons; ++pos) {
        if (inst.buttons()[pos].idCmd == id) {
            return pos;
        }
    }
    return -1;
}

// Replaces the state of the button at `pos` and redraws what the change
// needs: the whole row when it was shown or hidden, else the button.
void ChangeState(HWND hwnd, int pos, BYTE state) {
    BYTE old = 0;
    {
        InstanceRef inst(hwnd);
        TBBUTTON* b = inst ? inst.at(pos) : nullptr;
        if (b == nullptr) {
            return;
        }
        old = b->bState;
        b->bState = state;
    }
    // The XOR keeps the hidden bit only when it differs. Showing or hiding a button shifts all
    // those after it, so one button's rectangle would not cover the change.
    if ((old ^ state) & TBSTATE_HIDDEN) {
        RedrawAll(hwnd);
    } else if (old != state) {
        RedrawButton(hwnd, pos);
    }
}

}  // namespace

int POSITIONFROMID(HWND hwnd, WORD id) {
    InstanceRef inst(hwnd);
    return inst ? FindId(inst, id) : -1;
}

LRESULT InsertButtons(HWND hwnd, int pos, int count, const TBBUTTON* records) {
    // Room is obtained before the list is opened, so a refusal returns with no record moved. Null
    // records are accepted only with a count of 0.
    if (count < 0 || (count > 0 && records == nullptr) || !GrowInstance(hwnd, count)) {
        return 0;
    }
    {
        InstanceRef inst(hwnd);
        if (!inst) {
            return 0;
        }
        const int n = inst->nButtons;
        pos = (pos < 0 || pos > n) ? n : pos;
        TBBUTTON* buttons = inst.buttons();
        if (count > 0) {
            // The tail must move before the new records are copied in, or they would overwrite it.
            // With n = 5, pos = 2 and count = 1, records 2 to 4 go to 3 to 5; the ranges overlap,
            // hence memmove.
            std::memmove(buttons + pos + count, buttons + pos, sizeof(TBBUTTON) * (n - pos));
            std::memcpy(buttons + pos, records, sizeof(TBBUTTON) * count);
        }
        for (int i = pos; i < pos + count; ++i) {
            // A separator keeps its width in iGlyph; at 0 it would take no room in the row and
            // TBHITTEST could not find it.
            if ((buttons[i].bStyle & TBSTYLE_SEP) && buttons[i].iGlyph <= 0) {
                buttons[i].iGlyph = kSeparatorWidth;
            }
        }
        inst->nButtons = static_cast<INT16>(n + count);
        // A button held by the mouse keeps being held where it moved to.
        if (inst->iCapture >= pos) {
            // The -1 that DeleteButton stores when it lets go never gets here, since pos is at
            // least 0 by now.
            inst->iCapture = static_cast<INT16>(inst->iCapture + count);
        }
    }
    RedrawAll(hwnd);
    return 1;
}

LRESULT DeleteButton(HWND hwnd, int pos) {
    bool releaseMouse = false;
    {
        InstanceRef inst(hwnd);
        if (!inst || pos < 0 || pos >= inst->nButtons) {
            return 0;
        }
        TBBUTTON* buttons = inst.buttons();
        std::memmove(buttons + pos, buttons + pos + 1,
                     sizeof(TBBUTTON) * (inst->nButtons - pos - 1));
        --inst->nButtons;
        // A button deleted while the mouse holds it is let go of; one after it
        // is still held where it moved to.
        if (inst->iCapture == pos) {
            inst->iCapture = -1;
            releaseMouse = true;
        } else if (inst->iCapture > pos) {
            --inst->iCapture;
        }
    }
    // Capture is released only if this window still has it, and iCapture is already -1 by then.
    if (releaseMouse && GetCapture() == hwnd) {
        ReleaseCapture();
    }
    RedrawAll(hwnd);
    return 1;
}

LRESULT GetButton(HWND hwnd, int pos, TBBUTTON* out) {
    InstanceRef inst(hwnd);
    const TBBUTTON* b = inst ? inst.at(pos) : nullptr;
    if (b == nullptr || out == nullptr) {
        return 0;
    }
    std::memcpy(out, b, sizeof(TBBUTTON));
    return 1;
}

LRESULT ButtonCount(HWND hwnd) {
    InstanceRef inst(hwnd);
    return inst ? inst->nButtons : 0;
}

LRESULT SetStateBit(HWND hwnd, UINT msg, WORD id, bool set) {
    const WORD mask = MaskOf(msg, TBC_ENABLE);
    int pos = -1;
    BYTE old = 0;
    BYTE style = 0;
    {
        InstanceRef inst(hwnd);
        pos = inst ? FindId(inst, id) : -1;
        if (pos < 0) {
            return 0;
        }
        old = inst.buttons()[pos].bState;
        style = inst.buttons()[pos].bStyle;
    }
    const BYTE state = set ? static_cast<BYTE>(old | mask) : static_cast<BYTE>(old & ~mask);
    if (state != old) {
        ChangeState(hwnd, pos, state);
        // Clearing a check comes this way too, but MAKEGROUPCONSISTANT returns early for a button
        // that is not checked.
        if (msg == TBC_CHECK && (style & TBSTYLE_GROUP)) {
            MAKEGROUPCONSISTANT(hwnd, id);
        }
    }
    return 1;
}

LRESULT QueryStateBit(HWND hwnd, UINT msg, WORD id) {
    InstanceRef inst(hwnd);
    const int pos = inst ? FindId(inst, id) : -1;
    // The answer is the masked bit itself; -1 marks an unknown id because 0 already means the bit
    // is clear.
    return pos < 0 ? -1 : inst.buttons()[pos].bState & MaskOf(msg, TBC_ISENABLED);
}

LRESULT SetState(HWND hwnd, WORD id, BYTE state) {
    const int pos = POSITIONFROMID(hwnd, id);
    if (pos < 0) {
        return 0;
    }
    // The whole state byte is replaced and, unlike in SetStateBit, other members of a radio group
    // keep their checks.
    ChangeState(hwnd, pos, state);
    return 1;
}

LRESULT GetState(HWND hwnd, WORD id) {
    InstanceRef inst(hwnd);
    const int pos = inst ? FindId(inst, id) : -1;
    return pos < 0 ? -1 : inst.buttons()[pos].bState;
}

void MAKEGROUPCONSISTANT(HWND hwnd, WORD id) {
    int cleared = -1;
    {
        InstanceRef inst(hwnd);
        const int pos = inst ? FindId(inst, id) : -1;
        if (pos < 0 || !(inst.buttons()[pos].bState & TBSTATE_CHECKED)) {
            return;
        }
        TBBUTTON* buttons = inst.buttons();
        auto inGroup = [&](int i) {
            return i >= 0 && i < inst->nButtons && (buttons[i].bStyle & TBSTYLE_GROUP);
        };
        int first = pos;
        // A group is an unbroken run of entries with TBSTYLE_GROUP. For a run at 2 to 4 and pos =
        // 3, this steps back to 2 and the next loop scans 2 to 4.
        while (inGroup(first - 1)) {
            --first;
        }
        for (int i = first; inGroup(i); ++i) {
            if (i != pos && (buttons[i].bState & TBSTATE_CHECKED)) {
                buttons[i].bState &= static_cast<BYTE>(~TBSTATE_CHECKED);
                cleared = i;
                // One other checked member is expected, so the scan ends at the first and a single
                // position is enough for the redraw.
                break;
            }
        }
    }
    if (cleared >= 0) {
        RedrawButton(hwnd, cleared);
    }
}

}  // namespace tbctl
