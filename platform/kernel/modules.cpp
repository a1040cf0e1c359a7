// Module loading: DOS module names map to shared objects in the module
// directory; each loaded object has a 16-bit instance handle, a usage count,
// and the LIBMAIN/WEP entry points of a Windows library.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/dos_names.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/module_table.h"

#ifndef CORVANE_DEFAULT_MODULE_DIR
#define CORVANE_DEFAULT_MODULE_DIR "modules"
#endif
#ifndef CORVANE_INSTALLED_MODULE_DIR
#define CORVANE_INSTALLED_MODULE_DIR "../lib/corvane"
#endif

namespace corvane::kernel {
namespace {

// A table entry stands for one mapped object, however often it was loaded. It owns a single dlopen
// reference, which Unload gives back; `usage` counts the LoadLibrary calls on top of that and
// starts at 1.
struct Module {
    void* dl = nullptr;         // dlopen handle
    const void* map = nullptr;  // the dynamic linker's map of the object
    std::string path;           // host file
    std::string name;           // module name: file stem in upper case ("VBROWSE")
    int usage = 0;
    bool initialised = false;  // LIBMAIN has run and succeeded
    bool pinned = false;       // mapped at start-up, never unloaded
};

// Maps instance handles to loaded modules. Code that uses the table holds `mutex` for the whole
// operation, including the module's own entry points.
class ModuleTable {
  public:
    // Recursive because LIBMAIN, WEP and the free observers run with it held and may call
    // LoadLibrary or FreeLibrary on the same thread, which would deadlock on a plain mutex.
    std::recursive_mutex mutex;
    std::map<HINSTANCE, Module> modules;
    HINSTANCE program = 0;

    // The pointer stays good while other modules come and go, since a std::map does not move its
    // nodes; it dies only when this handle is erased.
    Module* Find(HINSTANCE h) {
        auto it = modules.find(h);
        return it == modules.end() ? nullptr : &it->second;
    }

    // The dynamic linker keeps one map per loaded object, so comparing maps recognises an object
    // that was reached by another path or was already there at start-up.
    HINSTANCE FindByMap(const void* map) {
        for (auto& [h, m] : modules) {
            if (m.map == map) {
                return h;
            }
        }
        return 0;
    }

    // Instance handles roll through their range and are not reused at once.
    HINSTANCE NewHandle() {
        // One pass over the range is 0x0F00 (3840) tries. If each handle is taken the result is 0,
        // which lies outside the range and so can mean "none".
        for (int tries = 0; tries < kLast - kFirst + 1; ++tries) {
            HINSTANCE h = next_;
            next_ = next_ == kLast ? kFirst : static_cast<HINSTANCE>(next_ + 1);
            if (modules.find(h) == modules.end()) {
                return h;
            }
        }
        return 0;
    }

  private:
    static constexpr HINSTANCE kFirst = 0x0100;
    static constexpr HINSTANCE kLast = 0x0FFF;
    HINSTANCE next_ = kFirst;
};

ModuleTable& Table() {
    static auto* table = new ModuleTable;  // modules may outlive static destruction
    return *table;
}

const void* MapOfHandle(void* dl) {
    link_map* map = nullptr;
    if (dlinfo(dl, RTLD_DI_LINKMAP, &map) != 0) {
        return nullptr;
    }
    return map;
}

std::string ProgramPath() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) {
        return {};
    }
    // readlink writes no terminating NUL, so the length has to come from its result.
    return std::string(buf, static_cast<size_t>(n));
}

template <typename Fn>
Fn Symbol(void* dl, const char* name) {
    void* sym = dlsym(dl, name);
    Fn fn = nullptr;
    static_assert(sizeof fn == sizeof sym);
    // Copying the bytes avoids a direct cast from an object pointer to a function pointer; the
    // assertion above keeps the two sizes equal. A missing symbol comes out as a null function.
    std::memcpy(&fn, &sym, sizeof fn);
    return fn;
}

// The caller holds the table's mutex. LoadLibrary, GetModuleHandle and GetInstanceOfAddress call
// this before their own lookups, so the program is entered ahead of any other module and can be
// found by name or by map.
HINSTANCE ProgramInstanceLocked(ModuleTable& t) {
    if (t.program != 0) {
        return t.program;
    }
    Module m;
    m.dl = dlopen(nullptr, RTLD_NOW);
    m.map = MapOfHandle(m.dl);
    m.path = ProgramPath();
    m.name = ModuleNameOfFile(m.path);
    m.usage = 1;
    m.initialised = true;
    m.pinned = true;
    t.program = t.NewHandle();
    t.modules.emplace(t.program, std::move(m));
    return t.program;
}

// A start-up object (linked into the program, not loaded by LoadLibrary)
// gets an instance the first time someone asks for it.
HINSTANCE PinnedInstanceLocked(ModuleTable& t, const link_map* map) {
    Module m;
    m.path = map->l_name != nullptr ? map->l_name : "";
    // RTLD_NOLOAD yields a handle only if the object is already mapped, so this never brings in a
    // new one. The reference it takes is kept by the entry. `initialised` stays false: a later
    // LoadLibrary that finds this entry runs LIBMAIN then.
    m.dl = dlopen(m.path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (m.dl == nullptr) {
        return 0;
    }
    m.map = map;
    m.name = ModuleNameOfFile(m.path);
    m.usage = 1;
    m.pinned = true;
    HINSTANCE h = t.NewHandle();
    if (h == 0) {
        dlclose(m.dl);
        return 0;
    }
    t.modules.emplace(h, std::move(m));
    return h;
}

// Runs LIBMAIN once; a module without one needs no initialisation.
bool Initialise(HINSTANCE h, Module& m) {
    if (m.initialised) {
        return true;
    }
    static char emptyCommandLine[1] = {'\0'};
    if (auto libMain = Symbol<LIBMAINPROC>(m.dl, "LIBMAIN")) {
        if (libMain(h, h, 0, emptyCommandLine) == 0) {
            return false;
        }
    }
    // Set only after LIBMAIN succeeded, because Unload calls WEP only for modules marked so.
    m.initialised = true;
    return true;
}

std::vector<MODULEFREEPROC>& ModuleFreeObservers() {
    static std::vector<MODULEFREEPROC> observers;
    return observers;
}

// Takes a module out for good, in a fixed order: WEP, then the observers, then its resources, then
// the table entry, then the mapping. The entry must outlive the first three steps, so that they
// can still look up the handle. A module whose LIBMAIN failed skips WEP but goes through the rest.
void Unload(ModuleTable& t, HINSTANCE h) {
    Module* m = t.Find(h);
    if (m->initialised) {
        if (auto wep = Symbol<WEPPROC>(m->dl, "WEP")) {
            wep(WEP_FREE_DLL);
        }
    }
    for (MODULEFREEPROC observer : ModuleFreeObservers()) {
        observer(h);
    }
    ReleaseInstanceResources(h);
    m = t.Find(h);  // WEP may have loaded or freed other modules
    // Copied out first, since erasing the entry destroys the Module that holds it.
    void* dl = m->dl;
    t.modules.erase(h);
    if (dl != nullptr) {
        dlclose(dl);
    }
}

HINSTANCE LoadFile(ModuleTable& t, const std::string& path) {
    if (access(path.c_str(), F_OK) != 0) {
        return LOADERR_FILE_NOT_FOUND;
    }
    // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a later call.
    // RTLD_LOCAL keeps the module's exports, such as LIBMAIN, from satisfying references in
    // objects loaded later.
    void* dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (dl == nullptr) {
        std::fprintf(stderr, "LoadLibrary: %s\n", dlerror());
        return LOADERR_INVALID_MODULE;
    }
    const void* map = MapOfHandle(dl);
    HINSTANCE h = t.FindByMap(map);
    if (h != 0) {
        dlclose(dl);  // the table keeps one reference of its own
        Module& m = *t.Find(h);
        ++m.usage;
        // Does work only for an entry whose LIBMAIN has not yet succeeded, such as a start-up
        // object. On failure just the new usage is taken back; the entry stays, unlike that of a
        // fresh load below.
        if (!Initialise(h, m)) {
            --m.usage;
            return LOADERR_INIT_FAILED;
        }
        return h;
    }
    h = t.NewHandle();
    if (h == 0) {
        dlclose(dl);
        return LOADERR_OUT_OF_MEMORY;
    }
    Module m;
    m.dl = dl;
    m.map = map;
    m.path = path;
    m.name = ModuleNameOfFile(path);
    m.usage = 1;
    auto& entry = t.modules.emplace(h, std::move(m)).first->second;
    // The module is in the table while LIBMAIN runs, so that it can reach its
    // own resources and load other libraries.
    if (!Initialise(h, entry)) {
        Unload(t, h);
        return LOADERR_INIT_FAILED;
    }
    return h;
}

}  // namespace

const void* LinkMapOfInstance(HINSTANCE hinst) {
    ModuleTable& t = Table();
    std::lock_guard lock(t.mutex);
    const Module* m = t.Find(hinst);
    return m == nullptr ? nullptr : m->map;
}

const void* LinkMapOfAddress(const void* address) {
    Dl_info info;
    link_map* map = nullptr;
    // Asks the dynamic linker directly and does not touch the table, so no lock is needed; a
    // result of 0 means that no loaded object contains the address.
    if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) {
        return nullptr;
    }
    return map;
}

}  // namespace corvane::kernel

using namespace corvane::kernel;

namespace {

// The modules of an installed program: its folder's relative module folder
// (bin/../lib/corvane), when that exists. Read once: the program does not
// move.
const std::string& InstalledModuleDirectory() {
    static const std::string dir = [] {
        char exe[4096];
        ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n <= 0) {
            return std::string();
        }
        exe[n] = '\0';
        std::string folder(exe);
        // Keeps the trailing slash: "/opt/app/bin/prog" becomes "/opt/app/bin/", and the result is
        // "/opt/app/bin/../lib/corvane" with the default setting.
        folder.erase(folder.find_last_of('/') + 1);
        std::string dir = folder + CORVANE_INSTALLED_MODULE_DIR;
        return access(dir.c_str(), X_OK) == 0 ? dir : std::string();
    }();
    return dir;
}

}  // namespace

// A non-empty environment variable wins and is read on each call; next comes the installed folder,
// and last the built-in default.
std::string ModuleDirectory() {
    const char* env = std::getenv("CORVANE_MODULE_DIR");
    if (env != nullptr && *env != '\0') {
        return env;
    }
    const std::string& installed = InstalledModuleDirectory();
    return installed.empty() ? CORVANE_DEFAULT_MODULE_DIR : installed;
}

HINSTANCE LoadLibrary(LPCSTR lpszLibFileName) {
    std::string file = ModuleFileOfDosName(lpszLibFileName);
    if (file.empty()) {
        return LOADERR_FILE_NOT_FOUND;
    }
    ModuleTable& t = Table();
    std::lock_guard lock(t.mutex);
    ProgramInstanceLocked(t);
    return LoadFile(t, ModuleDirectory() + "/" + file);
}

void FreeLibrary(HINSTANCE hinst) {
    ModuleTable& t = Table();
    std::lock_guard lock(t.mutex);
    Module* m = t.Find(hinst);
    if (m == nullptr || m->usage <= 0) {
        return;
    }
    // A pinned module's usage never drops below 1: a start-up object loaded once more goes from 1
    // to 2, the first FreeLibrary brings it back to 1, and further calls change nothing.
    if (m->pinned) {
        if (m->usage > 1) {
            --m->usage;
        }
        return;
    }
    // The count is already 0 while WEP runs, so a nested FreeLibrary of the same handle stops at
    // the check above and does not unload twice.
    if (--m->usage == 0) {
        Unload(t, hinst);
    }
}

void AddModuleFreeObserver(MODULEFREEPROC observer) {
    ModuleTable& t = Table();
    std::lock_guard lock(t.mutex);
    ModuleFreeObservers().push_back(observer);
}

FARPROC GetProcAddress(HINSTANCE hinst, LPCSTR lpszProcName) {
    // Exports are linked by name; ordinals are kept only as documentation.
    if (lpszProcName == nullptr || IS_INTRESOURCE(lpszProcName)) {
        return nullptr;
    }
    ModuleTable& t = Table();
    std::lock_guard lock(t.mutex);
    const Module* m = t.Find(hinst);
    if (m == nullptr) {
        return nullptr;
    }
    return Symbol<FARPROC>(m->dl, lpszProcName);
}

HMODULE GetModuleHandle(LPCSTR lpszModuleName) {
    if (lpszModuleName == nullptr) {
        return GetProgramInstance();
    }
    std::string wanted = ModuleNameOfDosName(lpszModuleName);
    ModuleTable& t = Table();
    std::lock_guard lock(t.mutex);
    ProgramInstanceLocked(t);
    // Finding a module does not raise its usage. If two entries share a name, the one with the
    // lower handle is returned, as the map is ordered by handle.
    for (auto& [h, m] : t.modules) {
        if (m.name == wanted) {
            return h;
        }
    }
    return 0;
}

int GetModuleUsage(HINSTANCE hinst) {
    ModuleTable& t = Table();
    std::lock_guard lock(t.mutex);
    const Module* m = t.Find(hinst);
    return m == nullptr ? 0 : m->usage;
}

int GetModuleFileName(HINSTANCE hinst, LPSTR lpszFileName, int cbFileName) {
    if (lpszFileName == nullptr || cbFileName <= 0) {
        return 0;
    }
    ModuleTable& t = Table();
    std::lock_guard lock(t.mutex);
    const Module* m = t.Find(hinst);
    const std::string path = m == nullptr ? std::string() : m->path;
    // Leaves room for the NUL: a 20-character path and a buffer of 8 give 7 characters, and 7 is
    // returned. An unknown handle gives an empty string and 0.
    const size_t n = std::min(path.size(), static_cast<size_t>(cbFileName - 1));
    std::memcpy(lpszFileName, path.data(), n);
    lpszFileName[n] = '\0';
    return static_cast<int>(n);
}

HINSTANCE GetProgramInstance() {
    ModuleTable& t = Table();
    std::lock_guard lock(t.mutex);
    return ProgramInstanceLocked(t);
}

HINSTANCE GetInstanceOfAddress(const void* address) {
    const auto* map = static_cast<const link_map*>(LinkMapOfAddress(address));
    if (map == nullptr) {
        return 0;
    }
    ModuleTable& t = Table();
    std::lock_guard lock(t.mutex);
    HINSTANCE program = ProgramInstanceLocked(t);
    // The program and modules from LoadLibrary are found here; what remains is an object mapped in
    // some other way, which gets a pinned entry.
    if (HINSTANCE h = t.FindByMap(map)) {
        return h;
    }
    (void)program;
    return PinnedInstanceLocked(t, map);
}
