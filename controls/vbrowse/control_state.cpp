/*
 * Ties each control's record to its window through one handle word, set once allocation succeeds
 * and zeroed before the block is freed. Each accessor takes its own brief lock; without state, the
 * page size reads 0 and searching counts as off.
 */
#include "controls/vbrowse/control_state.h"

#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

namespace vbrowse {

bool AttachState(HWND hwnd) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(VLBSTATE));
    if (block == 0) {
        return false;
    }
    SetWindowWord(hwnd, kStateWord, block);
    return true;
}

void DetachState(HWND hwnd) {
    auto block = static_cast<HGLOBAL>(GetWindowWord(hwnd, kStateWord));
    if (block == 0) {
        return;
    }
    SetWindowWord(hwnd, kStateWord, 0);
    GlobalFree(block);
}

// Members initialise in declaration order, so block_ is set before GlobalLock uses it.
StateRef::StateRef(HWND hwnd)
    : block_(IsWindow(hwnd) ? static_cast<HGLOBAL>(GetWindowWord(hwnd, kStateWord)) : 0),
      state_(block_ != 0 ? static_cast<VLBSTATE*>(GlobalLock(block_)) : nullptr) {}

StateRef::~StateRef() {
    if (state_ != nullptr) {
        GlobalUnlock(block_);
    }
}

int PageSize(HWND hwnd) {
    StateRef state(hwnd);
    return state ? state->NITEMS : 0;
}

void SetSearchSwitch(HWND hwnd, BYTE value) {
    StateRef state(hwnd);
    if (state) {
        state->searchSwitch = value;
    }
}

bool SearchEnabled(HWND hwnd) {
    StateRef state(hwnd);
    return state && state->searchSwitch == 0;
}

}  // namespace vbrowse
