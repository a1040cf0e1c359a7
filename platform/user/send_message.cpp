// Synchronous messages: SendMessage, CallWindowProc and procedure tokens.
#include <vector>

#include "platform/user/internal.h"

namespace user {
namespace {

std::vector<HWND> gSenders;  // windows whose procedures run now, innermost last
MessageObserver gObserver;

// Procedures registered for GetWindowLong; a token is 0x7F000000 + index.
constexpr LONG kTokenBase = 0x7F000000;
std::vector<void*>& ProcTable() {
    static auto* table = new std::vector<void*>();
    return *table;
}

LONG TokenFor(void* p) {
    if (!p) {
        return 0;
    }
    auto& t = ProcTable();
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == p) {
            return kTokenBase + static_cast<LONG>(i);
        }
    }
    t.push_back(p);
    return kTokenBase + static_cast<LONG>(t.size() - 1);
}

void* FromToken(LONG token) {
    auto& t = ProcTable();
    LONG i = token - kTokenBase;
    if (i < 0 || static_cast<size_t>(i) >= t.size()) {
        return nullptr;
    }
    return t[i];
}

}  // namespace

LONG ProcToken(WNDPROC proc) {
    return TokenFor(reinterpret_cast<void*>(proc));
}
LONG DlgProcToken(DLGPROC proc) {
    return TokenFor(reinterpret_cast<void*>(proc));
}
WNDPROC ProcFromToken(LONG token) {
    return reinterpret_cast<WNDPROC>(FromToken(token));
}
DLGPROC DlgProcFromToken(LONG token) {
    return reinterpret_cast<DLGPROC>(FromToken(token));
}

HWND CurrentSender() {
    return gSenders.empty() ? 0 : gSenders.back();
}

void SetMessageObserver(MessageObserver observer) {
    gObserver = std::move(observer);
}

// Runs a window's procedure for one message, keeping the window record alive
// until the procedure returns even if the window is destroyed inside it.
LRESULT CallProcedure(Window* w, UINT message, WPARAM wParam, LPARAM lParam, bool posted) {
    HWND hwnd = w->handle;
    if (gObserver) {
        MessageEvent e{CurrentSender(), hwnd, message, wParam, lParam, posted};
        gObserver(e);
        if (Find(hwnd) != w) {
            return 0;
        }
    }
    WNDPROC proc = w->proc;
    ++w->dispatchDepth;
    gSenders.push_back(hwnd);
    LRESULT r = proc(hwnd, message, wParam, lParam);
    gSenders.pop_back();
    --w->dispatchDepth;
    ReleaseAfterDispatch(w);
    return r;
}

}  // namespace user

using namespace user;

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(hwnd);
    if (!w) {
        return 0;
    }
    return CallProcedure(w, message, wParam, lParam, false);
}

BOOL InSendMessage() {
    return FALSE;
}  // one task: never a message from another task

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!proc) {
        return 0;
    }
    Window* w = Find(hwnd);
    if (!w) {
        return proc(hwnd, message, wParam, lParam);
    }
    ++w->dispatchDepth;
    LRESULT r = proc(hwnd, message, wParam, lParam);
    --w->dispatchDepth;
    ReleaseAfterDispatch(w);
    return r;
}

LRESULT CallWindowProc(LONG procToken, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProc(ProcFromToken(procToken), hwnd, message, wParam, lParam);
}

LONG WndProcToLong(WNDPROC proc) {
    return ProcToken(proc);
}
LONG DlgProcToLong(DLGPROC proc) {
    return DlgProcToken(proc);
}
