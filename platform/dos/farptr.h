// Far pointers of the platform stand-in. A 16-bit program hands addresses to
// interrupt services as 32-bit segment:offset values; on the host they stand
// for plain pointers. A segment names one 64 KiB-aligned region of host
// memory (registered on first use), the offset is the place inside it, so
// every address a program uses maps to a 32-bit value and back.
#pragma once

#include "platform/base/win16types.h"

// The segment:offset value for P (segment in the high word). A null pointer
// is 0000:0000; 0 is also answered when the segment table is full.
DWORD MakeFarPointer(const void* p);

// The host address of a segment:offset value made by MakeFarPointer, or
// nullptr for 0000:0000 and for a segment that was never handed out.
void* ResolveFarPointer(DWORD far_pointer);
