// Global and local memory: both families behave alike, so most cases run
// over a table of the two.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "platform/kernel/testing_seams.h"
#include "platform/windows.h"

namespace {

struct Family {
    const char* name;
    UINT moveable, zeroInit, modify, discardable, discarded;
    HANDLE (*alloc)(UINT, DWORD);
    HANDLE (*realloc)(HANDLE, DWORD, UINT);
    HANDLE (*free)(HANDLE);
    void* (*lock)(HANDLE);
    BOOL (*unlock)(HANDLE);
    DWORD (*size)(HANDLE);
    UINT (*flags)(HANDLE);
    HANDLE (*handleOf)(const void*);
    int (*inUse)();
    int handles;  // how many blocks the heap's handle range names
};

const Family kFamilies[] = {
    {"Global", GMEM_MOVEABLE, GMEM_ZEROINIT, GMEM_MODIFY, GMEM_DISCARDABLE, GMEM_DISCARDED,
     [](UINT f, DWORD n) { return GlobalAlloc(f, n); },
     [](HANDLE h, DWORD n, UINT f) { return GlobalReAlloc(h, n, f); },
     [](HANDLE h) { return GlobalFree(h); }, [](HANDLE h) { return GlobalLock(h); },
     [](HANDLE h) { return GlobalUnlock(h); }, [](HANDLE h) { return GlobalSize(h); },
     [](HANDLE h) { return GlobalFlags(h); }, [](const void* p) { return GlobalHandle(p); },
     [] { return GlobalBlocksInUse(); }, 0x6000},
    {"Local", LMEM_MOVEABLE, LMEM_ZEROINIT, LMEM_MODIFY, LMEM_DISCARDABLE, LMEM_DISCARDED,
     [](UINT f, DWORD n) { return LocalAlloc(f, static_cast<UINT>(n)); },
     [](HANDLE h, DWORD n, UINT f) { return LocalReAlloc(h, static_cast<UINT>(n), f); },
     [](HANDLE h) { return LocalFree(h); },
     [](HANDLE h) { return static_cast<void*>(LocalLock(h)); },
     [](HANDLE h) { return LocalUnlock(h); },
     [](HANDLE h) { return static_cast<DWORD>(LocalSize(h)); },
     [](HANDLE h) { return LocalFlags(h); }, [](const void* p) { return LocalHandle(p); },
     [] { return LocalBlocksInUse(); }, 0x5000},
};

class Memory : public ::testing::TestWithParam<Family> {
  protected:
    void TearDown() override {
        SetAllocationFailureCountdown(0);
        SetLockFailureCountdown(0);
    }
    const Family& f = GetParam();
};

bool AllBytes(const void* p, size_t n, unsigned char v) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
        if (b[i] != v) {
            return false;
        }
    }
    return true;
}

TEST_P(Memory, ZeroFilledMovableBlockWithLockCounts) {
    const int before = f.inUse();
    HANDLE h = f.alloc(f.moveable | f.zeroInit, 512);
    ASSERT_NE(h, 0);
    EXPECT_EQ(f.size(h), 512u);
    EXPECT_EQ(f.flags(h) & 0xFF, 0u);
    void* p = f.lock(h);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(AllBytes(p, 512, 0));
    EXPECT_EQ(f.lock(h), p);
    EXPECT_EQ(f.flags(h) & 0xFF, 2u);
    EXPECT_EQ(f.handleOf(static_cast<char*>(p) + 100), h);
    EXPECT_NE(f.unlock(h), FALSE);  // still locked once
    EXPECT_EQ(f.unlock(h), FALSE);
    EXPECT_EQ(f.unlock(h), FALSE);  // not locked at all
    EXPECT_EQ(f.inUse(), before + 1);
    EXPECT_EQ(f.free(h), 0);
    EXPECT_EQ(f.inUse(), before);
    // A freed handle names nothing, and is not handed out again at once.
    EXPECT_EQ(f.lock(h), nullptr);
    EXPECT_EQ(f.size(h), 0u);
    EXPECT_EQ(f.free(h), h);
    HANDLE next = f.alloc(f.moveable, 16);
    EXPECT_NE(next, h);
    f.free(next);
}

// Every handle of the range can be live at once, each found from any
// address inside its block; a full heap refuses, and the one handle freed
// is the next one handed out.
TEST_P(Memory, AFullHeapHoldsEveryHandleOfItsRange) {
    const int before = f.inUse();
    std::vector<HANDLE> handles;
    while (HANDLE h = f.alloc(f.moveable, 4)) {
        handles.push_back(h);
        ASSERT_LE(static_cast<int>(handles.size()), f.handles) << "handles beyond the range";
    }
    EXPECT_EQ(static_cast<int>(handles.size()) + before, f.handles);
    EXPECT_EQ(std::set<HANDLE>(handles.begin(), handles.end()).size(), handles.size());
    for (std::size_t i = 0; i < handles.size(); i += 997) {
        auto* p = static_cast<char*>(f.lock(handles[i]));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(f.handleOf(p + 3), handles[i]);
        f.unlock(handles[i]);
    }
    HANDLE middle = handles[handles.size() / 2];
    EXPECT_EQ(f.free(middle), 0);
    EXPECT_EQ(f.alloc(f.moveable, 4), middle);
    for (HANDLE h : handles) {
        EXPECT_EQ(f.free(h), 0);
    }
    EXPECT_EQ(f.inUse(), before);
}

TEST_P(Memory, ReallocKeepsContentsAndZeroFillsGrowth) {
    HANDLE h = f.alloc(f.moveable, 4);
    std::memcpy(f.lock(h), "abcd", 4);
    f.unlock(h);
    ASSERT_EQ(f.realloc(h, 12, f.moveable | f.zeroInit), h);
    EXPECT_EQ(f.size(h), 12u);
    auto* p = static_cast<char*>(f.lock(h));
    EXPECT_EQ(std::memcmp(p, "abcd", 4), 0);
    EXPECT_TRUE(AllBytes(p + 4, 8, 0));
    f.unlock(h);
    ASSERT_EQ(f.realloc(h, 2, 0), h);
    EXPECT_EQ(f.size(h), 2u);
    f.free(h);
}

TEST_P(Memory, LockedBlockIsResizedInPlaceOrNotAtAll) {
    HANDLE h = f.alloc(f.moveable | f.zeroInit, 64);
    auto* p = static_cast<char*>(f.lock(h));
    std::strcpy(p, "kept");
    EXPECT_EQ(f.realloc(h, 128, f.moveable), 0);  // cannot grow without moving
    EXPECT_EQ(f.size(h), 64u);
    EXPECT_STREQ(p, "kept");
    EXPECT_EQ(f.realloc(h, 32, f.moveable), h);  // shrinking keeps the address
    EXPECT_EQ(f.size(h), 32u);
    EXPECT_EQ(f.lock(h), p);
    EXPECT_EQ(f.realloc(h, 0, f.moveable), 0);  // a locked block is not discarded
    f.unlock(h);
    f.unlock(h);
    f.free(h);
}

TEST_P(Memory, DiscardAndModify) {
    // Making a movable block discardable, with or without repeating that it
    // is movable: it stays movable either way, so it can then be discarded.
    for (UINT modify : {f.modify | f.moveable | f.discardable, f.modify | f.discardable}) {
        SCOPED_TRACE(modify);
        HANDLE h = f.alloc(f.moveable, 32);
        EXPECT_EQ(f.realloc(h, 0, modify), h);
        EXPECT_EQ(f.size(h), 32u);
        EXPECT_NE(f.flags(h) & f.discardable, 0u);
        EXPECT_EQ(f.realloc(h, 0, f.moveable), h);  // discard
        EXPECT_NE(f.flags(h) & f.discarded, 0u);
        EXPECT_EQ(f.lock(h), nullptr);
        EXPECT_EQ(f.size(h), 0u);
        EXPECT_EQ(f.realloc(h, 8, f.moveable | f.zeroInit), h);  // brought back, empty
        void* p = f.lock(h);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(AllBytes(p, 8, 0));
        f.unlock(h);
        f.free(h);
    }
}

TEST_P(Memory, ChosenAllocationAndLockFail) {
    const int before = f.inUse();
    SetAllocationFailureCountdown(2);
    HANDLE first = f.alloc(f.moveable, 8);
    EXPECT_NE(first, 0);
    EXPECT_EQ(f.alloc(f.moveable, 8), 0);  // the second one fails
    HANDLE third = f.alloc(f.moveable, 8);
    EXPECT_NE(third, 0);
    EXPECT_EQ(f.inUse(), before + 2);

    SetAllocationFailureCountdown(1);  // a failing realloc leaves the block as it was
    std::memcpy(f.lock(first), "12345678", 8);
    f.unlock(first);
    EXPECT_EQ(f.realloc(first, 100, f.moveable), 0);
    EXPECT_EQ(f.size(first), 8u);
    EXPECT_EQ(std::memcmp(f.lock(first), "12345678", 8), 0);
    f.unlock(first);

    SetLockFailureCountdown(1);
    EXPECT_EQ(f.lock(third), nullptr);
    EXPECT_EQ(f.flags(third) & 0xFF, 0u);
    EXPECT_NE(f.lock(third), nullptr);
    f.unlock(third);
    f.free(first);
    f.free(third);
    EXPECT_EQ(f.inUse(), before);
}

TEST_P(Memory, InvalidHandlesAreRefused) {
    for (HANDLE h : {HANDLE{0}, HANDLE{1}, HANDLE{0xFFFF}}) {
        EXPECT_EQ(f.lock(h), nullptr);
        EXPECT_EQ(f.unlock(h), FALSE);
        EXPECT_EQ(f.size(h), 0u);
        EXPECT_EQ(f.realloc(h, 10, f.moveable), 0);
    }
    int onStack = 0;
    EXPECT_EQ(f.handleOf(&onStack), 0);
}

INSTANTIATE_TEST_SUITE_P(Families, Memory, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GlobalMemory, HandlesOfTheTwoHeapsAreDistinct) {
    HGLOBAL g = GlobalAlloc(GHND, 8);
    HLOCAL l = LocalAlloc(LHND, 8);
    EXPECT_EQ(LocalLock(g), nullptr);
    EXPECT_EQ(GlobalLock(l), nullptr);
    GlobalFree(g);
    LocalFree(l);
}

TEST(GlobalMemory, FixedBlocksAndSizeLimits) {
    HGLOBAL g = GlobalAlloc(GPTR, 100);
    ASSERT_NE(g, 0);
    EXPECT_TRUE(AllBytes(GlobalLock(g), 100, 0));
    GlobalUnlock(g);
    EXPECT_EQ(GlobalReAlloc(g, 0, GMEM_MOVEABLE), g);  // fixed blocks are not discarded
    EXPECT_EQ(GlobalFlags(g) & GMEM_DISCARDED, 0u);
    GlobalFree(g);
    EXPECT_EQ(GlobalAlloc(GHND, GLOBAL_MAX_BLOCK + 1), 0);

    // A fixed block stays where it is unless the caller lets it move.
    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 16);
    void* at = GlobalLock(fixed);
    GlobalUnlock(fixed);
    EXPECT_EQ(GlobalReAlloc(fixed, 64, 0), 0);
    EXPECT_EQ(GlobalReAlloc(fixed, 8, 0), fixed);
    EXPECT_EQ(GlobalLock(fixed), at);
    GlobalUnlock(fixed);
    EXPECT_EQ(GlobalReAlloc(fixed, 64, GMEM_MOVEABLE), fixed);
    EXPECT_EQ(GlobalSize(fixed), 64u);
    GlobalFree(fixed);
    // Freeing a block that is still locked frees it.
    HGLOBAL locked = GlobalAlloc(GHND, 8);
    GlobalLock(locked);
    EXPECT_EQ(GlobalFree(locked), 0);
    EXPECT_EQ(GlobalSize(locked), 0u);
}

}  // namespace
