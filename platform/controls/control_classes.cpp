/*
 * Registers the window classes of the controls and gives the controls a common way to report to
 * their parent. RegisterControlClasses does its work once per process, however often it is called,
 * and hands each class's procedure, styles, cursor and background to Register, which adds what
 * they share. NotifyParent is independent of this and packs the control's ID and a notification
 * code into WM_COMMAND.
 */
#include "platform/controls/control_classes.h"

#include <mutex>

#include "platform/controls/control_defs.h"
#include "platform/core/user.h"
#include "platform/gdi/gdi.h"

namespace controls {
namespace {

void Register(const char* pszName, WNDPROC pfnProc, UINT nStyle, HCURSOR hCursor, int nBackground) {
  WNDCLASSA wc{};
  wc.style = nStyle | CS_GLOBALCLASS;
  wc.lpfnWndProc = pfnProc;
  wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
  wc.hCursor = hCursor;
  // A system colour index + 1, or none.
  wc.hbrBackground = nBackground >= 0 ? reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(nBackground + 1))
                                      : nullptr;
  wc.lpszClassName = pszName;
  RegisterClassA(&wc);
}

}  // namespace

void RegisterControlClasses() {
  static std::once_flag s_once;
  std::call_once(s_once, [] {
    HCURSOR hArrow = LoadCursorA(nullptr, IDC_ARROW);
    // Buttons and statics paint their whole client; the parent's colour
    // shows through statics only where they draw nothing.
    Register(WC_BUTTONA, ButtonProc, CS_DBLCLKS | CS_PARENTDC, hArrow, -1);
    Register(WC_EDITA, EditProc, CS_DBLCLKS, LoadCursorA(nullptr, IDC_IBEAM), -1);
    Register(WC_COMBOBOXA, ComboBoxProc, CS_DBLCLKS | CS_PARENTDC, hArrow, -1);
    Register(WC_COMBOLBOXA, ComboListProc, CS_DBLCLKS | CS_SAVEBITS, hArrow, COLOR_WINDOW);
    Register(WC_STATICA, StaticProc, CS_PARENTDC, hArrow, -1);
    Register(WC_POPUPMENUA, PopupMenuProc, CS_SAVEBITS | CS_DBLCLKS, hArrow, COLOR_MENU);
  });
}

void NotifyParent(HWND hCtl, UINT nCode) {
  HWND hParent = GetParent(hCtl);
  if (hParent == nullptr) return;
  const int nId = GetDlgCtrlID(hCtl);
  // SendMessageA returns only after the parent's handler has run. That handler may destroy the
  // control, so callers must check the window or fetch its state again before they use it.
  SendMessageA(hParent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nId), static_cast<WORD>(nCode)),
               reinterpret_cast<LPARAM>(hCtl));
}

}  // namespace controls
