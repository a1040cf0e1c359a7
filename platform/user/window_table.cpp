// The handle table of windows and the desktop window.
#include "platform/user/window_table.h"

#include <array>

#include "platform/display/display.h"
#include "platform/gdi/surface_dc.h"
#include "platform/kernel/kernel.h"
#include "platform/user/controls/standard_controls.h"
#include "platform/user/internal.h"

namespace user {
namespace {

// Even handles from here up to kLastHandle are given out, so 0 is free to mean "no window" and
// slot 0 stays empty.
constexpr HWND kFirstHandle = 0x0100;
constexpr HWND kLastHandle = 0xFFF0;  // HWND_TOPMOST and friends lie above

// Slots are indexed by the handle itself, one for every 16-bit value, so a lookup needs no search
// and no range check.
struct Table {
    std::array<std::unique_ptr<Window>, 65536> slots;
    std::vector<std::unique_ptr<Window>> zombies;  // destroyed, procedure still running
    HWND next = kFirstHandle;
    HWND desktop = 0;
};

Table& TheTable() {
    static Table* table = new Table();  // lives until exit: windows may be used at exit
    return *table;
}

// A new colour scheme: every top-level window hears of it (programs pass it
// on to their controls), then everything is drawn again.
void TellColorChange() {
    // Walks a copy, since a procedure that creates, destroys or reorders top-level windows changes
    // the desktop's own list during the loop.
    for (HWND h : std::vector<HWND>(Desktop()->children)) {
        SendMessage(h, WM_SYSCOLORCHANGE, 0, 0);
    }
    InvalidateRect(0, nullptr, TRUE);
}

}  // namespace

Window* Find(HWND hwnd) {
    return TheTable().slots[hwnd].get();
}

// Steps by two from where the last call stopped: after 0xFFF0 comes 0x0100 again. The range holds
// 32,633 handles and the loop allows 65,264 tries, so 0 comes back only when every slot is full.
// The handle isn't reserved until Register fills its slot.
HWND NewHandle() {
    Table& t = TheTable();
    for (int tries = 0; tries < kLastHandle - kFirstHandle; ++tries) {
        HWND h = t.next;
        t.next = (t.next >= kLastHandle) ? kFirstHandle : static_cast<HWND>(t.next + 2);
        if (!t.slots[h]) {
            return h;
        }
    }
    return 0;
}

void Register(std::unique_ptr<Window> window) {
    HWND h = window->handle;
    TheTable().slots[h] = std::move(window);
}

void Unregister(HWND hwnd) {
    Table& t = TheTable();
    // The slot is emptied first, so Find stops seeing the window at once even if the object lives
    // on as a zombie. Otherwise it is freed when `w` goes out of scope.
    std::unique_ptr<Window> w = std::move(t.slots[hwnd]);
    if (w && w->dispatchDepth > 0) {
        t.zombies.push_back(std::move(w));
    }
}

void ReleaseAfterDispatch(Window* window) {
    // Compares pointers, not just handles, because a zombie's handle may already belong to a newer
    // window.
    if (window->dispatchDepth > 0 || Find(window->handle) == window) {
        return;
    }
    auto& zombies = TheTable().zombies;
    for (auto it = zombies.begin(); it != zombies.end(); ++it) {
        if (it->get() == window) {
            zombies.erase(it);
            return;
        }
    }
}

std::vector<HWND> AllWindows() {
    std::vector<HWND> out;
    Table& t = TheTable();
    for (size_t i = 0; i < t.slots.size(); ++i) {
        if (t.slots[i]) {
            out.push_back(static_cast<HWND>(i));
        }
    }
    return out;
}

HWND DesktopHandle() {
    EnsureInitialized();
    return TheTable().desktop;
}

Window* Desktop() {
    return Find(DesktopHandle());
}

void EnsureInitialized() {
    static bool done = false;
    if (done) {
        return;
    }
    // Set before the work, so that a step below which comes back here returns instead of starting
    // again.
    done = true;
    WatchModules();
    SetSysColorChangeHandler(TellColorChange);
    RegisterInternalClasses();
    RegisterStandardControls();
    AddModuleFreeObserver(DropClassesOfModule);
    Surface& screen = ScreenSurface();
    auto w = std::make_unique<Window>();
    w->handle = NewHandle();
    // The class is used unchecked on the next line, so the registrations above must come first.
    w->cls = FindClass(kDesktopClass, 0);
    w->proc = w->cls->proc;
    w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    w->rect = RECT{0, 0, static_cast<INT16>(screen.width), static_cast<INT16>(screen.height)};
    w->client = w->rect;
    TheTable().desktop = w->handle;
    Window* desk = w.get();
    Register(std::move(w));
    desk->update.push_back(desk->client);
    NotePaintDue();
    desk->erasePending = true;
}

bool IsTopLevel(const Window* w) {
    return w->parent == TheTable().desktop;
}

// Gives the desktop for the desktop itself, and null if an ancestor is no longer registered.
Window* TopLevelOf(Window* w) {
    while (w && w->parent && !IsTopLevel(w)) {
        w = Find(w->parent);
    }
    return w;
}

// Adds up offsets until the desktop, whose parent 0 finds nothing. A child at (10,10) without a
// frame, in a top-level window at (20,20) whose client starts at (4,24), has its origin at
// (34,54).
POINT ClientOriginOnScreen(const Window* w) {
    int x = w->rect.left + w->client.left;
    int y = w->rect.top + w->client.top;
    for (const Window* p = Find(w->parent); p; p = Find(p->parent)) {
        x += p->rect.left + p->client.left;
        y += p->rect.top + p->client.top;
    }
    return POINT{static_cast<INT16>(x), static_cast<INT16>(y)};
}

RECT ScreenClientRect(const Window* w) {
    POINT o = ClientOriginOnScreen(w);
    return RECT{o.x, o.y, static_cast<INT16>(o.x + w->client.right - w->client.left),
                static_cast<INT16>(o.y + w->client.bottom - w->client.top)};
}

RECT ScreenWindowRect(const Window* w) {
    POINT o = ClientOriginOnScreen(w);
    // Steps back from the client origin to the window's own corner.
    int left = o.x - w->client.left;
    int top = o.y - w->client.top;
    return RECT{static_cast<INT16>(left), static_cast<INT16>(top),
                static_cast<INT16>(left + w->rect.right - w->rect.left),
                static_cast<INT16>(top + w->rect.bottom - w->rect.top)};
}

bool IsReallyVisible(const Window* w) {
    for (; w; w = Find(w->parent)) {
        if (!(w->style & WS_VISIBLE)) {
            return false;
        }
    }
    return true;
}

}  // namespace user
