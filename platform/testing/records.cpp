// Message box and beep records, and the message-sequence recorder.
#include "platform/testing/records.h"

#include "platform/testing/script.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

namespace wintest {
namespace {

// Linking the records links the loop guard too.
[[maybe_unused]] void (*const kGuard)() = &InstallLoopGuard;

// The live sequences, not owned: each constructor adds itself and each destructor takes itself
// out. As a local static the list exists from its first use, whatever the order of static
// initialization.
std::vector<MessageSequence*>& Sequences() {
    static std::vector<MessageSequence*> list;
    return list;
}

std::vector<UiRecord*>& UiRecords() {
    static std::vector<UiRecord*> list;
    return list;
}

// Messages every window gets while the mouse moves or the screen repaints.
bool IsNoise(UINT m) {
    // These are mostly queries and repaint traffic whose number and order depend on the pointer
    // and on what is exposed, so an exact table could not hold them steady.
    switch (m) {
        case WM_NCHITTEST:
        case WM_SETCURSOR:
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
        case WM_NCPAINT:
        case WM_ERASEBKGND:
        case WM_PAINT:
        case WM_CTLCOLOR:
        case WM_GETDLGCODE:
        case WM_MOUSEACTIVATE:
        case WM_NCACTIVATE:
        case WM_WINDOWPOSCHANGING:
        case WM_WINDOWPOSCHANGED:
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
        case WM_GETFONT:
            return true;
        default:
            return false;
    }
}

// The value is printed as unsigned, so 31 gives 0x1F and a negative value shows its two's
// complement bits.
std::string Hex(std::intptr_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%lX", static_cast<unsigned long>(v));
    return buf;
}

// Expected and recorded rows are both formatted here, so the two lists in a failure can be
// compared line by line.
std::string Row(Direction d, UINT m, const std::string& w, const std::string& l,
                const std::string& note) {
    std::string s = d == Received ? "received " : "to owner ";
    s += MessageName(m) + " wParam=" + w + " lParam=" + l;
    if (!note.empty()) {
        s += "  (" + note + ")";
    }
    return s;
}

// A parameter without a value is shown as "*", the wildcard that Same accepts.
std::string Describe(const Expected& e) {
    std::string s = Row(e.direction, e.message, e.wParam ? Hex(*e.wParam) : "*",
                        e.lParam ? Hex(*e.lParam) : "*", e.note);
    return e.optional ? s + " [optional]" : s;
}

std::string Describe(const Recorded& r) {
    return Row(r.direction, r.message, Hex(r.wParam), Hex(r.lParam), "");
}

// An empty optional matches whatever was recorded. The note and the optional flag take no part in
// the comparison, and neither does the recorded target window.
bool Same(const Expected& e, const Recorded& r) {
    return e.direction == r.direction && e.message == r.message &&
           (!e.wParam || *e.wParam == static_cast<std::intptr_t>(r.wParam)) &&
           (!e.lParam || *e.lParam == r.lParam);
}

}  // namespace

// The observers capture no record but walk the shared list, so records that are alive together
// each get every event.
UiRecord::UiRecord() {
    UiRecords().push_back(this);
    user::SetMessageBoxObserver([](const user::MessageBoxEvent& e) {
        for (UiRecord* r : UiRecords()) {
            r->boxes_.push_back(e);
        }
    });
    user::SetBeepObserver([](UINT type) {
        for (UiRecord* r : UiRecords()) {
            r->beeps_.push_back(type);
        }
    });
}

UiRecord::~UiRecord() {
    auto& list = UiRecords();
    // The pointer must leave the list before the object is gone, since the observers call through
    // it.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The observers are cleared only with the last record; clearing them earlier would silence the
    // others still alive.
    if (list.empty()) {
        user::SetMessageBoxObserver({});
        user::SetBeepObserver({});
    }
}

// As with UiRecord, the observer serves the whole list, and each sequence then filters by its own
// window. With window 0 nothing is recorded until Watch names one.
MessageSequence::MessageSequence(HWND window) : window_(window) {
    Sequences().push_back(this);
    user::SetMessageObserver([](const user::MessageEvent& e) {
        for (MessageSequence* s : Sequences()) {
            s->OnMessage(e);
        }
    });
}

MessageSequence::~MessageSequence() {
    auto& list = Sequences();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (list.empty()) {
        user::SetMessageObserver({});
    }
}

// The filter set by Only() stays in force; only the window and the rows change.
void MessageSequence::Watch(HWND window) {
    window_ = window;
    recorded_.clear();
}

// An empty list brings back the default, which is everything except noise.
void MessageSequence::Only(std::vector<UINT> messages) {
    only_ = std::move(messages);
}

bool MessageSequence::Wanted(UINT message) const {
    // An explicit list replaces the noise test, so Only({WM_PAINT}) does record painting.
    if (!only_.empty()) {
        return std::find(only_.begin(), only_.end(), message) != only_.end();
    }
    return !IsNoise(message);
}

void MessageSequence::OnMessage(const user::MessageEvent& e) {
    if (!window_ || !Wanted(e.message)) {
        return;
    }
    // This test comes first, so a message the window sends to itself is recorded once, as
    // Received. The parent is looked up below for each message, so a change of parent takes effect
    // with the next one.
    if (e.to == window_) {
        recorded_.push_back(Recorded{Received, e.to, e.message, e.wParam, e.lParam});
    } else if (e.from == window_ && e.to == GetParent(window_)) {
        recorded_.push_back(Recorded{SentToOwner, e.to, e.message, e.wParam, e.lParam});
    }
}

::testing::AssertionResult MessageSequence::Matches(const std::vector<Expected>& expected) const {
    // Index of the next recorded row not yet matched; it moves on only when an expected row
    // accepts that row.
    size_t a = 0;
    bool ok = true;
    for (const Expected& e : expected) {
        // An optional row takes the message as soon as it fits, with no going back. With rows A,
        // optional B, C and the record A, C, row B fails against C and is skipped, then C matches.
        if (a < recorded_.size() && Same(e, recorded_[a])) {
            ++a;
        } else if (!e.optional) {
            // A required row that does not fit ends the comparison, also when the record has run
            // out.
            ok = false;
            break;
        }
    }
    // Rows left over in the record are a failure too, so an empty table matches only an empty
    // record.
    if (ok && a == recorded_.size()) {
        return ::testing::AssertionSuccess();
    }
    std::ostringstream out;
    out << "message sequence differs\n  expected:\n";
    for (const Expected& e : expected) {
        out << "    " << Describe(e) << "\n";
    }
    out << "  actual:\n";
    for (const Recorded& r : recorded_) {
        out << "    " << Describe(r) << "\n";
    }
    if (recorded_.empty()) {
        out << "    (nothing)\n";
    }
    return ::testing::AssertionFailure() << out.str();
}

std::string MessageName(UINT m) {
    // Built on the first call and kept for the later ones. Numbers from WM_USER up are left out,
    // because different control classes give them different meanings.
    static const std::map<UINT, const char*> names = {
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"},
        {WM_SETREDRAW, "WM_SETREDRAW"},
        {WM_SETTEXT, "WM_SETTEXT"},
        {WM_GETTEXT, "WM_GETTEXT"},
        {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_CTLCOLOR, "WM_CTLCOLOR"},
        {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
        {WM_SETFONT, "WM_SETFONT"},
        {WM_GETFONT, "WM_GETFONT"},
        {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_NCCREATE, "WM_NCCREATE"},
        {WM_NCDESTROY, "WM_NCDESTROY"},
        {WM_NCHITTEST, "WM_NCHITTEST"},
        {WM_NCPAINT, "WM_NCPAINT"},
        {WM_NCACTIVATE, "WM_NCACTIVATE"},
        {WM_GETDLGCODE, "WM_GETDLGCODE"},
        {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
        {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"},
        {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
        {WM_INITDIALOG, "WM_INITDIALOG"},
        {WM_COMMAND, "WM_COMMAND"},
        {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
        {WM_HSCROLL, "WM_HSCROLL"},
        {WM_VSCROLL, "WM_VSCROLL"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
        {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
        {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
        {WM_RBUTTONUP, "WM_RBUTTONUP"},
        {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
        {WM_DRAWITEM, "WM_DRAWITEM"},
        {WM_MEASUREITEM, "WM_MEASUREITEM"},
        {WM_VKEYTOITEM, "WM_VKEYTOITEM"},
        {WM_CHARTOITEM, "WM_CHARTOITEM"},
    };
    auto it = names.find(m);
    if (it != names.end()) {
        return it->second;
    }
    // WM_USER is 0x0400, so 0x0401 prints as "WM_USER+1".
    if (m >= WM_USER) {
        return "WM_USER+" + std::to_string(m - WM_USER);
    }
    // A number below WM_USER that the table lacks, such as WM_TIMER, prints in hex as 0x113.
    return Hex(m);
}

}  // namespace wintest
