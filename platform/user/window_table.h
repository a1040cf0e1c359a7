// The window system's own records: classes, windows and the handle table.
// Internal to platform/user.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/user/user.h"

namespace user {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int wndExtra = 0;
    HINSTANCE instance = 0;
    HICON icon = 0;
    HCURSOR cursor = 0;
    HBRUSH background = 0;
    bool global = false;
    ATOM atom = 0;
    std::vector<BYTE> extra;
};

struct ScrollInfo {
    int min = 0;
    int max = 100;
    int pos = 0;
    UINT disabled = 0;  // ESB_ flags
};

// What the dialog manager keeps for a dialog window.
struct DialogInfo {
    DLGPROC proc = nullptr;
    HFONT font = 0;
    bool ownsFont = false;
    bool ended = false;
    int result = 0;
    WORD defId = 0;
    bool hasDefId = false;
    HWND focusSave = 0;
    int baseX = 8;  // dialog base units of the dialog font
    int baseY = 16;
};

// Tells the paint search that some window may need painting (its frame or
// its update region grew); the search skips its walk of the windows while
// no window needs any.
void NotePaintDue();

// A window's "frame must be drawn again" mark: setting it notes a paint due.
class FrameMark {
  public:
    FrameMark& operator=(bool dirty) {
        dirty_ = dirty;
        if (dirty) {
            NotePaintDue();
        }
        return *this;
    }
    operator bool() const { return dirty_; }

  private:
    bool dirty_ = false;
};

struct Window {
    HWND handle = 0;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    HINSTANCE instance = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    WORD id = 0;
    HWND parent = 0;  // 0 only for the desktop; top-level windows have the desktop
    HWND owner = 0;
    RECT rect{};                 // window rectangle in the parent's client coordinates
    RECT client{};               // client rectangle relative to the window's top-left corner
    std::vector<HWND> children;  // z-order, topmost first
    std::vector<BYTE> extra;
    std::map<std::string, HANDLE> props;

    // Painting state. The update region is a list of client rectangles;
    // whatever makes it grow calls NotePaintDue.
    std::vector<RECT> update;
    bool erasePending = false;
    FrameMark ncDirty;
    bool noRedraw = false;  // WM_SETREDRAW FALSE

    HMENU sysMenu = 0;
    ScrollInfo hscroll;
    ScrollInfo vscroll;
    std::unique_ptr<DialogInfo> dialog;

    bool destroying = false;
    int dispatchDepth = 0;  // window procedures of this window now running
};

// Handles come from a counter that wraps, so a handle is not reused until
// some 32,000 later windows were made.
Window* Find(HWND hwnd);
HWND NewHandle();
void Register(std::unique_ptr<Window> window);
// Removes the window from the table; it is freed now or, if one of its
// procedures is running, when the last of them returns.
void Unregister(HWND hwnd);
void ReleaseAfterDispatch(Window* window);

Window* Desktop();
HWND DesktopHandle();
// Every registered window handle, in no particular order.
std::vector<HWND> AllWindows();

// Lazily registers the standard and internal classes.
void EnsureInitialized();
// A test's countdown of window creations says this one fails (window_seams.cpp).
bool WindowCreationShouldFail();

std::shared_ptr<WindowClass> FindClass(LPCSTR name, HINSTANCE instance);
void DropClassesOfModule(HINSTANCE instance);
bool SameName(const std::string& a, const char* b);

// Geometry helpers shared by the window system.
RECT ScreenWindowRect(const Window* w);
RECT ScreenClientRect(const Window* w);
POINT ClientOriginOnScreen(const Window* w);
void RecomputeClient(Window* w);
bool IsTopLevel(const Window* w);
Window* TopLevelOf(Window* w);
bool IsReallyVisible(const Window* w);  // the window and every ancestor visible

}  // namespace user
