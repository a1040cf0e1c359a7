// The Global* family on the global heap.
#include "platform/kernel/kernel.h"
#include "platform/kernel/memory_heap.h"

namespace corvane::kernel {

// Handles run from 0x1000 to 0x6FFF, 24576 in all. The local heap starts at 0x7000, so a handle of
// one heap is never valid in the other.
MemoryHeap& GlobalHeap() {
    // Never destroyed: modules may free blocks from their own exit code.
    static auto* heap = new MemoryHeap(
        0x1000, 0x6FFF, GLOBAL_MAX_BLOCK,
        HeapFlags{GMEM_MOVEABLE, GMEM_ZEROINIT, GMEM_MODIFY, GMEM_DISCARDABLE, GMEM_DISCARDED});
    return *heap;
}

}  // namespace corvane::kernel

using corvane::kernel::GlobalHeap;

HGLOBAL GlobalAlloc(UINT fuAlloc, DWORD cbAlloc) {
    return GlobalHeap().Alloc(fuAlloc, cbAlloc);
}

HGLOBAL GlobalReAlloc(HGLOBAL hglb, DWORD cbNewSize, UINT fuAlloc) {
    return GlobalHeap().ReAlloc(hglb, cbNewSize, fuAlloc);
}

HGLOBAL GlobalFree(HGLOBAL hglb) {
    return GlobalHeap().Free(hglb);
}
void* GlobalLock(HGLOBAL hglb) {
    return GlobalHeap().Lock(hglb);
}
BOOL GlobalUnlock(HGLOBAL hglb) {
    return GlobalHeap().Unlock(hglb);
}
DWORD GlobalSize(HGLOBAL hglb) {
    return GlobalHeap().Size(hglb);
}
UINT GlobalFlags(HGLOBAL hglb) {
    return GlobalHeap().Flags(hglb);
}
HGLOBAL GlobalHandle(const void* lpMem) {
    return GlobalHeap().HandleOf(lpMem);
}
// Size 0 with GMEM_MOVEABLE makes ReAlloc drop a movable block's data but keep its handle. A
// locked movable block is refused with 0.
HGLOBAL GlobalDiscard(HGLOBAL hglb) {
    return GlobalHeap().ReAlloc(hglb, 0, GMEM_MOVEABLE);
}
// Nothing is compacted; the requested size is ignored and the answer is the block size limit.
DWORD GlobalCompact(DWORD) {
    return GLOBAL_MAX_BLOCK;
}
