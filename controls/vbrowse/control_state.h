// Per-control state of a virtual list box. Each control window owns one
// movable global block holding this record; the block's handle sits in the
// window's extra bytes at offset 0 (kStateWord), so any number of controls
// live side by side in one program and none shares state with another.
#pragma once

#include "platform/base/win16types.h"

namespace vbrowse {

#pragma pack(push, 1)
struct VLBSTATE {
    INT16 NITEMS;       // lines the list area shows; measured by VLB_RESET
    BYTE searchSwitch;  // 0: typing searches; raised while the control writes the edit field
    HFONT hFont;        // normal-weight copy of the parent's font; 0 when none was made
    char SZTEXT[80];    // text of the selected line as put into the edit field
};
#pragma pack(pop)
static_assert(sizeof(VLBSTATE) == 85);

constexpr int kStateWord = 0;                       // offset of the handle in the extra bytes
constexpr int kWindowExtraBytes = sizeof(HGLOBAL);  // what the class reserves per window

// Makes the state block of a new control (zero-filled); false when memory is short.
bool AttachState(HWND hwnd);
// Frees the block when the window goes; later lookups find no state.
void DetachState(HWND hwnd);

// The control's state, locked for one short piece of work. Never hold it
// across a request to the owner: the owner may destroy the control while it
// answers, and the block goes with the window.
class StateRef {
  public:
    explicit StateRef(HWND hwnd);
    ~StateRef();
    StateRef(const StateRef&) = delete;
    StateRef& operator=(const StateRef&) = delete;

    explicit operator bool() const { return state_ != nullptr; }
    VLBSTATE* operator->() const { return state_; }

  private:
    HGLOBAL block_;
    VLBSTATE* state_;
};

// Short forms for the fields read or written between requests.
int PageSize(HWND hwnd);
void SetSearchSwitch(HWND hwnd, BYTE value);
bool SearchEnabled(HWND hwnd);

}  // namespace vbrowse
