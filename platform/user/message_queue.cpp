// The message queue: posted messages, input turned into messages, WM_PAINT
// when nothing else waits, and the idle hook of every message loop.
#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>

#include "platform/display/display.h"
#include "platform/user/internal.h"

namespace user {
namespace {

// Turns display events into window messages and hands them, together with posted messages, paints
// and timers, to GetMessage, PeekMessage and the modal loops. An event goes through
// TakeInputEvent, which picks its target window and updates the key and button state, into the
// input list; PostMessage fills the posted list. NextMessageFiltered picks from both and, when
// they offer nothing, makes up WM_QUIT, WM_PAINT or a timer message, then runs the idle handler or
// waits. All of it shares the one QueueState behind Q(). After AbortMessageLoops the loops end
// until ResumeMessageLoops clears the flag.
struct QueueState {
    std::deque<MSG> posted;
    std::deque<MSG> input;  // input already turned into messages
    bool quit = false;
    int exitCode = 0;
    IdleHandler idle;
    bool aborted = false;
    POINT cursor{0, 0};
    BYTE keys[256] = {};
    WORD buttons = 0;  // MK_ flags of the mouse buttons down
    DWORD lastTime = 0;
    POINT lastPos{0, 0};
    // The last left click, for double-click detection.
    HWND clickWindow = 0;
    DWORD clickTime = 0;
    POINT clickPos{0, 0};
    UINT clickMessage = 0;
};

QueueState& Q() {
    static auto* q = new QueueState();
    return *q;
}

constexpr DWORD kDoubleClickMs = 500;

bool Matches(const MSG& m, HWND filter, UINT lo, UINT hi) {
    if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) {
        return false;
    }
    // Both bounds zero means no limit on the message number; otherwise the range includes both
    // ends.
    if ((lo || hi) && (m.message < lo || m.message > hi)) {
        return false;
    }
    return true;
}

WORD ModifierKeys() {
    WORD mk = Q().buttons;
    if (Q().keys[VK_SHIFT] & 0x80) {
        mk |= MK_SHIFT;
    }
    if (Q().keys[VK_CONTROL] & 0x80) {
        mk |= MK_CONTROL;
    }
    return mk;
}

void SetKey(int vk, bool down) {
    BYTE& k = Q().keys[vk & 0xFF];
    // Bit 0x80 says the key is down, bit 0x01 is the toggle. From 0 a press gives 0x81, its
    // release 0x01, the next press 0x80 and its release 0. A repeated press finds 0x80 set and
    // leaves the toggle alone.
    if (down && !(k & 0x80)) {
        k ^= 0x01;  // toggled state flips on each press
    }
    k = static_cast<BYTE>(down ? (k | 0x80) : (k & ~0x80));
}

void TakeModifiers(const InputEvent& e) {
    SetKey(VK_SHIFT, e.modifiers & INPUT_SHIFT);
    SetKey(VK_CONTROL, e.modifiers & INPUT_CTRL);
    SetKey(VK_MENU, e.modifiers & INPUT_ALT);
}

// The window that takes mouse input at a screen point: the deepest visible
// window there; a disabled child passes it to its parent.
HWND InputWindowAt(POINT pt) {
    return WindowFromPoint(pt);
}

LPARAM ClientPoint(HWND hwnd, POINT screen) {
    POINT p = screen;
    ScreenToClient(hwnd, &p);
    return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

bool IsDoubleClick(HWND target, POINT pt, UINT clientMessage, DWORD now) {
    QueueState& q = Q();
    Window* w = Find(target);
    // The second press must hit the same window with the same button, within 500 ms and the
    // system's distances, and the class must ask for double clicks. The unsigned subtraction holds
    // even when the tick count wraps between the clicks: 0x10 - 0xFFFFFFF0 is 32 ms.
    bool dbl = w && (w->cls->style & CS_DBLCLKS) && q.clickWindow == target &&
               q.clickMessage == clientMessage && now - q.clickTime <= kDoubleClickMs &&
               std::abs(pt.x - q.clickPos.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
               std::abs(pt.y - q.clickPos.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
    if (dbl) {
        // A finished double click clears the record, so a third quick press starts a new pair and
        // is not a second double click.
        q.clickWindow = 0;
    } else {
        q.clickWindow = target;
        q.clickTime = now;
        q.clickPos = pt;
        q.clickMessage = clientMessage;
    }
    return dbl;
}

// Activation by a click: the top-level window of the target is activated
// unless the target answers WM_MOUSEACTIVATE with "no activation".
bool ActivateOnClick(HWND target, LRESULT hit, UINT message) {
    Window* w = Find(target);
    Window* top = w ? TopLevelOf(w) : nullptr;
    if (!top || top->handle == GetActiveWindow()) {
        return true;
    }
    LRESULT r = SendMessage(target, WM_MOUSEACTIVATE, top->handle,
                            MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
    if (r != MA_NOACTIVATE && r != 4 /* MA_NOACTIVATEANDEAT */ && IsWindow(top->handle)) {
        ActivateWindow(top->handle, true);
    }
    // Tells MouseEvent whether to deliver the press: both "and eat" answers swallow it, whether
    // the window was activated or not.
    return r != MA_ACTIVATEANDEAT && r != 4;
}

void QueueInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    QueueState& q = Q();
    MSG m{hwnd, message, wParam, lParam, GetTickCount(), q.cursor};
    q.input.push_back(m);
}

void MouseEvent(const InputEvent& e) {
    QueueState& q = Q();
    POINT pt{e.x, e.y};
    q.cursor = pt;
    TakeModifiers(e);
    static constexpr UINT kDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static constexpr WORD kMk[3] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};
    static constexpr int kVk[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    int b = e.button < 3 ? e.button : 0;
    UINT msg = WM_MOUSEMOVE;
    if (e.kind == InputEvent::MouseDown) {
        msg = kDown[b];
        q.buttons |= kMk[b];
        SetKey(kVk[b], true);
    } else if (e.kind == InputEvent::MouseUp) {
        msg = kDown[b] + 1;
        q.buttons &= static_cast<WORD>(~kMk[b]);
        SetKey(kVk[b], false);
    }
    // A window with the capture gets the mouse without a hit test. As hit stays HTCLIENT, it
    // receives client messages even for points outside it, with coordinates that can be negative.
    HWND target = GetCapture();
    LRESULT hit = HTCLIENT;
    if (!target) {
        target = InputWindowAt(pt);
        // HTTRANSPARENT passes the point on to the parent, for at most 32 windows. The IsChild
        // test ends the climb at a top-level window, whose GetParent may name an owner that does
        // not contain it.
        for (int guard = 0; target && guard < 32; ++guard) {
            hit = SendMessage(target, WM_NCHITTEST, 0,
                              MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
            if (hit != HTTRANSPARENT) {
                break;
            }
            HWND parent = GetParent(target);
            if (!parent || !IsChild(parent, target)) {
                break;
            }
            target = parent;
        }
    }
    if (!target || !IsWindow(target)) {
        return;
    }
    Window* top = TopLevelOf(Find(target));
    if (top && (top->style & WS_DISABLED)) {
        return;  // a window disabled by a modal dialog
    }
    // Activation comes before the press is queued, so the window is already active when it handles
    // the message. Handlers run during activation and may destroy the target, hence the IsWindow
    // test after it.
    if (msg != WM_MOUSEMOVE && (msg == kDown[b]) && !ActivateOnClick(target, hit, msg)) {
        return;
    }
    if (!IsWindow(target)) {
        return;
    }
    // A double-click message lies two above its down message: 0x201 becomes 0x203,
    // WM_LBUTTONDBLCLK. The call also records this press for comparison with the next one.
    if (msg == kDown[b] && IsDoubleClick(target, pt, msg, GetTickCount())) {
        msg += 2;
    }
    if (hit == HTCLIENT) {
        QueueInput(target, msg, ModifierKeys(), ClientPoint(target, pt));
    } else {
        // Non-client messages follow the same order from their own base: 0x201 - 0x200 + 0xA0
        // turns WM_LBUTTONDOWN into 0xA1, WM_NCLBUTTONDOWN. They carry the hit code and the screen
        // point, not key flags and client coordinates.
        UINT nc = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        QueueInput(target, nc, static_cast<WPARAM>(hit),
                   MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    }
}

HWND KeyTarget() {
    HWND f = GetFocus();
    return f ? f : GetActiveWindow();
}

void KeyEvent(const InputEvent& e) {
    TakeModifiers(e);
    bool down = e.kind == InputEvent::KeyDown;
    bool wasDown = (Q().keys[e.vk & 0xFF] & 0x80) != 0;
    SetKey(e.vk, down);
    HWND target = KeyTarget();
    if (!target) {
        return;
    }
    bool alt = (e.modifiers & INPUT_ALT) != 0 || !GetFocus();
    UINT msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    // The low word is a repeat count of 1. For a letter key, a first press with Alt held gives
    // 0x20000001 and a repeat of it 0x60000001; a release without Alt gives 0xC0000001.
    DWORD lp = 1u;
    if (alt) {
        lp |= 0x20000000u;
    }
    if (down && wasDown) {
        lp |= 0x40000000u;
    }
    if (!down) {
        lp |= 0xC0000000u;
    }
    QueueInput(target, msg, e.vk, static_cast<LPARAM>(lp));
}

void CharEvent(const InputEvent& e) {
    HWND target = GetFocus();
    if (!target) {
        return;
    }
    bool alt = (e.modifiers & INPUT_ALT) != 0;
    QueueInput(target, alt ? WM_SYSCHAR : WM_CHAR, static_cast<BYTE>(e.ch), 1);
}

void TakeInputEvent(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::MouseMove:
        case InputEvent::MouseDown:
        case InputEvent::MouseUp:
            MouseEvent(e);
            break;
        case InputEvent::KeyDown:
        case InputEvent::KeyUp:
            KeyEvent(e);
            break;
        case InputEvent::Char:
            CharEvent(e);
            break;
        case InputEvent::Quit:
            PostQuitMessage(0);
            break;
    }
}

bool TakeFrom(std::deque<MSG>& list, MSG& msg, HWND filter, UINT lo, UINT hi, bool remove) {
    // Takes the oldest match and leaves the skipped messages in their order, so a filtered call
    // loses nothing that another call wants.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!Matches(*it, filter, lo, hi)) {
            continue;
        }
        msg = *it;
        if (remove) {
            list.erase(it);
        }
        return true;
    }
    return false;
}

bool NextMessageFiltered(MSG& msg, HWND filter, UINT lo, UINT hi, bool remove, bool mayBlock,
                         const std::function<bool()>* stop = nullptr) {
    EnsureInitialized();
    QueueState& q = Q();
    for (;;) {
        // The stop test runs on each round before a message is taken, so a modal loop that is over
        // leaves the rest for the loop outside it. WM_NULL keeps RepostQuit from seeing a quit
        // here.
        if (stop && (*stop)()) {
            msg = MSG{0, WM_NULL, 0, 0, GetTickCount(), q.cursor};
            return false;
        }
        if (q.aborted) {
            msg = MSG{0, WM_QUIT, 0, 0, GetTickCount(), q.cursor};
            // A blocking call succeeds with WM_QUIT, which ends its loop; a non-blocking one
            // reports that nothing was found.
            return !mayBlock ? false : true;
        }
        if (TakeFrom(q.posted, msg, filter, lo, hi, remove)) {
            return true;
        }
        // Input is turned into messages one event at a time, when the messages
        // before it are gone, so that key state and hit-testing see the
        // windows as those messages left them.
        InputEvent e;
        bool gotInput = false;
        for (;;) {
            if (TakeFrom(q.input, msg, filter, lo, hi, remove)) {
                if (remove) {
                    UpdateKeyState(msg);
                }
                gotInput = true;
                break;
            }
            if (!q.input.empty() || !PollInputEvent(e)) {
                break;
            }
            TakeInputEvent(e);
        }
        if (gotInput) {
            return true;
        }
        // The flag counts only when neither list has a match, so messages posted before
        // PostQuitMessage still arrive first. A window filter holds the quit back; a message range
        // does not.
        if (q.quit && !filter) {
            msg = MSG{0, WM_QUIT, static_cast<WPARAM>(q.exitCode), 0, GetTickCount(), q.cursor};
            if (remove) {
                q.quit = false;
            }
            return true;
        }
        if (!lo || (lo <= WM_PAINT && WM_PAINT <= hi)) {
            // WM_PAINT is made up from the update region and stored nowhere, so the remove
            // argument has no effect on it: it comes back until BeginPaint or ValidateRect has
            // emptied the region.
            if (HWND p = NextWindowToPaint(filter)) {
                msg = MSG{p, WM_PAINT, 0, 0, GetTickCount(), q.cursor};
                return true;
            }
        }
        if ((!lo || (lo <= WM_TIMER && WM_TIMER <= hi)) && TakeDueTimer(msg, filter, remove)) {
            return true;
        }
        PresentScreen();
        if (q.idle) {
            IdleHandler idle = q.idle;  // the handler may replace itself
            // A true answer sends the search back to the start, since the handler may have brought
            // messages, even for a call that must not block.
            if (idle(mayBlock)) {
                continue;
            }
        }
        if (!mayBlock) {
            return false;
        }
        if (WaitInputEvent(e, MillisecondsToNextTimer())) {
            TakeInputEvent(e);
        }
    }
}

}  // namespace

// Fetches for modal loops. False means the loop must end: an abort, a quit or a true stop test.
// After a quit msg holds WM_QUIT, and the caller passes it to RepostQuit.
bool NextMessage(MSG& msg, HWND filter, bool remove, bool mayBlock,
                 const std::function<bool()>* stop) {
    bool got = NextMessageFiltered(msg, filter, 0, 0, remove, mayBlock, stop);
    if (Q().aborted) {
        return false;
    }
    return got && msg.message != WM_QUIT;
}

// Records when and where a fetched input message arose, for GetMessageTime and GetMessagePos. The
// key table is left alone: it changed when the event became a message.
void UpdateKeyState(const MSG& msg) {
    Q().lastTime = msg.time;
    Q().lastPos = msg.pt;
}

// Taking WM_QUIT in an inner loop cleared the flag; setting it again with the same exit code lets
// the loop outside end too.
void RepostQuit(const MSG& msg) {
    if (msg.message == WM_QUIT && !Q().aborted) {
        PostQuitMessage(static_cast<int>(msg.wParam));
    }
}

void ForgetLastClick() {
    Q().clickWindow = 0;
}

void SetIdleHandler(IdleHandler handler) {
    Q().idle = std::move(handler);
}
void AbortMessageLoops() {
    Q().aborted = true;
}
// What an aborted test left in the queue goes with the abort.
void ResumeMessageLoops() {
    if (!Q().aborted) {
        return;
    }
    Q().aborted = false;
    Q().posted.clear();
    Q().input.clear();
    Q().quit = false;
    InputEvent e;
    while (PollInputEvent(e)) {
    }
}
bool MessageLoopsAborted() {
    return Q().aborted;
}

}  // namespace user

using namespace user;

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !IsWindow(hwnd)) {
        return FALSE;
    }
    QueueState& q = Q();
    q.posted.push_back(MSG{hwnd, message, wParam, lParam, GetTickCount(), q.cursor});
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    // Quit is a flag and not a queue entry, so two calls before it is fetched give one WM_QUIT,
    // with the later exit code.
    Q().quit = true;
    Q().exitCode = exitCode;
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg) {
        return FALSE;
    }
    bool got = NextMessageFiltered(*msg, hwnd, filterMin, filterMax, true, true);
    // An abort can come in during the fetch, for instance from a WM_NCPAINT handler, so the flag
    // is looked at again and overrides whatever was found.
    if (Q().aborted) {
        *msg = MSG{0, WM_QUIT, 0, 0, GetTickCount(), Q().cursor};
        return FALSE;
    }
    return got && msg->message != WM_QUIT;
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!msg) {
        return FALSE;
    }
    if (Q().aborted) {
        return FALSE;
    }
    // Unlike in GetMessage, a WM_QUIT counts as TRUE here, so the caller has to look at the
    // message itself.
    return NextMessageFiltered(*msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0,
                               false)
               ? TRUE
               : FALSE;
}

void WaitMessage() {
    MSG m;
    NextMessageFiltered(m, 0, 0, 0, false, true);
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) {
        return FALSE;
    }
    int vk = msg->wParam;
    char ch = 0;
    if (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE) {
        ch = static_cast<char>(vk);
    } else if (vk >= 'A' && vk <= 'Z' && (GetKeyState(VK_CONTROL) < 0) &&
               GetKeyState(VK_MENU) >= 0) {
        ch = static_cast<char>(vk - 'A' + 1);  // Ctrl+letter gives a control character
    }
    if (!ch && msg->message == WM_SYSKEYDOWN &&
        ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) {
        // Alt+letter: the keyboard gives no character of its own for it.
        bool shift = GetKeyState(VK_SHIFT) < 0;
        // Letter keys have the codes of the capitals: Alt+F is 70, and 70 - 65 + 97 = 102 is 'f',
        // while Shift keeps 'F'. Digits lie below 'A' and pass unchanged.
        ch = static_cast<char>(vk >= 'A' && !shift ? vk - 'A' + 'a' : vk);
    }
    if (!ch) {
        return FALSE;
    }
    UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // Goes to the front, so that the character follows its key press at once, ahead of messages
    // already posted.
    Q().posted.push_front(
        MSG{msg->hwnd, charMsg, static_cast<BYTE>(ch), msg->lParam, msg->time, msg->pt});
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg || !msg->hwnd) {
        return 0;
    }
    Window* w = Find(msg->hwnd);
    if (!w) {
        return 0;
    }
    return CallProcedure(w, msg->message, msg->wParam, msg->lParam, true);
}

DWORD GetMessagePos() {
    return MAKELONG(static_cast<WORD>(Q().lastPos.x), static_cast<WORD>(Q().lastPos.y));
}

LONG GetMessageTime() {
    return static_cast<LONG>(Q().lastTime);
}

DWORD GetTickCount() {
    using namespace std::chrono;
    // Counts from the first call, not from system start. The DWORD wraps after about 49.7 days, so
    // compare times by unsigned difference, as IsDoubleClick does.
    static const auto start = steady_clock::now();
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

int GetKeyState(int vk) {
    BYTE k = Q().keys[vk & 0xFF];
    // As a SHORT, 0x8000 is negative, which is why callers test for a held key with < 0: the key
    // byte 0x81 gives 0x8001, or -32767.
    return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

int GetAsyncKeyState(int vk) {
    return GetKeyState(vk);
}

void GetCursorPos(LPPOINT point) {
    if (point) {
        *point = Q().cursor;
    }
}

void SetCursorPos(int x, int y) {
    Q().cursor = POINT{static_cast<INT16>(x), static_cast<INT16>(y)};
}
