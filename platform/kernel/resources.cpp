// FindResource/LoadResource/LockResource/FreeResource. A found resource gets
// a 16-bit HRSRC; loading it copies its data into a global block tagged with
// that HRSRC, so callers may change the loaded copy (the toolbar recolours
// bitmaps in place) without touching the module's image.
#include <cstring>
#include <map>
#include <mutex>

#include "platform/kernel/kernel.h"
#include "platform/kernel/memory_heap.h"
#include "platform/kernel/module_table.h"
#include "platform/kernel/resource_registry.h"

namespace corvane::kernel {
namespace {

// One resource that has been looked up. loaded is its global block, or 0, and loads counts the
// LoadResource() calls not yet matched by FreeResource().
struct FoundResource {
    HINSTANCE instance;
    const ResourceEntry* entry;
    HGLOBAL loaded = 0;
    int loads = 0;
};

// Methods here do not lock; callers hold the mutex for as long as they use a returned pointer.
struct ResourceHandles {
    std::mutex mutex;
    std::map<HRSRC, FoundResource> found;
    HRSRC next = kFirst;

    static constexpr HRSRC kFirst = 0xC000;
    static constexpr HRSRC kLast = 0xFFFE;

    FoundResource* Find(HRSRC h) {
        auto it = found.find(h);
        return it == found.end() ? nullptr : &it->second;
    }

    // Gives the same resource of the same instance the same handle each time. New handles are
    // dealt out in rotation, so a released one is not reused at once.
    HRSRC HandleFor(HINSTANCE inst, const ResourceEntry* entry) {
        for (auto& [h, r] : found) {
            if (r.instance == inst && r.entry == entry) {
                return h;
            }
        }
        // Tries each of the 0xFFFE - 0xC000 + 1 = 16383 handles once, and gives 0 if all are
        // taken.
        for (int tries = 0; tries <= kLast - kFirst; ++tries) {
            HRSRC h = next;
            next = next == kLast ? kFirst : static_cast<HRSRC>(next + 1);
            if (found.find(h) == found.end()) {
                found.emplace(h, FoundResource{inst, entry});
                return h;
            }
        }
        return 0;
    }

    // The resource whose loaded block is `hglb`, if it still is.
    FoundResource* FindLoaded(HGLOBAL hglb) {
        // Entries that are not loaded hold 0 and would match.
        if (hglb == 0) {
            return nullptr;
        }
        for (auto& [h, r] : found) {
            if (r.loaded == hglb) {
                return StillLoaded(h, r) ? &r : nullptr;
            }
        }
        return nullptr;
    }

    // The extra bit lies above the 16 bits of a handle: 0xC000 gives the tag 0x1C000.
    static std::uint32_t TagOf(HRSRC h) { return 0x10000u | h; }

    // A block freed behind our back with GlobalFree is no longer ours.
    static bool StillLoaded(HRSRC h, FoundResource& r) {
        // Clearing both fields makes the next LoadResource() build a fresh copy.
        if (r.loaded != 0 && GlobalHeap().Tag(r.loaded) != TagOf(h)) {
            r.loaded = 0;
            r.loads = 0;
        }
        return r.loaded != 0;
    }
};

ResourceHandles& Handles() {
    static auto* handles = new ResourceHandles;
    return *handles;
}

}  // namespace

// Drops the handles of one instance and frees their blocks. The tag is checked first, so a block
// that is no longer ours is not freed.
void ReleaseInstanceResources(HINSTANCE hinst) {
    ResourceHandles& rh = Handles();
    std::lock_guard lock(rh.mutex);
    for (auto it = rh.found.begin(); it != rh.found.end();) {
        if (it->second.instance != hinst) {
            ++it;
            continue;
        }
        if (ResourceHandles::StillLoaded(it->first, it->second)) {
            GlobalFree(it->second.loaded);
        }
        it = rh.found.erase(it);
    }
}

}  // namespace corvane::kernel

using namespace corvane::kernel;

// The registry's lock is released before the handle lock is taken, so the two are not held
// together here.
HRSRC FindResource(HINSTANCE hinst, LPCSTR lpszName, LPCSTR lpszType) {
    const corvane::ResourceEntry* entry =
        FindResourceEntry(LinkMapOfInstance(hinst), lpszType, lpszName);
    if (entry == nullptr) {
        return 0;
    }
    ResourceHandles& rh = Handles();
    std::lock_guard lock(rh.mutex);
    return rh.HandleFor(hinst, entry);
}

HGLOBAL LoadResource(HINSTANCE hinst, HRSRC hrsrc) {
    ResourceHandles& rh = Handles();
    std::lock_guard lock(rh.mutex);
    FoundResource* r = rh.Find(hrsrc);
    // An instance of 0 skips the ownership check.
    if (r == nullptr || (hinst != 0 && r->instance != hinst)) {
        return 0;
    }
    // Repeated loads share one block, including any changes made to it.
    if (ResourceHandles::StillLoaded(hrsrc, *r)) {
        ++r->loads;
        return r->loaded;
    }
    MemoryHeap& heap = GlobalHeap();
    HGLOBAL block = heap.Alloc(GMEM_MOVEABLE, r->entry->size);
    if (block == 0) {
        return 0;
    }
    heap.Fill(block, r->entry->data, r->entry->size);
    // Without the tag, StillLoaded() would disown the block at the next call.
    heap.SetTag(block, ResourceHandles::TagOf(hrsrc));
    r->loaded = block;
    r->loads = 1;
    return block;
}

void* LockResource(HGLOBAL hglb) {
    return GlobalLock(hglb);
}
BOOL UnlockResource(HGLOBAL hglb) {
    return GlobalUnlock(hglb);
}

// Returns FALSE for a block it knows, even while other loads keep it alive, and TRUE for one it
// does not. The handle outlives the block, so the resource can be loaded again.
BOOL FreeResource(HGLOBAL hglb) {
    ResourceHandles& rh = Handles();
    std::lock_guard lock(rh.mutex);
    FoundResource* r = rh.FindLoaded(hglb);
    if (r == nullptr) {
        return TRUE;
    }
    if (--r->loads == 0) {
        GlobalFree(r->loaded);
        r->loaded = 0;
    }
    return FALSE;
}

// Reads the size from the table entry, so the resource need not be loaded.
DWORD SizeofResource(HINSTANCE hinst, HRSRC hrsrc) {
    ResourceHandles& rh = Handles();
    std::lock_guard lock(rh.mutex);
    const FoundResource* r = rh.Find(hrsrc);
    if (r == nullptr || (hinst != 0 && r->instance != hinst)) {
        return 0;
    }
    return r->entry->size;
}
