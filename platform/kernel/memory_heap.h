// A table of memory blocks reached through 16-bit handles: the common core of
// the global and the local heap. Each heap hands out handles from its own
// range, so a handle of one kind is not mistaken for the other; handles are
// not reused at once, so a stale handle fails instead of naming a new block.
// A handle is an index into the heap's table, so finding its block, taking a
// free handle and freeing one cost the same however many blocks live.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/win16types.h"

namespace corvane::kernel {

struct HeapFlags {
    UINT moveable;     // GMEM_MOVEABLE / LMEM_MOVEABLE
    UINT zeroInit;     // GMEM_ZEROINIT / LMEM_ZEROINIT
    UINT modify;       // GMEM_MODIFY / LMEM_MODIFY
    UINT discardable;  // GMEM_DISCARDABLE / LMEM_DISCARDABLE
    UINT discarded;    // bit reported by the Flags call for a discarded block
};

class MemoryHeap {
  public:
    MemoryHeap(HANDLE firstHandle, HANDLE lastHandle, std::uint32_t maxBlockSize, HeapFlags flags);

    HANDLE Alloc(UINT flags, std::uint32_t size);
    HANDLE ReAlloc(HANDLE h, std::uint32_t size, UINT flags);
    HANDLE Free(HANDLE h);
    void* Lock(HANDLE h);
    BOOL Unlock(HANDLE h);
    std::uint32_t Size(HANDLE h);
    UINT Flags(HANDLE h);
    HANDLE HandleOf(const void* address);
    int Count();

    // A block may carry a tag for its owner (the resource a loaded resource
    // block was made from); 0 means none.
    void SetTag(HANDLE h, std::uint32_t tag);
    // Copies `size` bytes into the start of the block without locking it.
    void Fill(HANDLE h, const void* data, std::uint32_t size);
    std::uint32_t Tag(HANDLE h);

  private:
    struct Block {
        bool live = false;
        std::unique_ptr<unsigned char[]> data;
        std::uint32_t size = 0;
        std::uint32_t capacity = 0;
        UINT flags = 0;
        int locks = 0;
        bool discarded = false;
        std::uint32_t tag = 0;
    };

    Block* Find(HANDLE h);
    HANDLE NextFreeHandle();
    bool Resize(HANDLE h, Block& block, std::uint32_t size, UINT flags);
    void DropData(Block& block);

    std::mutex mutex_;
    std::vector<Block> blocks_;  // by handle - first_; grows as handles are first used
    std::deque<HANDLE> freed_;   // handles given back, oldest first
    std::map<const unsigned char*, HANDLE> byAddress_;  // start of each block's data
    int live_ = 0;
    HANDLE first_;
    HANDLE last_;
    std::uint32_t maxBlockSize_;
    HeapFlags f_;
};

MemoryHeap& GlobalHeap();
MemoryHeap& LocalHeap();

// Test seams (see testing_seams.h): true when this allocation or lock is the
// one chosen to fail.
bool AllocationShouldFail();
bool LockShouldFail();

}  // namespace corvane::kernel
