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

#include "platform/base/win16types.h"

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

  private:
    std::unordered_map<HWND, std::shared_ptr<State>> states_;
};
