// Window classes: registration, lookup and class data.
#include <strings.h>

#include <cstring>

#include "platform/user/internal.h"

namespace user {
namespace {

// Keeps the window classes in one table and serves the calls that register, look up, remove, read
// and change them. Lookups by name turn the name into text with NameOf and compare it with
// SameName, which ignores case. A window refers to its class record through cls, so class data
// changed through one window shows in the others of that class. The table is built on first use
// and never freed, so code that runs while static objects are being destroyed can still reach it.
std::vector<std::shared_ptr<WindowClass>>& Classes() {
    static auto* classes = new std::vector<std::shared_ptr<WindowClass>>();
    return *classes;
}

// Atoms count up from 0xC000: the first class gets 0xC000, the second 0xC001. Unregistering a
// class gives none back.
ATOM NextAtom() {
    static ATOM next = 0xC000;
    return next++;
}

// An integer name becomes "#" and its decimal value, so MAKEINTRESOURCE(5) and the string "#5"
// name the same class.
std::string NameOf(LPCSTR name) {
    if (IS_INTRESOURCE(name)) {
        return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
    }
    return name;
}

}  // namespace

bool SameName(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// A class of the program (or module) itself wins over a global class of the same name.
std::shared_ptr<WindowClass> FindClass(LPCSTR name, HINSTANCE instance) {
    if (!name) {
        return nullptr;
    }
    std::string wanted = NameOf(name);
    std::shared_ptr<WindowClass> global;
    for (auto& c : Classes()) {
        if (!SameName(c->name, wanted.c_str())) {
            continue;
        }
        if (!c->global && c->instance == instance) {
            return c;
        }
        // Only remembered for now: a private class of this instance may still come later in the
        // table and must win.
        if (c->global && !global) {
            global = c;
        }
    }
    if (global) {
        return global;
    }
    // A private class of another module still serves: modules share one task here.
    for (auto& c : Classes()) {
        // Reached only when no global class matched, so a match here is a private class registered
        // under another instance.
        if (SameName(c->name, wanted.c_str())) {
            return c;
        }
    }
    return nullptr;
}

std::string ClassNameOf(const Window* w) {
    return w->cls ? w->cls->name : std::string();
}

// Erases the classes registered by the module and also those whose window procedure lies in it,
// whoever registered them. A zero module skips the first test, which would otherwise match classes
// registered with a zero instance.
void DropClassesOf(HINSTANCE module, const std::function<bool(WNDPROC)>& procInModule) {
    std::erase_if(Classes(), [&](const std::shared_ptr<WindowClass>& c) {
        return (module && c->instance == module) || procInModule(c->proc);
    });
}

}  // namespace user

using namespace user;

ATOM RegisterClass(const WNDCLASS* wc) {
    WatchModules();
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbWndExtra < 0 || wc->cbClsExtra < 0) {
        return 0;
    }
    std::string name = NameOf(wc->lpszClassName);
    bool global = (wc->style & CS_GLOBALCLASS) != 0;
    for (auto& c : Classes()) {
        // A name is taken if the same instance has it or a global class does. A private class of
        // another instance does not block it, so two modules can each have their own "Frame".
        if (SameName(c->name, name.c_str()) && (c->instance == wc->hInstance || c->global)) {
            return 0;
        }
    }
    auto c = std::make_shared<WindowClass>();
    c->name = name;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->wndExtra = wc->cbWndExtra;
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    c->global = global;
    c->atom = NextAtom();
    c->extra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
    Classes().push_back(c);
    return c->atom;
}

// A freed module's classes go with it, as its window procedures do.
void user::DropClassesOfModule(HINSTANCE instance) {
    auto& classes = Classes();
    std::erase_if(classes, [instance](const auto& c) { return c->instance == instance; });
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE hInstance) {
    std::string name = NameOf(className);
    auto& classes = Classes();
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        // The instance must match exactly, for a global class too; the fallbacks of FindClass do
        // not apply here.
        if (SameName((*it)->name, name.c_str()) && (*it)->instance == hInstance) {
            for (HWND h : AllWindows()) {
                // Compares records, not names, so windows of a same-named class of another
                // instance do not block the removal.
                if (Find(h)->cls == *it) {
                    return FALSE;  // still in use
                }
            }
            classes.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL GetClassInfo(HINSTANCE hInstance, LPCSTR className, WNDCLASS* wc) {
    EnsureInitialized();
    auto c = FindClass(className, hInstance);
    if (!c || !wc) {
        return FALSE;
    }
    wc->style = c->style;
    wc->lpfnWndProc = c->proc;
    wc->cbClsExtra = static_cast<int>(c->extra.size());
    wc->cbWndExtra = c->wndExtra;
    wc->hInstance = c->instance;
    wc->hIcon = c->icon;
    wc->hCursor = c->cursor;
    wc->hbrBackground = c->background;
    wc->lpszMenuName = nullptr;
    // The caller's own pointer comes back, not the registered spelling, so it is valid only as
    // long as the caller's string.
    wc->lpszClassName = className;
    return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int maxCount) {
    Window* w = Find(hwnd);
    if (!w || !buffer || maxCount <= 0) {
        return 0;
    }
    // One byte is kept for the terminator: "BUTTON" with maxCount 4 gives "BUT" and returns 3.
    int n = static_cast<int>(std::min<size_t>(w->cls->name.size(), maxCount - 1));
    std::memcpy(buffer, w->cls->name.data(), n);
    buffer[n] = 0;
    return n;
}

namespace {

// Bounds test for class extra bytes. With 4 bytes, a word at index 2 fits (2 + 2 = 4) and one at
// index 3 does not. The sign is tested first because a negative index would turn into a huge
// size_t.
bool ClassExtraFits(const WindowClass& c, int index, size_t bytes) {
    return index >= 0 && static_cast<size_t>(index) + bytes <= c.extra.size();
}

}  // namespace

WORD GetClassWord(HWND hwnd, int index) {
    Window* w = Find(hwnd);
    if (!w) {
        return 0;
    }
    WindowClass& c = *w->cls;
    switch (index) {
        case GCW_HBRBACKGROUND:
            return c.background;
        case GCW_HCURSOR:
            return c.cursor;
        case GCW_HICON:
            return c.icon;
        case GCW_HMODULE:
            return c.instance;
        case GCW_CBWNDEXTRA:
            return static_cast<WORD>(c.wndExtra);
        case GCW_CBCLSEXTRA:
            return static_cast<WORD>(c.extra.size());
        case GCW_STYLE:
            return c.style;
        default:
            break;
    }
    if (!ClassExtraFits(c, index, 2)) {
        return 0;
    }
    WORD v;
    // Copied bytewise because index is a byte offset and may be odd.
    std::memcpy(&v, &c.extra[index], 2);
    return v;
}

WORD SetClassWord(HWND hwnd, int index, WORD value) {
    Window* w = Find(hwnd);
    if (!w) {
        return 0;
    }
    WindowClass& c = *w->cls;
    // Read before the switch overwrites the field, since callers get the previous value back.
    WORD old = GetClassWord(hwnd, index);
    switch (index) {
        case GCW_HBRBACKGROUND:
            c.background = value;
            return old;
        case GCW_HCURSOR:
            c.cursor = value;
            return old;
        case GCW_HICON:
            c.icon = value;
            return old;
        case GCW_STYLE:
            c.style = value;
            return old;
        // The module and the two sizes have no case above, so they cannot be changed here; their
        // negative indexes fail the bounds test and give 0.
        default:
            break;
    }
    if (!ClassExtraFits(c, index, 2)) {
        return 0;
    }
    std::memcpy(&c.extra[index], &value, 2);
    return old;
}

LONG GetClassLong(HWND hwnd, int index) {
    Window* w = Find(hwnd);
    if (!w) {
        return 0;
    }
    if (index == GCL_WNDPROC) {
        // A window procedure travels as a LONG token, which SetClassLong turns back with
        // ProcFromToken.
        return ProcToken(w->cls->proc);
    }
    if (!ClassExtraFits(*w->cls, index, 4)) {
        return 0;
    }
    LONG v;
    std::memcpy(&v, &w->cls->extra[index], 4);
    return v;
}

LONG SetClassLong(HWND hwnd, int index, LONG value) {
    Window* w = Find(hwnd);
    if (!w) {
        return 0;
    }
    LONG old = GetClassLong(hwnd, index);
    if (index == GCL_WNDPROC) {
        WNDPROC p = ProcFromToken(value);
        // A token that yields no procedure leaves the class as it was.
        if (p) {
            w->cls->proc = p;
        }
        return old;
    }
    if (!ClassExtraFits(*w->cls, index, 4)) {
        return 0;
    }
    std::memcpy(&w->cls->extra[index], &value, 4);
    return old;
}
