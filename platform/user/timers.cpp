// Window timers: SetTimer, KillTimer and the WM_TIMER messages the queue
// makes of them when it has nothing else to deliver.
#include <algorithm>
#include <vector>

#include "platform/user/internal.h"

namespace user {
namespace {

struct Timer {
    HWND hwnd;
    UINT id;
    DWORD elapse;
    DWORD due;  // GetTickCount() value
};

std::vector<Timer>& Timers() {
    static auto* timers = new std::vector<Timer>();
    return *timers;
}

// Tick counts wrap; `a` comes at or before `b` when b - a is small.
bool AtOrBefore(DWORD a, DWORD b) {
    return static_cast<std::int32_t>(b - a) >= 0;
}

void ForgetDestroyedWindows() {
    std::erase_if(Timers(), [](const Timer& t) { return !IsWindow(t.hwnd); });
}

}  // namespace

bool TakeDueTimer(MSG& msg, HWND filter, bool remove) {
    ForgetDestroyedWindows();
    DWORD now = GetTickCount();
    for (Timer& t : Timers()) {
        if (!AtOrBefore(t.due, now) ||
            (filter != 0 && t.hwnd != filter && !IsChild(filter, t.hwnd))) {
            continue;
        }
        msg = MSG{t.hwnd, WM_TIMER, static_cast<WPARAM>(t.id), 0, now, POINT{0, 0}};
        GetCursorPos(&msg.pt);
        if (remove) {
            t.due = now + t.elapse;  // missed periods are not made up
        }
        return true;
    }
    return false;
}

int MillisecondsToNextTimer() {
    ForgetDestroyedWindows();
    if (Timers().empty()) {
        return -1;
    }
    DWORD now = GetTickCount();
    DWORD soonest = 0xFFFFFFFF;
    for (const Timer& t : Timers()) {
        soonest = std::min<DWORD>(soonest, AtOrBefore(t.due, now) ? 0 : t.due - now);
    }
    return static_cast<int>(std::min<DWORD>(soonest, 0x7FFFFFFF));
}

}  // namespace user

using namespace user;

UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc) {
    if (proc != nullptr || !IsWindow(hwnd)) {
        return 0;
    }
    DWORD period = std::max<DWORD>(elapse, 1);
    KillTimer(hwnd, id);
    Timers().push_back(Timer{hwnd, id, period, GetTickCount() + period});
    return id != 0 ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    auto before = Timers().size();
    std::erase_if(Timers(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    return Timers().size() != before;
}
