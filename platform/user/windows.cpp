// Creating and destroying windows, their relations, text and extra data.
#include <algorithm>
#include <cstring>

#include "platform/user/internal.h"

namespace user {
namespace {

// Reads w->parent through IsTopLevel, so that field must be set before the call.
void LinkIntoParent(Window* w, Window* parent) {
    auto& list = parent->children;
    if (!IsTopLevel(w)) {
        list.push_back(w->handle);  // a new child goes to the bottom: tab order follows creation
        return;
    }
    // A new top-level window goes to the top of its band.
    auto pos = list.begin();
    if (!(w->exStyle & WS_EX_TOPMOST)) {
        // With topmost windows T1 and T2 above A, a plain new window gives T1, T2, new, A, while a
        // topmost one goes in front of T1. Find is used unchecked here: every listed handle must
        // be registered, which is why destruction unlinks before it unregisters.
        while (pos != list.end() && (Find(*pos)->exStyle & WS_EX_TOPMOST)) {
            ++pos;
        }
    }
    list.insert(pos, w->handle);
}

void Unlink(Window* w) {
    Window* parent = Find(w->parent);
    if (!parent) {
        return;
    }
    auto& list = parent->children;
    list.erase(std::remove(list.begin(), list.end(), w->handle), list.end());
}

// CW_USEDEFAULT in x replaces y as well, and in cx replaces cy, whatever the caller put there.
// Top-level windows cascade: the first lands at (20,20), the eighth at (160,160) and the ninth at
// (20,20) again. On a screen 640 wide the default width is 480. Children get zeros.
void PlaceDefault(int& x, int& y, int& cx, int& cy, bool topLevel) {
    static int cascade = 0;
    const Window* desk = Desktop();
    int sw = desk->rect.right, sh = desk->rect.bottom;
    if (x == CW_USEDEFAULT) {
        x = topLevel ? 20 + (cascade % 8) * 20 : 0;
        y = topLevel ? 20 + (cascade % 8) * 20 : 0;
        if (topLevel) {
            ++cascade;
        }
    }
    if (cx == CW_USEDEFAULT) {
        cx = topLevel ? sw * 3 / 4 : 0;
        cy = topLevel ? sh * 3 / 4 : 0;
    }
}

void NotifyParent(Window* w, UINT event) {
    if (IsTopLevel(w) || (w->exStyle & WS_EX_NOPARENTNOTIFY)) {
        return;
    }
    SendMessage(w->parent, WM_PARENTNOTIFY, static_cast<WPARAM>(event),
                MAKELPARAM(w->handle, w->id));
}

// Sends WM_DESTROY from the top down, so a parent hears it while its children still exist. The
// window is looked up again afterwards because its procedure may have removed it.
void SendDestroy(HWND hwnd) {
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    Window* w = Find(hwnd);
    if (!w) {
        return;
    }
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) {
        Window* cw = Find(c);
        if (cw && !cw->destroying) {
            // Marks the child before its message goes out, so a DestroyWindow call on it from a
            // procedure returns FALSE and doesn't start a second teardown.
            cw->destroying = true;
            SendDestroy(c);
        }
    }
}

// Works from the bottom up, the reverse of SendDestroy: for A with child B, WM_DESTROY goes to A
// then B, and WM_NCDESTROY to B then A.
void FinalDestroy(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) {
        return;
    }
    // A copy, because each child's own FinalDestroy takes it out of w->children.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) {
        FinalDestroy(c);
    }
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    w = Find(hwnd);
    if (!w) {
        return;
    }
    // WM_NCDESTROY has been handled with the handle still valid, and only now are the records
    // dropped. Unregister must be last, as it may free `w`, which Unlink and the menu check still
    // read.
    ForgetWindow(hwnd);
    if (w->sysMenu) {
        DestroyMenu(w->sysMenu);
    }
    Unlink(w);
    Unregister(hwnd);
}

}  // namespace
}  // namespace user

using namespace user;

// Checks everything that can fail before it builds the window, then registers it and sends
// WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE in that order before showing it. Returns 0 for an
// unknown class, a child without a valid parent, a full handle table, a refusal by the procedure,
// or a window destroyed along the way.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parentOrOwner, HMENU menuOrId, HINSTANCE hInstance,
                    LPVOID param) {
    EnsureInitialized();
    auto cls = FindClass(className, hInstance);
    if (!cls || WindowCreationShouldFail()) {
        return 0;
    }
    bool child = (style & WS_CHILD) != 0;
    Window* parent = nullptr;
    HWND owner = 0;
    if (child) {
        parent = Find(parentOrOwner);
        if (!parent) {
            return 0;
        }
    } else {
        parent = Desktop();
        // An owner is always recorded as a top-level window, so naming a button as the owner
        // records the window it sits in. An unknown handle just leaves the window without an
        // owner.
        if (Window* o = Find(parentOrOwner)) {
            owner = TopLevelOf(o)->handle;
        }
    }
    HWND handle = NewHandle();
    if (!handle) {
        return 0;
    }
    PlaceDefault(x, y, width, height, !child);

    auto owned = std::make_unique<Window>();
    Window* w = owned.get();
    w->handle = handle;
    w->cls = cls;
    w->proc = cls->proc;
    w->instance = hInstance;
    bool visible = (style & WS_VISIBLE) != 0;
    // Visibility is held back until the creation messages are done; ShowWindow at the end brings
    // it in. The CREATESTRUCT still carries the style as the caller gave it.
    w->style = style & ~WS_VISIBLE;
    if (!child && !(style & WS_POPUP)) {
        w->style |= WS_CLIPSIBLINGS | WS_CAPTION;
    }
    w->exStyle = exStyle;
    // The same argument is a control id for a child and a menu for other windows, which get id 0.
    w->id = child ? menuOrId : 0;
    w->parent = parent->handle;
    w->owner = owner;
    w->rect = RECT{static_cast<INT16>(x), static_cast<INT16>(y), static_cast<INT16>(x + width),
                   static_cast<INT16>(y + height)};
    w->extra.assign(static_cast<size_t>(std::max(cls->wndExtra, 0)), 0);
    RecomputeClient(w);
    // Must come before the first message, so that the procedure can use its own handle. `w` stays
    // valid because only the ownership moves, not the object.
    Register(std::move(owned));
    LinkIntoParent(w, parent);

    CREATESTRUCT cs{param,
                    hInstance,
                    menuOrId,
                    parentOrOwner,
                    height,
                    width,
                    y,
                    x,
                    static_cast<LONG>(style),
                    windowName,
                    className,
                    exStyle};
    // A zero from WM_NCCREATE skips WM_CREATE. Either refusal goes through DestroyWindow, so the
    // procedure still gets its destroy messages and can release what it had set up.
    if (!SendMessage(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
        SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(handle);
        return 0;
    }
    // Any message may lead the procedure to destroy its window, so `w` is fetched anew after each
    // one before it is read again.
    if (!(w = Find(handle))) {
        return 0;
    }
    RECT c = w->client;
    SendMessage(
        handle, WM_SIZE, SIZE_RESTORED,
        MAKELPARAM(static_cast<WORD>(c.right - c.left), static_cast<WORD>(c.bottom - c.top)));
    if (!(w = Find(handle))) {
        return 0;
    }
    SendMessage(handle, WM_MOVE, 0,
                MAKELPARAM(static_cast<WORD>(w->rect.left + w->client.left),
                           static_cast<WORD>(w->rect.top + w->client.top)));
    if (!(w = Find(handle))) {
        return 0;
    }
    NotifyParent(w, WM_CREATE);
    if (visible && Find(handle)) {
        ShowWindow(handle, child ? SW_SHOWNA : SW_SHOW);
    }
    return Find(handle) ? handle : 0;
}

// Hides the window, destroys those it owns, tells the parent, sends WM_DESTROY through the tree
// and finally removes the records. The desktop can't be destroyed, and a second call while the
// first is under way returns FALSE.
BOOL DestroyWindow(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || w->destroying || hwnd == DesktopHandle()) {
        return FALSE;
    }
    w->destroying = true;
    if (w->style & WS_VISIBLE) {
        SetWindowPos(hwnd, 0, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                         (IsTopLevel(w) ? 0 : SWP_NOACTIVATE));
        // Hiding can run window procedures, so the window may be gone already, which counts as
        // success.
        if (!(w = Find(hwnd))) {
            return TRUE;
        }
    }
    // Owned windows go first, as they would be useless without their owner.
    if (IsTopLevel(w)) {
        // Iterates over a copy, as each owned window destroyed leaves the desktop's list, perhaps
        // along with windows it owns in turn.
        for (HWND h : std::vector<HWND>(Desktop()->children)) {
            Window* o = Find(h);
            if (o && o->owner == hwnd) {
                DestroyWindow(h);
            }
        }
    }
    if (!(w = Find(hwnd))) {
        return TRUE;
    }
    NotifyParent(w, WM_DESTROY);
    SendDestroy(hwnd);
    FinalDestroy(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return Find(hwnd) != nullptr;
}

// True at any depth below `parent`, but the climb stops at a top-level window: nothing counts as a
// child of the desktop here, and no window as its own child.
BOOL IsChild(HWND parent, HWND hwnd) {
    Window* w = Find(hwnd);
    while (w && !IsTopLevel(w) && w->parent) {
        if (w->parent == parent) {
            return TRUE;
        }
        w = Find(w->parent);
    }
    return FALSE;
}

HWND GetParent(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || !w->parent) {
        return 0;
    }
    // A top-level window reports its owner, or 0, and never the desktop that is its parent in the
    // table.
    if (IsTopLevel(w)) {
        return w->owner;
    }
    return w->parent;
}

// A newParent of 0 makes the window top-level. The rectangle isn't converted, so the same numbers
// then count from the new parent's client corner. The result follows GetParent, so a former
// top-level window yields its owner.
HWND SetParent(HWND hwnd, HWND newParent) {
    Window* w = Find(hwnd);
    Window* p = newParent ? Find(newParent) : Desktop();
    if (!w || !p || hwnd == DesktopHandle()) {
        return 0;
    }
    HWND old = GetParent(hwnd);
    bool visible = (w->style & WS_VISIBLE) != 0;
    if (visible) {
        ShowWindow(hwnd, SW_HIDE);
    }
    // Unlink needs the old w->parent and LinkIntoParent the new one, so the assignment has to
    // stand between them.
    Unlink(w);
    w->parent = p->handle;
    LinkIntoParent(w, p);
    if (visible) {
        ShowWindow(hwnd, SW_SHOWNA);
    }
    return old;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    Window* w = Find(hwnd);
    if (!w) {
        return 0;
    }
    if (relation == GW_CHILD) {
        return w->children.empty() ? 0 : w->children.front();
    }
    if (relation == GW_OWNER) {
        return w->owner;
    }
    // The remaining relations are read from the parent's z-ordered list. With A, B, C, next of B
    // is C and previous is A, while next of C and previous of A are 0. The desktop has no parent
    // and so no siblings.
    Window* p = Find(w->parent);
    if (!p) {
        return 0;
    }
    auto& list = p->children;
    auto it = std::find(list.begin(), list.end(), hwnd);
    switch (relation) {
        case GW_HWNDFIRST:
            return list.front();
        case GW_HWNDLAST:
            return list.back();
        case GW_HWNDNEXT:
            return (it == list.end() || it + 1 == list.end()) ? 0 : *(it + 1);
        case GW_HWNDPREV:
            return (it == list.begin() || it == list.end()) ? 0 : *(it - 1);
        default:
            return 0;
    }
}

HWND GetTopWindow(HWND hwnd) {
    return GetWindow(hwnd ? hwnd : DesktopHandle(), GW_CHILD);
}
HWND GetNextWindow(HWND hwnd, UINT relation) {
    return GetWindow(hwnd, relation);
}
HWND GetDesktopWindow() {
    return DesktopHandle();
}

// Searches only top-level windows, topmost first. A null argument matches anything; the title must
// match exactly, including case.
HWND FindWindow(LPCSTR className, LPCSTR windowName) {
    for (HWND h : Desktop()->children) {
        Window* w = Find(h);
        if (className && !SameName(w->cls->name, className)) {
            continue;
        }
        if (windowName && w->text != windowName) {
            continue;
        }
        return h;
    }
    return 0;
}

namespace {

// Visits each window before its descendants, and a FALSE from the callback ends the walk at every
// level. The copy and the Find check let the callback destroy windows: one that is gone is
// skipped, and its subtree counts as finished.
BOOL EnumTree(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    Window* p = Find(parent);
    if (!p) {
        return TRUE;
    }
    for (HWND h : std::vector<HWND>(p->children)) {
        if (!Find(h)) {
            continue;
        }
        if (!proc(h, lParam)) {
            return FALSE;
        }
        if (!EnumTree(h, proc, lParam)) {
            return FALSE;
        }
    }
    return TRUE;
}

}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) {
        return FALSE;
    }
    // The result is dropped on purpose of the interface: a callback that stops early still gives
    // TRUE, and only a missing callback gives FALSE.
    EnumTree(parent, proc, lParam);
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) {
        return FALSE;
    }
    for (HWND h : std::vector<HWND>(Desktop()->children)) {
        if (Find(h) && !proc(h, lParam)) {
            break;
        }
    }
    return TRUE;
}

int GetWindowText(HWND hwnd, LPSTR buffer, int maxCount) {
    if (!buffer || maxCount <= 0 || !IsWindow(hwnd)) {
        return 0;
    }
    // Leaves the caller an empty string if the procedure writes nothing.
    buffer[0] = 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                        reinterpret_cast<LPARAM>(buffer)));
}

void SetWindowText(HWND hwnd, LPCSTR text) {
    SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int GetWindowTextLength(HWND hwnd) {
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

namespace {

// The whole value must lie inside the extra bytes. With 4 of them a WORD fits at 0, 1 or 2, but a
// LONG only at 0. The sign is tested before the cast, which would turn a negative index into a
// huge one.
bool ExtraFits(const Window* w, int index, size_t bytes) {
    return index >= 0 && static_cast<size_t>(index) + bytes <= w->extra.size();
}

}  // namespace

WORD GetWindowWord(HWND hwnd, int index) {
    Window* w = Find(hwnd);
    if (!w) {
        return 0;
    }
    switch (index) {
        case GWW_HINSTANCE:
            return w->instance;
        case GWW_HWNDPARENT:
            return GetParent(hwnd);
        case GWW_ID:
            return w->id;
        default:
            break;
    }
    if (!ExtraFits(w, index, 2)) {
        return 0;
    }
    WORD v;
    // Copied bytewise, since an index may be odd and the address unaligned for a WORD.
    std::memcpy(&v, &w->extra[index], 2);
    return v;
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
    Window* w = Find(hwnd);
    if (!w) {
        return 0;
    }
    WORD old = GetWindowWord(hwnd, index);
    switch (index) {
        case GWW_HINSTANCE:
            w->instance = value;
            return old;
        case GWW_ID:
            w->id = value;
            return old;
        case GWW_HWNDPARENT:
            // Only a top-level window's owner changes here; for a child the call just reports the
            // parent, and SetParent is the way to move it.
            if (IsTopLevel(w)) {
                w->owner = value;
            }
            return old;
        default:
            break;
    }
    if (!ExtraFits(w, index, 2)) {
        return 0;
    }
    std::memcpy(&w->extra[index], &value, 2);
    return old;
}

LONG GetWindowLong(HWND hwnd, int index) {
    Window* w = Find(hwnd);
    if (!w) {
        return 0;
    }
    switch (index) {
        case GWL_WNDPROC:
            // Procedures travel as tokens because a pointer need not fit in a LONG; SetWindowLong
            // turns the token back.
            return ProcToken(w->proc);
        case GWL_STYLE:
            return static_cast<LONG>(w->style);
        case GWL_EXSTYLE:
            return static_cast<LONG>(w->exStyle);
        default:
            break;
    }
    // For a dialog window this index means the dialog procedure, so it is tested before the extra
    // bytes.
    if (w->dialog && index == DWL_DLGPROC) {
        return DlgProcToken(w->dialog->proc);
    }
    if (!ExtraFits(w, index, 4)) {
        return 0;
    }
    LONG v;
    std::memcpy(&v, &w->extra[index], 4);
    return v;
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    Window* w = Find(hwnd);
    if (!w) {
        return 0;
    }
    LONG old = GetWindowLong(hwnd, index);
    switch (index) {
        case GWL_WNDPROC:
            // A token that names no procedure leaves the current one in place, yet the old token
            // is still returned.
            if (WNDPROC p = ProcFromToken(value)) {
                w->proc = p;
            }
            return old;
        case GWL_STYLE:
            w->style = static_cast<DWORD>(value);
            // Either style word can change the frame, so the client rectangle is worked out again
            // at once.
            RecomputeClient(w);
            return old;
        case GWL_EXSTYLE:
            w->exStyle = static_cast<DWORD>(value);
            RecomputeClient(w);
            return old;
        default:
            break;
    }
    if (w->dialog && index == DWL_DLGPROC) {
        if (DLGPROC p = DlgProcFromToken(value)) {
            w->dialog->proc = p;
        }
        return old;
    }
    if (!ExtraFits(w, index, 4)) {
        return 0;
    }
    std::memcpy(&w->extra[index], &value, 4);
    return old;
}

// Reaches only the extra bytes, and needs room for a full pointer: 8 bytes in a 64-bit build.
std::intptr_t GetWindowLongPtr(HWND hwnd, int offset) {
    Window* w = Find(hwnd);
    if (!w || !ExtraFits(w, offset, sizeof(std::intptr_t))) {
        return 0;
    }
    std::intptr_t v;
    std::memcpy(&v, &w->extra[offset], sizeof v);
    return v;
}

std::intptr_t SetWindowLongPtr(HWND hwnd, int offset, std::intptr_t value) {
    Window* w = Find(hwnd);
    if (!w || !ExtraFits(w, offset, sizeof(std::intptr_t))) {
        return 0;
    }
    std::intptr_t old = GetWindowLongPtr(hwnd, offset);
    std::memcpy(&w->extra[offset], &value, sizeof value);
    return old;
}

WNDPROC GetWindowProc(HWND hwnd) {
    Window* w = Find(hwnd);
    return w ? w->proc : nullptr;
}

// Changes this window alone, not its class. The caller keeps the returned procedure to pass
// messages on to it.
WNDPROC SubclassWindow(HWND hwnd, WNDPROC proc) {
    Window* w = Find(hwnd);
    if (!w || !proc) {
        return nullptr;
    }
    WNDPROC old = w->proc;
    w->proc = proc;
    return old;
}

BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data) {
    Window* w = Find(hwnd);
    if (!w || !name) {
        return FALSE;
    }
    // Setting a name again replaces its handle. The map holds handles only, so removing an entry
    // or the window doesn't free what they refer to.
    w->props[name] = data;
    return TRUE;
}

HANDLE GetProp(HWND hwnd, LPCSTR name) {
    Window* w = Find(hwnd);
    if (!w || !name) {
        return 0;
    }
    auto it = w->props.find(name);
    return it == w->props.end() ? 0 : it->second;
}

HANDLE RemoveProp(HWND hwnd, LPCSTR name) {
    Window* w = Find(hwnd);
    if (!w || !name) {
        return 0;
    }
    auto it = w->props.find(name);
    if (it == w->props.end()) {
        return 0;
    }
    HANDLE h = it->second;
    w->props.erase(it);
    return h;
}
