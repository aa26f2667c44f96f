// The standard control classes: their registration, and the small helpers
// every control procedure uses (its state object, notifications).
#pragma once

#include "platform/base/win_types.h"
#include "platform/core/window.h"

namespace controls {

// Registers "Button", "Edit", "ComboBox", "ComboLBox", "Static" and the
// popup-menu class, once per process. Installed as the window manager's
// class-lookup hook (controls_startup.h), so these classes exist before the
// first lookup and dialog templates can name them.
void RegisterControlClasses();

// Each control keeps a state object in its first window-extra slot; it is
// made on WM_NCCREATE and deleted on WM_NCDESTROY (RunWithState).
template <class T>
T* StateOf(HWND hWnd) {
  return reinterpret_cast<T*>(GetWindowLongPtrA(hWnd, 0));
}

// Fills a control's new state object from its creation record (may be null).
struct NoStateInit {
  template <class T>
  void operator()(T&, const CREATESTRUCTA*) const {}
};

// The skeleton of a control's window procedure: WM_NCCREATE makes the state
// object T (init fills it from the CREATESTRUCTA), WM_NCDESTROY deletes it,
// and every message in between goes to handle(T*). Before the state exists
// and after it is gone, messages get the default processing.
//
//   LRESULT FooProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
//     return RunWithState<FooState>(hWnd, uMsg, wParam, lParam,
//                                   [&](FooState* p) -> LRESULT { switch (uMsg) ... });
//   }
template <class T, class Handle, class Init = NoStateInit>
LRESULT RunWithState(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, Handle handle, Init init = {}) {
  if (uMsg == WM_NCCREATE) {
    auto* pNew = new T;
    init(*pNew, reinterpret_cast<const CREATESTRUCTA*>(lParam));
    SetWindowLongPtrA(hWnd, 0, reinterpret_cast<LONG_PTR>(pNew));
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  }
  T* p = StateOf<T>(hWnd);
  if (p == nullptr) return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  if (uMsg == WM_NCDESTROY) {
    SetWindowLongPtrA(hWnd, 0, 0);
    delete p;
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  }
  return handle(p);
}

// WM_COMMAND with the control's id and the code, sent to its parent.
void NotifyParent(HWND hCtl, UINT nCode);

// The window procedures, for classes that extend a standard control.
LRESULT ButtonProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT ComboListProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT PopupMenuProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

}  // namespace controls
