/*
 * Gives each 64 KiB-aligned block of host memory a segment number the first time a pointer into it
 * is converted, and looks that number up to turn a segment:offset value back into an address.
 * Entries are only ever added, so a value handed out keeps resolving to the same address. One
 * mutex guards both directions.
 */
#include "platform/dos/farptr.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::uintptr_t kSegmentSpan = 0x10000;
constexpr std::size_t kMaxSegments = 0xFFFF;  // segment 0 stays null

struct SegmentTable {
    std::mutex mu;
    std::vector<std::uintptr_t> bases{0};  // index = segment number
    std::unordered_map<std::uintptr_t, WORD> by_base;
};

SegmentTable& Table() {
    static SegmentTable table;
    return table;
}

}  // namespace

DWORD MakeFarPointer(const void* p) {
    if (p == nullptr) {
        return 0;
    }
    auto addr = reinterpret_cast<std::uintptr_t>(p);
    // 0x12345678 splits into base 0x12340000 and offset 0x5678.
    std::uintptr_t base = addr & ~(kSegmentSpan - 1);
    auto offset = static_cast<WORD>(addr - base);
    SegmentTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mu);
    auto it = t.by_base.find(base);
    if (it != t.by_base.end()) {
        return MAKELONG(offset, it->second);
    }
    // Numbers 1 to 0xFFFF can be handed out; the next would wrap to 0 in a WORD and read as null.
    if (t.bases.size() > kMaxSegments) {
        return 0;
    }
    auto segment = static_cast<WORD>(t.bases.size());
    t.bases.push_back(base);
    t.by_base.emplace(base, segment);
    return MAKELONG(offset, segment);
}

void* ResolveFarPointer(DWORD far_pointer) {
    WORD segment = HIWORD(far_pointer);
    if (segment == 0) {
        return nullptr;
    }
    SegmentTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mu);
    if (segment >= t.bases.size()) {
        return nullptr;
    }
    // A far pointer is a number by nature; this is where it becomes an address again.
    return reinterpret_cast<void*>(  // NOLINT(performance-no-int-to-ptr)
        t.bases[segment] + LOWORD(far_pointer));
}
