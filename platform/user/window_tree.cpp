// A readable dump of the window tree, for test failures and diagnostics.
#include <cstdio>
#include <string>

#include "platform/user/internal.h"

namespace user {
namespace {

// Writes a window before its children, which follow in z-order, two spaces deeper for each level.
void Describe(HWND hwnd, int depth, std::string& out) {
    Window* w = Find(hwnd);
    if (!w) {
        return;
    }
    RECT r = ScreenWindowRect(w);
    char line[512];
    // The empty string padded to width depth * 2 makes the indent, four spaces at depth 2. Window
    // text is cut to 60 characters, and snprintf keeps the whole line within the buffer.
    std::snprintf(line, sizeof line,
                  "%*s0x%04X %s \"%.60s\" id=%u style=0x%08X (%d,%d)-(%d,%d)%s%s%s%s%s\n",
                  depth * 2, "", hwnd, w->cls->name.c_str(), w->text.c_str(), w->id,
                  static_cast<unsigned>(w->style), r.left, r.top, r.right, r.bottom,
                  (w->style & WS_VISIBLE) ? " visible" : " hidden",
                  (w->style & WS_DISABLED) ? " disabled" : "", GetFocus() == hwnd ? " [focus]" : "",
                  GetActiveWindow() == hwnd ? " [active]" : "",
                  (w->exStyle & WS_EX_TOPMOST) ? " [topmost]" : "");
    out += line;
    for (HWND c : w->children) {
        Describe(c, depth + 1, out);
    }
}

}  // namespace

std::string DescribeWindowTree() {
    std::string out;
    // The desktop gets no line of its own, so its children start at depth 0.
    for (HWND h : Desktop()->children) {
        Describe(h, 0, out);
    }
    if (out.empty()) {
        out = "(no windows)\n";
    }
    return out;
}

}  // namespace user
