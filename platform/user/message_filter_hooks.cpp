// WH_MSGFILTER hooks: the chain of filters that modal loops offer their
// messages to. A hook is named by a number that is never given again, so a
// removed hook's handle names nothing.
#include <algorithm>
#include <vector>

#include "platform/user/user.h"

namespace {

struct Hook {
    HHOOK handle;
    HOOKPROC proc;
};

struct Chain {
    std::vector<Hook> hooks;  // the first is called first
    HHOOK next = 1;
};

Chain& Hooks() {
    static Chain chain;
    return chain;
}

// The hook after `hook` in the chain, or the first when `hook` is 0.
const Hook* After(HHOOK hook) {
    const auto& hooks = Hooks().hooks;
    if (hook == 0) {
        return hooks.empty() ? nullptr : &hooks.front();
    }
    auto at = std::find_if(hooks.begin(), hooks.end(),
                           [hook](const Hook& h) { return h.handle == hook; });
    return at == hooks.end() || at + 1 == hooks.end() ? nullptr : &*(at + 1);
}

}  // namespace

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE /*instance*/, HTASK /*task*/) {
    if (idHook != WH_MSGFILTER || proc == nullptr) {
        return 0;
    }
    Chain& chain = Hooks();
    HHOOK handle = chain.next++;
    chain.hooks.insert(chain.hooks.begin(), {handle, proc});
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    auto& hooks = Hooks().hooks;
    auto at = std::find_if(hooks.begin(), hooks.end(),
                           [hook](const Hook& h) { return h.handle == hook; });
    if (at == hooks.end()) {
        return FALSE;
    }
    hooks.erase(at);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    const Hook* next = After(hook);
    return next != nullptr ? next->proc(code, wParam, lParam) : 0;
}

BOOL CallMsgFilter(LPMSG msg, int code) {
    const Hook* first = After(0);
    if (first == nullptr || msg == nullptr) {
        return FALSE;
    }
    return first->proc(code, 0, reinterpret_cast<LPARAM>(msg)) != 0 ? TRUE : FALSE;
}
