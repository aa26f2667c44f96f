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
// made on WM_NCCREATE and deleted on WM_NCDESTROY.
template <class T>
T* StateOf(HWND hWnd) {
  return reinterpret_cast<T*>(GetWindowLongPtrA(hWnd, 0));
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
