#include "platform/kernel/memory_heap.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

namespace corvane::kernel {

MemoryHeap::MemoryHeap(HANDLE firstHandle, HANDLE lastHandle, std::uint32_t maxBlockSize,
                       HeapFlags flags)
    : first_(firstHandle), last_(lastHandle), maxBlockSize_(maxBlockSize), f_(flags) {}

MemoryHeap::Block* MemoryHeap::Find(HANDLE h) {
    if (h < first_ || h > last_) {
        return nullptr;
    }
    std::size_t index = h - first_;
    return index < blocks_.size() && blocks_[index].live ? &blocks_[index] : nullptr;
}

// Handles never used come first, then the ones given back, oldest first: a
// freed handle comes back only after every other free one has been used.
HANDLE MemoryHeap::NextFreeHandle() {
    const std::size_t span = static_cast<std::size_t>(last_ - first_) + 1;
    if (blocks_.size() < span) {
        blocks_.emplace_back();
        return static_cast<HANDLE>(first_ + blocks_.size() - 1);
    }
    if (freed_.empty()) {
        return 0;
    }
    HANDLE h = freed_.front();
    freed_.pop_front();
    return h;
}

void MemoryHeap::DropData(Block& block) {
    if (block.data) {
        byAddress_.erase(block.data.get());
    }
    block.data.reset();
}

// Gives `block` a fresh buffer of `size` bytes holding its old contents. The
// buffer always moves, so code that kept a pointer past GlobalUnlock is caught
// by the address sanitizer instead of working by luck.
bool MemoryHeap::Resize(HANDLE h, Block& block, std::uint32_t size, UINT flags) {
    if (size > maxBlockSize_) {
        return false;
    }
    const std::uint32_t capacity = size == 0 ? 1 : size;
    std::unique_ptr<unsigned char[]> data(new (std::nothrow) unsigned char[capacity]);
    if (!data) {
        return false;
    }
    const std::uint32_t kept = block.discarded ? 0 : std::min(block.size, size);
    if (kept > 0) {
        std::memcpy(data.get(), block.data.get(), kept);
    }
    if (size > kept) {
        if ((flags & f_.zeroInit) != 0) {
            std::memset(data.get() + kept, 0, size - kept);
        } else {
            std::memset(data.get() + kept, 0xCC, size - kept);  // no stale secrets, visible junk
        }
    }
    DropData(block);
    block.data = std::move(data);
    byAddress_[block.data.get()] = h;
    block.size = size;
    block.capacity = capacity;
    block.discarded = false;
    return true;
}

HANDLE MemoryHeap::Alloc(UINT flags, std::uint32_t size) {
    std::lock_guard lock(mutex_);
    if (AllocationShouldFail() || size > maxBlockSize_) {
        return 0;
    }
    HANDLE h = NextFreeHandle();
    if (h == 0) {
        return 0;
    }
    Block& block = blocks_[h - first_];
    block = Block{};
    block.flags = flags & (f_.moveable | f_.discardable);
    if (!Resize(h, block, size, flags)) {
        freed_.push_front(h);  // never handed out: first in line again
        return 0;
    }
    block.live = true;
    ++live_;
    return h;
}

HANDLE MemoryHeap::ReAlloc(HANDLE h, std::uint32_t size, UINT flags) {
    std::lock_guard lock(mutex_);
    Block* block = Find(h);
    if (block == nullptr) {
        return 0;
    }
    if ((flags & f_.modify) != 0) {
        // The flags say whether the block is discardable from now on; they
        // can make a fixed block movable but never a movable one fixed.
        const UINT moveable = (block->flags | flags) & f_.moveable;
        block->flags = moveable | (flags & f_.discardable);
        return h;
    }
    if (AllocationShouldFail()) {
        return 0;
    }
    // Size 0 on an unlocked movable block discards it, as Windows does.
    if (size == 0 && (flags & f_.moveable) != 0 && (block->flags & f_.moveable) != 0) {
        if (block->locks > 0) {
            return 0;
        }
        DropData(*block);
        block->size = 0;
        block->capacity = 0;
        block->discarded = true;
        return h;
    }
    // Pointers into a locked block, or into a fixed block that the caller
    // does not allow to move, must stay valid: resize in place or fail.
    const bool mayMove = (block->flags & f_.moveable) != 0 || (flags & f_.moveable) != 0;
    if (block->locks > 0 || !mayMove) {
        if (block->discarded || size > block->capacity) {
            return 0;
        }
        if (size > block->size && (flags & f_.zeroInit) != 0) {
            std::memset(block->data.get() + block->size, 0, size - block->size);
        }
        block->size = size;
        return h;
    }
    return Resize(h, *block, size, flags) ? h : 0;
}

HANDLE MemoryHeap::Free(HANDLE h) {
    std::lock_guard lock(mutex_);
    Block* block = Find(h);
    if (block == nullptr) {
        return h;
    }
    DropData(*block);
    *block = Block{};
    freed_.push_back(h);
    --live_;
    return 0;
}

void* MemoryHeap::Lock(HANDLE h) {
    std::lock_guard lock(mutex_);
    Block* block = Find(h);
    if (block == nullptr || block->discarded || LockShouldFail()) {
        return nullptr;
    }
    ++block->locks;
    return block->data.get();
}

BOOL MemoryHeap::Unlock(HANDLE h) {
    std::lock_guard lock(mutex_);
    Block* block = Find(h);
    if (block == nullptr || block->locks == 0) {
        return FALSE;
    }
    --block->locks;
    return block->locks > 0 ? TRUE : FALSE;
}

std::uint32_t MemoryHeap::Size(HANDLE h) {
    std::lock_guard lock(mutex_);
    Block* block = Find(h);
    return block == nullptr || block->discarded ? 0 : block->size;
}

UINT MemoryHeap::Flags(HANDLE h) {
    std::lock_guard lock(mutex_);
    Block* block = Find(h);
    if (block == nullptr) {
        return 0;
    }
    UINT result = static_cast<UINT>(std::min(block->locks, 0xFF));
    if ((block->flags & f_.discardable) != 0) {
        result |= f_.discardable;
    }
    if (block->discarded) {
        result |= f_.discarded;
    }
    return result;
}

HANDLE MemoryHeap::HandleOf(const void* address) {
    std::lock_guard lock(mutex_);
    const auto* p = static_cast<const unsigned char*>(address);
    auto after = byAddress_.upper_bound(p);
    if (after == byAddress_.begin()) {
        return 0;
    }
    auto [start, h] = *std::prev(after);
    const Block* block = Find(h);
    return block != nullptr && p < start + block->capacity ? h : 0;
}

int MemoryHeap::Count() {
    std::lock_guard lock(mutex_);
    return live_;
}

void MemoryHeap::SetTag(HANDLE h, std::uint32_t tag) {
    std::lock_guard lock(mutex_);
    if (Block* block = Find(h)) {
        block->tag = tag;
    }
}

void MemoryHeap::Fill(HANDLE h, const void* data, std::uint32_t size) {
    std::lock_guard lock(mutex_);
    Block* block = Find(h);
    if (block == nullptr || block->discarded || size == 0) {
        return;
    }
    std::memcpy(block->data.get(), data, std::min(size, block->size));
}

std::uint32_t MemoryHeap::Tag(HANDLE h) {
    std::lock_guard lock(mutex_);
    Block* block = Find(h);
    return block == nullptr ? 0 : block->tag;
}

}  // namespace corvane::kernel
