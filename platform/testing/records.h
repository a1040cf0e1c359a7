// Records for exact assertions: every message box and beep, and the
// messages a window received and sent to its owner, compared with a table.
//
//   MessageSequence seq(listBox);
//   ... drive the window ...
//   EXPECT_TRUE(seq.Matches({
//       {Received, LB_SETCURSEL, 2, 0},
//       {SentToOwner, WM_COMMAND, 100, Any, "LBN_SELCHANGE"},
//       {Received, WM_PAINT, Any, Any, "", kOptional},
//   }));
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/user/hooks.h"
#include "platform/windows.h"

namespace wintest {

// Every message box opened and every beep, while the record exists.
class UiRecord {
  public:
    UiRecord();
    ~UiRecord();
    UiRecord(const UiRecord&) = delete;
    UiRecord& operator=(const UiRecord&) = delete;

    const std::vector<user::MessageBoxEvent>& boxes() const { return boxes_; }
    const std::vector<UINT>& beeps() const { return beeps_; }
    void Clear() {
        boxes_.clear();
        beeps_.clear();
    }

  private:
    std::vector<user::MessageBoxEvent> boxes_;
    std::vector<UINT> beeps_;
};

enum Direction { Received, SentToOwner };

// A value in an expected row that matches anything.
struct AnyValue {};
inline constexpr AnyValue Any{};

struct Expected {
    Direction direction;
    UINT message;
    std::optional<std::intptr_t> wParam;
    std::optional<std::intptr_t> lParam;
    std::string note;  // shown in the comparison, e.g. the notification's name
    bool optional = false;

    Expected(Direction d, UINT m) : direction(d), message(m) {}
    template <typename W, typename L>
    Expected(Direction d, UINT m, W w, L l, std::string n = "", bool opt = false)
        : direction(d),
          message(m),
          wParam(Value(w)),
          lParam(Value(l)),
          note(std::move(n)),
          optional(opt) {}

  private:
    static std::optional<std::intptr_t> Value(AnyValue) { return std::nullopt; }
    template <typename T>
    static std::optional<std::intptr_t> Value(T v) {
        return static_cast<std::intptr_t>(v);
    }
};
inline constexpr bool kOptional = true;

struct Recorded {
    Direction direction;
    HWND to;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The messages one window receives (sent or posted) and the messages it
// sends to its parent or owner, in order. Messages that every window gets
// in passing (hit-testing, cursor, painting of the frame) are left out
// unless asked for with Only().
class MessageSequence {
  public:
    explicit MessageSequence(HWND window = 0);
    ~MessageSequence();
    MessageSequence(const MessageSequence&) = delete;
    MessageSequence& operator=(const MessageSequence&) = delete;

    void Watch(HWND window);                // start (again) on this window, clearing the record
    void Only(std::vector<UINT> messages);  // record just these
    void Clear() { recorded_.clear(); }
    const std::vector<Recorded>& recorded() const { return recorded_; }

    // Compares with the table: rows in order, optional rows may be missing,
    // nothing else may appear. On a difference the result shows both lists.
    ::testing::AssertionResult Matches(const std::vector<Expected>& expected) const;

  private:
    void OnMessage(const user::MessageEvent& e);
    bool Wanted(UINT message) const;

    HWND window_ = 0;
    std::vector<UINT> only_;
    std::vector<Recorded> recorded_;
};

// The name of a message ("WM_COMMAND", "LB_ADDSTRING"?) for printing; control
// messages that share numbers are printed by number beside WM_USER.
std::string MessageName(UINT message);

}  // namespace wintest
