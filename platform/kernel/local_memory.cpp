// The Local* family. There is one local heap for the process; each block is
// at most 64 KB, as a block of a 16-bit data segment.
#include "platform/kernel/kernel.h"
#include "platform/kernel/memory_heap.h"

namespace corvane::kernel {

MemoryHeap& LocalHeap() {
    static auto* heap = new MemoryHeap(
        0x7000, 0xBFFF, 0xFFFF,
        HeapFlags{LMEM_MOVEABLE, LMEM_ZEROINIT, LMEM_MODIFY, LMEM_DISCARDABLE, LMEM_DISCARDED});
    return *heap;
}

}  // namespace corvane::kernel

using corvane::kernel::LocalHeap;

HLOCAL LocalAlloc(UINT fuAlloc, UINT cbAlloc) {
    return LocalHeap().Alloc(fuAlloc, cbAlloc);
}

HLOCAL LocalReAlloc(HLOCAL hloc, UINT cbNewSize, UINT fuFlags) {
    return LocalHeap().ReAlloc(hloc, cbNewSize, fuFlags);
}

HLOCAL LocalFree(HLOCAL hloc) {
    return LocalHeap().Free(hloc);
}
char* LocalLock(HLOCAL hloc) {
    return static_cast<char*>(LocalHeap().Lock(hloc));
}
BOOL LocalUnlock(HLOCAL hloc) {
    return LocalHeap().Unlock(hloc);
}
UINT LocalSize(HLOCAL hloc) {
    return static_cast<UINT>(LocalHeap().Size(hloc));
}
UINT LocalFlags(HLOCAL hloc) {
    return LocalHeap().Flags(hloc);
}
HLOCAL LocalHandle(const void* pMem) {
    return LocalHeap().HandleOf(pMem);
}
HLOCAL LocalDiscard(HLOCAL hloc) {
    return LocalHeap().ReAlloc(hloc, 0, LMEM_MOVEABLE);
}
UINT LocalCompact(UINT) {
    return 0xFFFF;
}
