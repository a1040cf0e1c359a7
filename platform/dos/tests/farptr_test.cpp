/*
 * Converts stack and heap addresses to far pointers and back, and checks null and a segment number
 * that was not registered.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/dos/farptr.h"

TEST(FarPointer, RoundTripsAddressesAndNull) {
    // Elements 0, 70000 and 199999 lie more than 64 KiB apart, so each needs its own segment.
    std::vector<char> heap(200000);
    char stack[64];
    for (const void* p :
         {static_cast<const void*>(stack), static_cast<const void*>(&heap[0]),
          static_cast<const void*>(&heap[70000]), static_cast<const void*>(&heap[199999])}) {
        DWORD fp = MakeFarPointer(p);
        EXPECT_NE(fp, 0u);
        EXPECT_EQ(ResolveFarPointer(fp), p);
    }
    EXPECT_EQ(MakeFarPointer(nullptr), 0u);
    EXPECT_EQ(ResolveFarPointer(0), nullptr);
    EXPECT_EQ(ResolveFarPointer(MAKELONG(0, 0xFFF0)), nullptr);  // never handed out
}
