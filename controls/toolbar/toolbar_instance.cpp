/*
 * Keeps a toolbar's data in a local memory block whose handle sits in the window's extra word.
 * AttachInstance stores the handle, GrowInstance may replace it when more room is needed, and
 * DetachInstance frees the block and zeroes the word. InstanceRef locks the block for one scope
 * and must be tested before its data is used.
 */
#include "controls/toolbar/toolbar_instance.h"

#include "controls/toolbar/bitmap_table.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

namespace tbctl {
namespace {

HLOCAL BlockOf(HWND hwnd) {
    return IsWindow(hwnd) ? static_cast<HLOCAL>(GetWindowWord(hwnd, kInstanceWord)) : 0;
}

}  // namespace

bool AttachInstance(HWND hwnd, HWND owner) {
    HLOCAL block = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(TBINSTANCE));
    if (block == 0) {
        return false;
    }
    auto* inst = reinterpret_cast<TBINSTANCE*>(LocalLock(block));
    if (inst == nullptr) {
        LocalFree(block);
        return false;
    }
    // Position 0 is a real button, so the zero fill cannot stand for no capture.
    inst->iCapture = -1;
    inst->hwndOwner = owner;
    LocalUnlock(block);
    SetWindowWord(hwnd, kInstanceWord, block);
    return true;
}

bool DetachInstance(HWND hwnd) {
    HLOCAL block = BlockOf(hwnd);
    if (block == 0) {
        return false;
    }
    if (auto* inst = reinterpret_cast<TBINSTANCE*>(LocalLock(block))) {
        FreeBitmapTable(*inst);
        LocalUnlock(block);
    }
    LocalFree(block);
    SetWindowWord(hwnd, kInstanceWord, 0);
    return true;
}

bool GrowInstance(HWND hwnd, int more) {
    HLOCAL block = BlockOf(hwnd);
    int count = 0;
    {
        // The scope ends the lock before LocalReAlloc, which cannot move a locked block.
        InstanceRef inst(hwnd);
        if (!inst) {
            return false;
        }
        count = inst->nButtons;
    }
    const long size = static_cast<long>(sizeof(TBINSTANCE)) +
                      static_cast<long>(sizeof(TBBUTTON)) * (static_cast<long>(count) + more);
    // The button count has to fit the INT16 nButtons, and the size is a long so that it can be
    // compared with 0xFFFF before it is narrowed to UINT.
    if (more < 0 || count + more > 0x7FFF || size > 0xFFFF) {
        return false;
    }
    if (size <= static_cast<long>(LocalSize(block))) {
        return true;
    }
    HLOCAL grown = LocalReAlloc(block, static_cast<UINT>(size), LMEM_MOVEABLE | LMEM_ZEROINIT);
    if (grown == 0) {
        return false;
    }
    SetWindowWord(hwnd, kInstanceWord, grown);
    return true;
}

InstanceRef::InstanceRef(HWND hwnd)
    : block_(BlockOf(hwnd)),
      inst_(block_ != 0 ? reinterpret_cast<TBINSTANCE*>(LocalLock(block_)) : nullptr) {}

InstanceRef::~InstanceRef() {
    if (inst_ != nullptr) {
        LocalUnlock(block_);
    }
}

TBBUTTON* InstanceRef::at(int pos) const {
    return pos >= 0 && pos < inst_->nButtons ? buttons() + pos : nullptr;
}

}  // namespace tbctl
