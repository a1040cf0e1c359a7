/*
 * Turns left-button presses, moves and releases into state bits on one held button and into
 * WM_COMMAND messages to the owner. The three handlers share iCapture in the toolbar's instance:
 * the press stores the list position there, moves compare the pointer with it, and the release
 * puts it back to -1. Each handler copies what it needs out of the instance and closes that scope
 * before it draws or sends, because the owner may change the button list while it handles a
 * message.
 */
#include "controls/toolbar/mouse.h"

#include "controls/toolbar/button_geometry.h"
#include "controls/toolbar/button_list.h"
#include "controls/toolbar/tbctl.h"
#include "controls/toolbar/toolbar_instance.h"
#include "platform/user/user.h"

namespace tbctl {
namespace {

void Notify(HWND hwnd, HWND owner, WORD idCmd, WORD code) {
    SendMessage(owner, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)),
                MAKELPARAM(idCmd, code));
}

// What a completed click does to the captured button: false when nothing is
// to be reported (a radio button that was checked already).
bool Complete(TBBUTTON& b) {
    b.bState &= static_cast<BYTE>(~TBSTATE_PRESSED);
    // TBSTYLE_CHECKGROUP is two bits, 0x06, so the masked value has to equal it: a plain check
    // button (0x02) would pass a test for nonzero and be treated as a radio button.
    if ((b.bStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) {
        if (b.bState & TBSTATE_CHECKED) {
            return false;
        }
        b.bState |= TBSTATE_CHECKED;
    } else if (b.bStyle & TBSTYLE_CHECK) {
        b.bState ^= TBSTATE_CHECKED;
    }
    return true;
}

}  // namespace

void LeftButtonDown(HWND hwnd, int x, int y) {
    HWND owner = 0;
    WORD idCmd = 0;
    bool enabled = false;
    int hit = -1;
    {
        InstanceRef inst(hwnd);
        if (!inst) {
            return;
        }
        hit = TBHITTEST(*inst, inst.buttons(), x, y);
        if (hit < 0) {
            return;
        }
        TBBUTTON& b = inst.buttons()[hit];
        inst->iCapture = static_cast<INT16>(hit);
        enabled = (b.bState & TBSTATE_ENABLED) != 0;
        if (enabled) {
            b.bState |= TBSTATE_PRESSED;
        }
        owner = inst->hwndOwner;
        idCmd = b.idCmd;
    }
    SetCapture(hwnd);
    if (enabled) {
        RedrawButton(hwnd, hit);
        // Paints at once, so the button looks pressed before the owner's handler runs, however
        // long that takes.
        UpdateWindow(hwnd);
    }
    Notify(hwnd, owner, idCmd, TBCN_BUTTONDOWN);
}

void MouseMove(HWND hwnd, int x, int y) {
    int captured = -1;
    {
        InstanceRef inst(hwnd);
        TBBUTTON* b = inst ? inst.at(inst->iCapture) : nullptr;
        if (b == nullptr || !(b->bState & TBSTATE_ENABLED)) {
            return;
        }
        const bool over = TBHITTEST(*inst, inst.buttons(), x, y) == inst->iCapture;
        // The bit is flipped, and the button redrawn, just when the pointer crosses the edge;
        // further moves on the same side find both values equal and stop here.
        if (over == ((b->bState & TBSTATE_PRESSED) != 0)) {
            return;
        }
        b->bState ^= TBSTATE_PRESSED;
        captured = inst->iCapture;
    }
    RedrawButton(hwnd, captured);
}

void LeftButtonUp(HWND hwnd, int x, int y) {
    HWND owner = 0;
    WORD idCmd = 0;
    {
        InstanceRef inst(hwnd);
        if (!inst || inst.at(inst->iCapture) == nullptr) {
            return;
        }
        owner = inst->hwndOwner;
        idCmd = inst.at(inst->iCapture)->idCmd;
    }
    // The capture is let go before the owner hears of the release, so its handler runs with the
    // mouse free.
    ReleaseCapture();
    Notify(hwnd, owner, idCmd, TBCN_BUTTONUP);

    // The owner may have changed the list while it answered: the captured
    // position follows insertions and deletions.
    int pos = -1;
    bool redraw = false;
    bool command = false;
    bool group = false;
    {
        InstanceRef inst(hwnd);
        TBBUTTON* b = inst ? inst.at(inst->iCapture) : nullptr;
        if (b == nullptr) {
            return;
        }
        pos = inst->iCapture;
        inst->iCapture = -1;
        const bool over = TBHITTEST(*inst, inst.buttons(), x, y) == pos;
        if ((b->bState & TBSTATE_ENABLED) && over) {
            command = Complete(*b);
            group = command && (b->bStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP;
            redraw = true;
        } else {
            // Released elsewhere: a button still shown pressed comes up again.
            redraw = (b->bState & TBSTATE_PRESSED) != 0;
            b->bState &= static_cast<BYTE>(~TBSTATE_PRESSED);
        }
    }
    if (group) {
        // Runs before the command goes out, so an owner that asks for the checked states while
        // handling it finds the group settled.
        MAKEGROUPCONSISTANT(hwnd, idCmd);
    }
    if (redraw) {
        RedrawButton(hwnd, pos);
    }
    if (command) {
        SendMessage(owner, WM_COMMAND, idCmd, 0);
    }
}

}  // namespace tbctl
