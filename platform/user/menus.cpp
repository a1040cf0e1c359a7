// Menus: enough for the system menu of a window (its Close command can be
// greyed) and simple menus a program builds.
#include <map>
#include <string>
#include <vector>

#include "platform/user/internal.h"

namespace user {
namespace {

// Keeps menus as lists of items in one table keyed by handle and serves the menu calls from it.
// FindItem turns a handle plus an id or position into the item that the state calls read or
// change. A window's system menu is an ordinary entry, built when GetSystemMenu first needs it and
// remembered in the window's sysMenu field.
struct Menus {
    std::map<HMENU, std::vector<MenuItem>> menus;
    HMENU next = 0x2000;
};

Menus& M() {
    static auto* m = new Menus();
    return *m;
}

HMENU NewMenu() {
    Menus& m = M();
    HMENU h = m.next;
    // Handles run from 0x2000 to 0xFF00 and then start over, so 0 stays free to mean no menu.
    m.next = static_cast<HMENU>(m.next >= 0xFF00 ? 0x2000 : m.next + 1);
    m.menus[h] = {};
    return h;
}

// The pointer leads into the menu's vector, so use it before anything is appended to that menu or
// the menu is destroyed.
MenuItem* FindItem(HMENU menu, UINT idItem, UINT flags) {
    auto it = M().menus.find(menu);
    if (it == M().menus.end()) {
        return nullptr;
    }
    auto& items = it->second;
    if (flags & MF_BYPOSITION) {
        return idItem < items.size() ? &items[idItem] : nullptr;
    }
    for (auto& i : items) {
        // Separators are passed over, since their id could match a real command; by position they
        // do count.
        if (!(i.flags & MF_SEPARATOR) && i.id == idItem) {
            return &i;
        }
    }
    return nullptr;
}

HMENU BuildSystemMenu(const Window* w) {
    HMENU h = NewMenu();
    // Dialogs and windows without a sizing frame get the short menu, where Close is at position 2;
    // in the full one it is at 6.
    bool dialog = w->dialog != nullptr || !(w->style & WS_THICKFRAME);
    auto& items = M().menus[h];
    if (!dialog) {
        items.push_back({SC_RESTORE, MF_GRAYED, "&Restore"});
        items.push_back({SC_MOVE, 0, "&Move"});
        items.push_back({SC_SIZE, 0, "&Size"});
        items.push_back({SC_MINIMIZE, 0, "Mi&nimize"});
        items.push_back({SC_MAXIMIZE, 0, "Ma&ximize"});
    } else {
        items.push_back({SC_MOVE, 0, "&Move"});
    }
    items.push_back({0, MF_SEPARATOR, ""});
    items.push_back({SC_CLOSE, 0, "&Close\tAlt+F4"});
    if (!dialog) {
        items.push_back({0, MF_SEPARATOR, ""});
        items.push_back({SC_TASKLIST, 0, "S&witch To...\tCtrl+Esc"});
    }
    return h;
}

}  // namespace

std::vector<MenuItem> MenuItemsOf(HMENU menu) {
    auto it = M().menus.find(menu);
    return it == M().menus.end() ? std::vector<MenuItem>() : it->second;
}

UINT SystemMenuState(Window* w, UINT command) {
    if (!w->sysMenu) {
        // No menu is built just to answer: until one exists, only Close in a CS_NOCLOSE class
        // counts as greyed.
        return (w->cls->style & CS_NOCLOSE) && command == SC_CLOSE ? MF_GRAYED : 0;
    }
    MenuItem* i = FindItem(w->sysMenu, command, MF_BYCOMMAND);
    return i ? i->flags : 0;
}

}  // namespace user

using namespace user;

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    Window* w = Find(hwnd);
    if (!w || !(w->style & WS_SYSMENU)) {
        return 0;
    }
    if (revert) {
        if (w->sysMenu) {
            DestroyMenu(w->sysMenu);
        }
        w->sysMenu = 0;
        return 0;
    }
    if (!w->sysMenu) {
        w->sysMenu = BuildSystemMenu(w);
    }
    return w->sysMenu;
}

BOOL EnableMenuItem(HMENU menu, UINT idItem, UINT flags) {
    MenuItem* i = FindItem(menu, idItem, flags);
    if (!i) {
        return -1;
    }
    BOOL old = static_cast<BOOL>(i->flags & (MF_GRAYED | MF_DISABLED));
    // Only the two enabling bits change: a checked item greyed with MF_GRAYED keeps MF_CHECKED,
    // and the call returns 0 because it was enabled before.
    i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

UINT GetMenuState(HMENU menu, UINT idItem, UINT flags) {
    MenuItem* i = FindItem(menu, idItem, flags);
    return i ? i->flags : static_cast<UINT>(-1);
}

BOOL CheckMenuItem(HMENU menu, UINT idItem, UINT flags) {
    MenuItem* i = FindItem(menu, idItem, flags);
    if (!i) {
        return -1;
    }
    BOOL old = static_cast<BOOL>(i->flags & MF_CHECKED);
    i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

HMENU CreateMenu() {
    return NewMenu();
}
HMENU CreatePopupMenu() {
    return NewMenu();
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT idNewItem, LPCSTR text) {
    auto it = M().menus.find(menu);
    if (it == M().menus.end()) {
        return FALSE;
    }
    // A null text is stored as an empty string, because std::string cannot be built from null.
    it->second.push_back({idNewItem, flags, (text && !(flags & MF_SEPARATOR)) ? text : ""});
    return TRUE;
}

BOOL DestroyMenu(HMENU menu) {
    return M().menus.erase(menu) ? TRUE : FALSE;
}

int GetMenuItemCount(HMENU menu) {
    auto it = M().menus.find(menu);
    return it == M().menus.end() ? -1 : static_cast<int>(it->second.size());
}

HMENU GetMenu(HWND hwnd) {
    return 0;
}  // no menu bars in this system
