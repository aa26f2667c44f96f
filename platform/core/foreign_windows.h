// Windows of other programs on the same display. A driver that can reach
// them implements ForeignWindows beside core::Driver; FindWindowA,
// PostMessageA and SendMessageA turn to it for what no window of this
// process answers. A foreign window's handle carries kForeignHandleBit, a
// bit no handle of this process ever has, so the handle table is never
// asked about it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/win_types.h"

namespace core {

constexpr std::uintptr_t kForeignHandleBit = std::uintptr_t{1} << 62;

inline bool IsForeignHandle(HWND hWnd) {
  return (reinterpret_cast<std::uintptr_t>(hWnd) & kForeignHandleBit) != 0;
}

class ForeignWindows {
 public:
  virtual ~ForeignWindows() = default;
  // A top-level window of another program with exactly this title (GBK),
  // or null.
  virtual HWND FindForeignWindow(const char* pszTitle) = 0;
  // Whether the window still exists (IsWindow).
  virtual BOOL IsForeignWindow(HWND hWnd) = 0;
  // wParam and lParam travel as 32-bit values; registered messages
  // (0xC000 and up) travel by name, so that the receiver sees its own
  // number for the same name.
  virtual BOOL PostToForeign(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) = 0;
  // Waits for the receiver's result; 0 when the window is gone or does not
  // answer in time.
  virtual LRESULT SendToForeign(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) = 0;
};

// The current driver's support, or null. With bChoose the driver is chosen
// now if it was not yet (as creating a window would).
ForeignWindows* CurrentForeignWindows(bool bChoose);

// The name a RegisterWindowMessageA number stands for, in lower case (names
// compare without regard to case); false for a number never registered.
bool GetRegisteredMessageName(UINT uMsg, std::string* pstrName);

}  // namespace core
