// Entry points shared between the files of the window system. Internal.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/user/hooks.h"
#include "platform/user/window_table.h"

namespace user {

inline constexpr const char* kDesktopClass = "#32769";
inline constexpr const char* kDialogClass = "#32770";
inline constexpr const char* kMessageBoxClass = "#32771";

void RegisterInternalClasses();
// Drops the classes a freed module registered or whose procedure is in it.
void DropClassesOf(HINSTANCE module, const std::function<bool(WNDPROC)>& procInModule);
// Makes sure a freed module takes its windows and classes with it.
void WatchModules();

// Window and dialog procedures do not fit in 32 bits; GetWindowLong hands out
// tokens for them instead.
LONG ProcToken(WNDPROC proc);
LONG DlgProcToken(DLGPROC proc);
WNDPROC ProcFromToken(LONG token);
DLGPROC DlgProcFromToken(LONG token);
LRESULT CALLBACK DesktopWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The window whose procedure runs now (0 outside any), for the message observer.
HWND CurrentSender();
LRESULT CallProcedure(Window* w, UINT message, WPARAM wParam, LPARAM lParam, bool posted);
void BeepObserved(UINT type);

// Regions are lists of rectangles that do not overlap.
using Region = std::vector<RECT>;
void AddRect(Region& region, const RECT& r);  // union, keeping rectangles disjoint
Region Subtract(const Region& region, const RECT& r);
Region Intersect(const Region& region, const RECT& r);
RECT Bounds(const Region& region);
bool Empty(const RECT& r);
RECT IntersectOf(const RECT& a, const RECT& b);

// The screen rectangles where a window's client area (or whole window) shows.
Region VisibleRegion(const Window* w, bool wholeWindow);
// Invalidates every window under a screen rectangle (after a window moved,
// hid or was destroyed).
void ExposeScreenRect(const RECT& screenRect);
void InvalidateWindowArea(Window* w, const RECT* clientRect, bool erase, bool children);
// The next window that needs painting, 0 if none (sends WM_NCPAINT on the way).
HWND NextWindowToPaint(HWND filter);
void DrawNonClient(Window* w);
LRESULT NonClientHitTest(Window* w, POINT screen);
void NonClientButtonDown(Window* w, WPARAM hit, POINT screen);
void NonClientDoubleClick(Window* w, WPARAM hit);
UINT SystemMenuState(Window* w, UINT command);
struct MenuItem {
    UINT id;
    UINT flags;
    std::string text;
};
std::vector<MenuItem> MenuItemsOf(HMENU menu);
// Shows a window's system menu below its box and runs it until an item is
// chosen (WM_SYSCOMMAND) or the menu is left.
void TrackSystemMenu(HWND hwnd);
LRESULT CALLBACK SystemMenuWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
inline constexpr const char* kMenuClass = "#32768";
HBRUSH SysColorBrush(int index);
HBRUSH DefaultCtlColor(HDC hdc, WORD type);

// Focus and activation bookkeeping when windows hide or go away.
void ForgetWindow(HWND hwnd);
void ActivateWindow(HWND hwnd, bool byMouse);
// Activates the next suitable top-level window after hwnd lost activation.
void ActivateSomeOtherWindow(HWND leaving);

// Message loops.
// Gets the next message for any window (filter 0) like GetMessage; modal
// loops use it. Returns false for WM_QUIT and when loops are aborted.
// `stop`, when given, is asked before each wait; when it holds, NextMessage
// returns false with WM_NULL (a modal loop whose dialog ended meanwhile).
bool NextMessage(MSG& msg, HWND filter, bool remove, bool mayBlock,
                 const std::function<bool()>* stop = nullptr);
void UpdateKeyState(const MSG& msg);
// Timers (timers.cpp): the WM_TIMER of a timer that is due for a window
// under `filter` (0: any), restarted when `remove`; and how long the queue
// may wait before the next one is due (-1: no timer).
bool TakeDueTimer(MSG& msg, HWND filter, bool remove);
int MillisecondsToNextTimer();
// A loop of the window system's own that ended on WM_QUIT leaves it for the
// program's loop.
void RepostQuit(const MSG& msg);
void ForgetLastClick();

// Dialogs.
HWND CreateDialogFromTemplate(HINSTANCE instance, const BYTE* data, size_t size, HWND owner,
                              DLGPROC proc, LPARAM param);
int RunModalLoop(HWND dialog, HWND owner);
HWND FirstTabItem(HWND dialog);

void NotifyMessageBox(const MessageBoxEvent& e);

std::string ClassNameOf(const Window* w);
void FrameInsets(DWORD style, DWORD exStyle, RECT& insets);

}  // namespace user
