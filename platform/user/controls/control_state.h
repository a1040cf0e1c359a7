// Per-window state of the standard controls. Window extra bytes are only 32
// bits wide in this API, too small for a host pointer, so each control class
// keeps its instances in a table keyed by the window handle.
//
// The state is shared: a window procedure holds its own reference while it
// runs, so a control destroyed from inside a notification it sent (a dialog
// ending on BN_CLICKED) keeps its state until that procedure returns.
#pragma once

#include <memory>
#include <unordered_map>

#include "platform/windows.h"

template <typename State>
class ControlStateTable {
  public:
    std::shared_ptr<State> Find(HWND hwnd) const {
        auto it = states_.find(hwnd);
        return it == states_.end() ? nullptr : it->second;
    }
    std::shared_ptr<State> Create(HWND hwnd) {
        auto state = std::make_shared<State>();
        states_[hwnd] = state;
        return state;
    }
    void Erase(HWND hwnd) { states_.erase(hwnd); }

    // The lifetime part of a control's window procedure: the state is made
    // at WM_NCCREATE (where `init` may fill it in from the window's styles)
    // and dropped at WM_NCDESTROY, and a window without state is left to
    // DefWindowProc. Every other message goes to `handle` with the state
    // held for the length of the call.
    template <typename Handle>
    LRESULT Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, Handle handle) {
        return Dispatch(hwnd, msg, wParam, lParam, handle, [](HWND, State&) {});
    }
    template <typename Handle, typename Init>
    LRESULT Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, Handle handle, Init init) {
        if (msg == WM_NCCREATE) {
            init(hwnd, *Create(hwnd));
            return DefWindowProc(hwnd, msg, wParam, lParam);
        }
        if (msg == WM_NCDESTROY) {
            Erase(hwnd);
            return DefWindowProc(hwnd, msg, wParam, lParam);
        }
        std::shared_ptr<State> s = Find(hwnd);
        if (!s) {
            return DefWindowProc(hwnd, msg, wParam, lParam);
        }
        return handle(hwnd, msg, wParam, lParam, s);
    }

  private:
    std::unordered_map<HWND, std::shared_ptr<State>> states_;
};
