// The instance block of a toolbar: one movable block of local memory per
// window, its handle in the window's single extra word. The block holds the
// fixed fields below followed by the button records in display order; it
// grows when buttons are added and never shrinks.
#pragma once

#include "controls/toolbar/tbctl.h"
#include "platform/base/win16types.h"

namespace tbctl {

#pragma pack(push, 1)
struct TBINSTANCE {
    INT16 iCapture;   // list position of the button the mouse holds, -1 for none
    HWND hwndOwner;   // receives notifications and forwarded messages
    INT16 nBitmaps;   // entries of the bitmap table
    HLOCAL hBitmaps;  // the bitmap table (bitmap_table.h), 0 before the first strip
    WORD wColours;    // the colour refresh its cached strips were made after
    INT16 nButtons;   // records that follow
};
#pragma pack(pop)
static_assert(sizeof(TBINSTANCE) == 12);

constexpr int kInstanceWord = 0;
constexpr int kWindowExtraBytes = 2;

// The records after the fixed fields of a locked block.
inline TBBUTTON* ButtonsOf(TBINSTANCE* inst) {
    return reinterpret_cast<TBBUTTON*>(inst + 1);
}

// Makes the zero-filled block of a new toolbar for `owner`; false when memory is short.
bool AttachInstance(HWND hwnd, HWND owner);
// Frees the block (and its bitmap table); false when the window had none.
bool DetachInstance(HWND hwnd);
// Room for `more` further records; false (block unchanged) when memory is
// short or the block would pass the 64 KB a local block can hold.
bool GrowInstance(HWND hwnd, int more);

// The instance of a toolbar, locked for one piece of work. Never hold it
// across a message to the owner: the owner may add buttons (moving the block)
// or destroy the toolbar while it answers.
class InstanceRef {
  public:
    explicit InstanceRef(HWND hwnd);
    ~InstanceRef();
    InstanceRef(const InstanceRef&) = delete;
    InstanceRef& operator=(const InstanceRef&) = delete;

    explicit operator bool() const { return inst_ != nullptr; }
    TBINSTANCE* operator->() const { return inst_; }
    TBINSTANCE& operator*() const { return *inst_; }
    TBBUTTON* buttons() const { return ButtonsOf(inst_); }
    // The record at a list position, null past the end.
    TBBUTTON* at(int pos) const;

  private:
    HLOCAL block_;
    TBINSTANCE* inst_;
};

}  // namespace tbctl
