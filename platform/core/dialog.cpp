/*
 * Builds dialog windows from templates, runs them modally or modeless, and supplies their default
 * message and keyboard handling. Each dialog has an entry in one mutex-guarded map, added once its
 * window exists and erased at WM_NCDESTROY; it holds the font, base units, default button, last
 * focus and end result. Messages reach the dialog's own procedure first, then the installed
 * control hooks, then the defaults here. A modal run is a message loop that polls the entry's
 * ended flag, so ending a dialog only sets that flag and hides the window, and the loop destroys
 * it afterwards.
 */
#include "platform/core/dialog.h"

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/core/component_site.h"
#include "platform/core/core_state.h"
#include "platform/core/input.h"
#include "platform/core/message_queue.h"
#include "platform/core/paint.h"
#include "platform/core/rect_ops.h"
#include "platform/core/resources.h"
#include "platform/core/virtual_keys.h"
#include "platform/core/window.h"
#include "platform/gdi/gdi.h"

namespace {

struct DialogInfo {
  HFONT m_hFont = nullptr;
  // True only for a font made by CreateFontA for this dialog; the stock font is shared and must
  // not be deleted with it.
  bool m_bOwnsFont = false;
  // Pixels per 4 horizontal and 8 vertical dialog units, fixed at creation. A later WM_SETFONT
  // does not change them, so MapDialogRect keeps agreeing with the layout of the controls.
  int m_nBaseX = 6;
  int m_nBaseY = 12;
  // 0 means that no default button has been set; Enter then stands for IDOK.
  WORD m_nDefId = 0;
  // The child that had the focus when the dialog was last deactivated. It may have been destroyed
  // since, so RestoreFocus checks it before use.
  HWND m_hLastFocus = nullptr;
  bool m_bEnded = false;
  INT_PTR m_nResult = 0;
};

struct Dialogs {
  std::mutex m_mutex;
  std::unordered_map<HWND, DialogInfo> m_map;
};
// Built on first use and never freed, so windows destroyed late in program exit still find a valid
// map and mutex.
Dialogs& TheDialogs() {
  static Dialogs* s_p = new Dialogs;
  return *s_p;
}

// Runs f on the dialog's entry with the mutex held, or returns false without calling f if there is
// no entry. The mutex is not recursive: f must only copy fields and must not send messages or call
// window functions that could come back here.
template <typename F>
bool WithInfo(HWND hDlg, F&& f) {
  Dialogs& d = TheDialogs();
  std::lock_guard<std::mutex> lock(d.m_mutex);
  auto it = d.m_map.find(hDlg);
  if (it == d.m_map.end()) return false;
  f(it->second);
  return true;
}

std::atomic<const DialogControlHooks*> g_pControlHooks{nullptr};

// Acquire pairs with the release in SetDialogControlHooks, so a thread that sees the pointer also
// sees the filled-in table behind it.
const DialogControlHooks* ControlHooks() { return g_pControlHooks.load(std::memory_order_acquire); }

void RegisterDialogClass() {
  // A static local is initialised once even when several threads arrive together, so the class is
  // registered a single time.
  static const bool s_bDone = [] {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DefDlgProcA;
    wc.cbWndExtra = 24;  // DWLP_MSGRESULT, DWLP_DLGPROC, DWLP_USER
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kDialogClassName;
    RegisterClassA(&wc);
    return true;
  }();
  (void)s_bDone;
}

// The dialog font's base units: its average character width and height.
void MeasureFont(HFONT hFont, int nPixelHeight, int* pX, int* pY) {
  *pX = nPixelHeight > 0 ? (nPixelHeight + 1) / 2 : 6;
  *pY = nPixelHeight > 0 ? nPixelHeight : 12;
  // Until the font has been measured, estimates stand: the pixel height, and half of it rounded
  // up, so 12 gives 6 x 12. Every failure from here on keeps them.
  if (hFont == nullptr) return;
  HDC hdc = CreateCompatibleDC(nullptr);
  if (hdc == nullptr) return;
  HGDIOBJ hOld = SelectObject(hdc, hFont);
  TEXTMETRICA tm{};
  if (GetTextMetricsA(hdc, &tm) && tm.tmHeight > 0 && tm.tmAveCharWidth > 0) {
    *pX = tm.tmAveCharWidth;
    *pY = tm.tmHeight;
  }
  // The font must be out of the DC before the DC goes away, since a font still selected cannot be
  // deleted later.
  SelectObject(hdc, hOld);
  DeleteDC(hdc);
}

// Tests the control's own style bits and not IsWindowVisible, which also looks at the parents: tab
// stops are needed while the dialog itself is still hidden.
bool IsTabStop(HWND h) {
  const LONG style = GetWindowLongA(h, GWL_STYLE);
  return (style & static_cast<LONG>(WS_TABSTOP)) != 0 && (style & static_cast<LONG>(WS_VISIBLE)) != 0 &&
         (style & static_cast<LONG>(WS_DISABLED)) == 0;
}

// A visible, enabled child with WS_EX_CONTROLPARENT: its own children take
// its place in the tab order.
bool IsControlParent(HWND h) {
  // A hidden or disabled container fails here and in IsTabStop too, so its children are left out
  // of the tab order altogether.
  const LONG style = GetWindowLongA(h, GWL_STYLE);
  return (GetWindowLongA(h, GWL_EXSTYLE) & static_cast<LONG>(WS_EX_CONTROLPARENT)) != 0 &&
         (style & static_cast<LONG>(WS_VISIBLE)) != 0 && (style & static_cast<LONG>(WS_DISABLED)) == 0;
}

// The tab stops under hParent, front to back, a control parent's own stops
// in its place.
void CollectTabStops(HWND hParent, std::vector<HWND>* pStops, int nDepth) {
  for (HWND h = GetWindow(hParent, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
    // A control parent is replaced by its children even if it has WS_TABSTOP itself. The depth
    // limit bounds the recursion; at depth 8 it is judged like a plain control.
    if (nDepth < 8 && IsControlParent(h)) {
      CollectTabStops(h, pStops, nDepth + 1);
    } else if (IsTabStop(h)) {
      pStops->push_back(h);
    }
  }
}

HWND FirstTabStop(HWND hDlg) {
  std::vector<HWND> aStops;
  CollectTabStops(hDlg, &aStops, 0);
  return aStops.empty() ? nullptr : aStops.front();
}

void RestoreFocus(HWND hDlg) {
  HWND hFocus = nullptr;
  // The handle is copied out and the focus set after the lock is released, because SetFocus sends
  // messages whose handlers may need the map again.
  WithInfo(hDlg, [&](DialogInfo& info) { hFocus = info.m_hLastFocus; });
  if (hFocus == nullptr || !IsWindow(hFocus) || !IsChild(hDlg, hFocus)) hFocus = FirstTabStop(hDlg);
  if (hFocus != nullptr) SetFocus(hFocus);
}

}  // namespace

void SetDialogControlHooks(const DialogControlHooks* pHooks) {
  g_pControlHooks.store(pHooks, std::memory_order_release);
}

HWND CreateDialogIndirectParamA(HINSTANCE hInstance, const DialogTemplate* pTemplate, HWND hWndOwner,
                                DLGPROC pfnDialog, LPARAM lInitParam) {
  // A null template yields null, which DialogBoxIndirectParamA turns into -1.
  if (pTemplate == nullptr) return nullptr;
  RegisterDialogClass();
  const DialogTemplate& t = *pTemplate;
  HFONT hFont = nullptr;
  bool bOwnsFont = false;
  int nPixelHeight = 12;
  if ((t.m_dwStyle & DS_SETFONT) != 0 && !t.m_strFont.empty()) {
    // Points to pixels at 96 per inch: 9 points give 9 * 96 / 72 = 12.
    nPixelHeight = MulDiv(t.m_nPointSize, 96, 72);
    hFont = CreateFontA(nPixelHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, t.m_strFont.c_str());
    bOwnsFont = hFont != nullptr;
  }
  if (hFont == nullptr) hFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  int nBaseX = 6;
  int nBaseY = 12;
  MeasureFont(hFont, nPixelHeight, &nBaseX, &nBaseY);

  // Position and size are scaled separately, so a control's size does not depend on where it
  // stands. With 6 x 12 base units, a template of 287 x 178 becomes 431 x 267 pixels, 430.5 being
  // rounded up by MulDiv.
  RECT rc{MulDiv(t.m_x, nBaseX, 4), MulDiv(t.m_y, nBaseY, 8), 0, 0};
  rc.right = rc.left + MulDiv(t.m_cx, nBaseX, 4);
  rc.bottom = rc.top + MulDiv(t.m_cy, nBaseY, 8);
  // Keeps the window hidden while its controls are made and WM_INITDIALOG runs; the template's own
  // flag is looked at again at the end.
  const DWORD dwStyle = t.m_dwStyle & ~WS_VISIBLE;
  // Grows the client rectangle to the outer one that CreateWindowExA expects. No menu is counted.
  AdjustWindowRectEx(&rc, dwStyle, FALSE, t.m_dwExStyle);
  // A dialog is placed in its owner's client coordinates unless it says
  // otherwise.
  if (hWndOwner != nullptr && (t.m_dwStyle & (DS_ABSALIGN | WS_CHILD)) == 0) {
    POINT pt{0, 0};
    ClientToScreen(hWndOwner, &pt);
    OffsetRect(&rc, pt.x, pt.y);
  }
  if ((t.m_dwStyle & DS_CENTER) != 0) {
    const int cxScreen = GetSystemMetrics(SM_CXSCREEN);
    const int cyScreen = GetSystemMetrics(SM_CYSCREEN);
    // Subtracting rc.left and rc.top cancels the position worked out before, so centring overrides
    // the owner's offset. A 437 pixel wide dialog on a 1024 pixel screen ends at (1024 - 437) / 2
    // = 293.
    OffsetRect(&rc, (cxScreen - (rc.right - rc.left)) / 2 - rc.left, (cyScreen - (rc.bottom - rc.top)) / 2 - rc.top);
  }
  HWND hDlg = CreateWindowExA(t.m_dwExStyle, kDialogClassName, t.m_strTitle.c_str(), dwStyle, rc.left, rc.top,
                              rc.right - rc.left, rc.bottom - rc.top, hWndOwner, nullptr, hInstance,
                              reinterpret_cast<LPVOID>(lInitParam));
  if (hDlg == nullptr) {
    // No map entry exists yet, so nothing else would delete the font. Once the entry is stored,
    // WM_NCDESTROY does it.
    if (bOwnsFont) DeleteObject(hFont);
    return nullptr;
  }
  {
    DialogInfo info;
    info.m_hFont = hFont;
    info.m_bOwnsFont = bOwnsFont;
    info.m_nBaseX = nBaseX;
    info.m_nBaseY = nBaseY;
    Dialogs& d = TheDialogs();
    std::lock_guard<std::mutex> lock(d.m_mutex);
    d.m_map[hDlg] = info;
  }
  // The procedure is attached only now, so messages from the dialog's own creation, such as
  // WM_CREATE, do not reach it. The entry is stored earlier, so its first message can already rely
  // on MapDialogRect.
  SetWindowLongPtrA(hDlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(pfnDialog));
  SendMessageA(hDlg, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);

  for (const DialogItemTemplate& item : t.m_aItems) {
    // Creating the previous control can run dialog code that destroys the dialog; carrying on
    // would create children for a dead parent.
    if (!IsWindow(hDlg)) return nullptr;
    RECT rcItem{MulDiv(item.m_x, nBaseX, 4), MulDiv(item.m_y, nBaseY, 8), 0, 0};
    rcItem.right = rcItem.left + MulDiv(item.m_cx, nBaseX, 4);
    rcItem.bottom = rcItem.top + MulDiv(item.m_cy, nBaseY, 8);
    HWND hCtl = nullptr;
    if (!item.m_strClass.empty() && item.m_strClass.front() == '{') {
      hCtl = CreateComponentWindow(item.m_strClass.c_str(), item.m_dwStyle | WS_CHILD, rcItem, hDlg, item.m_nId);
    } else {
      WNDCLASSA wc;
      // An unregistered class leaves hCtl null and takes the same failure path as a control that
      // could not be created.
      if (GetClassInfoA(hInstance, item.m_strClass.c_str(), &wc)) {
        hCtl = CreateWindowExA(item.m_dwExStyle | WS_EX_NOPARENTNOTIFY, item.m_strClass.c_str(),
                               item.m_strText.c_str(), item.m_dwStyle | WS_CHILD, rcItem.left, rcItem.top,
                               rcItem.right - rcItem.left, rcItem.bottom - rcItem.top, hDlg,
                               reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(item.m_nId)), hInstance,
                               item.m_aData.empty() ? nullptr : const_cast<BYTE*>(item.m_aData.data()));
      }
    }
    if (hCtl == nullptr) {
      if ((t.m_dwStyle & DS_NOFAILCREATE) != 0) continue;
      // Destroying the window brings WM_NCDESTROY, which erases the entry and frees the font, so
      // no cleanup is needed here.
      DestroyWindow(hDlg);
      return nullptr;
    }
    SendMessageA(hCtl, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
  }
  if (!IsWindow(hDlg)) return nullptr;
  HWND hFirst = FirstTabStop(hDlg);
  const LRESULT lInit = SendMessageA(hDlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(hFirst), lInitParam);
  if (!IsWindow(hDlg)) return nullptr;
  if (lInit != 0) {
    // Looked up again because the WM_INITDIALOG handler may have hidden, disabled or added
    // controls since the first search.
    hFirst = FirstTabStop(hDlg);
    if (hFirst != nullptr) {
      const DialogControlHooks* pHooks = ControlHooks();
      if (pHooks != nullptr && pHooks->m_pfnSetFocus != nullptr) {
        pHooks->m_pfnSetFocus(hFirst);
      } else {
        SetFocus(hFirst);
      }
    }
  }
  if ((t.m_dwStyle & WS_VISIBLE) != 0) ShowDialogAfterInit(hDlg);
  return IsWindow(hDlg) ? hDlg : nullptr;
}

HWND CreateDialogParamA(HINSTANCE hInstance, LPCSTR pszTemplate, HWND hWndOwner, DLGPROC pfnDialog,
                        LPARAM lInitParam) {
  return CreateDialogIndirectParamA(hInstance, FindDialogResource(pszTemplate), hWndOwner, pfnDialog, lInitParam);
}

void ShowDialogAfterInit(HWND hDlg) {
  core::WindowRef p = core::Lookup(hDlg);
  if (!p || p->m_bDestroyed || p->m_bHiddenByCall) return;
  INT_PTR nResult = 0;
  // A dialog that called EndDialog during WM_INITDIALOG must not appear for a moment. A modal
  // dialog with WS_VISIBLE comes through here twice, and the second time the visibility test skips
  // ShowWindow.
  if (IsDialogEnded(hDlg, &nResult)) return;
  if (!IsWindowVisible(hDlg)) ShowWindow(hDlg, SW_SHOWNORMAL);
  UpdateWindow(hDlg);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE hInstance, const DialogTemplate* pTemplate, HWND hWndOwner,
                                DLGPROC pfnDialog, LPARAM lInitParam) {
  HWND hDlg = CreateDialogIndirectParamA(hInstance, pTemplate, hWndOwner, pfnDialog, lInitParam);
  if (hDlg == nullptr) return -1;
  // Remembers whether the owner was enabled, so an owner that was already disabled, say by another
  // modal dialog, stays so afterwards.
  const bool bOwnerEnabled = hWndOwner != nullptr && IsWindowEnabled(hWndOwner);
  if (bOwnerEnabled) EnableWindow(hWndOwner, FALSE);
  ShowDialogAfterInit(hDlg);
  INT_PTR nResult = 0;
  MSG msg;
  while (IsWindow(hDlg) && !IsDialogEnded(hDlg, &nResult)) {
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      // The inner loop has consumed WM_QUIT, so it is posted again with the same exit code for the
      // loop outside to end as well.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!IsDialogMessageA(hDlg, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  IsDialogEnded(hDlg, &nResult);
  // The owner is enabled before the dialog is destroyed; a disabled window cannot be activated,
  // and the activation could pass to some other window.
  if (bOwnerEnabled) EnableWindow(hWndOwner, TRUE);
  if (hWndOwner != nullptr && IsWindow(hWndOwner)) SetActiveWindow(hWndOwner);
  if (IsWindow(hDlg)) DestroyWindow(hDlg);
  return nResult;
}

INT_PTR DialogBoxParamA(HINSTANCE hInstance, LPCSTR pszTemplate, HWND hWndOwner, DLGPROC pfnDialog,
                        LPARAM lInitParam) {
  return DialogBoxIndirectParamA(hInstance, FindDialogResource(pszTemplate), hWndOwner, pfnDialog, lInitParam);
}

// Does not destroy the window: a modeless dialog stays hidden until its creator removes it.
// Returns FALSE for a handle with no entry, and a second call replaces the result. ShowWindow
// comes after the lock is released because it sends messages.
BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
  if (!WithInfo(hDlg, [&](DialogInfo& info) {
        info.m_bEnded = true;
        info.m_nResult = nResult;
      }))
    return FALSE;
  ShowWindow(hDlg, SW_HIDE);
  return TRUE;
}

// Writes *pResult whenever the entry exists, which gives 0 before EndDialog, and leaves it
// untouched for an unknown handle.
BOOL IsDialogEnded(HWND hDlg, INT_PTR* pResult) {
  bool bEnded = false;
  WithInfo(hDlg, [&](DialogInfo& info) {
    bEnded = info.m_bEnded;
    if (pResult != nullptr) *pResult = info.m_nResult;
  });
  return bEnded ? TRUE : FALSE;
}

LRESULT DefDlgProcA(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  auto pfn = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(hDlg, DWLP_DLGPROC));
  if (pfn != nullptr) {
    const INT_PTR r = pfn(hDlg, uMsg, wParam, lParam);
    // The procedure may have destroyed the dialog, and nothing below may use the handle then.
    if (!IsWindow(hDlg)) return r;
    if (r != 0) {
      // For the messages listed, the procedure's return value is itself the answer, such as a
      // brush. For the rest, nonzero only says "handled" and the answer is what the procedure
      // stored in DWLP_MSGRESULT.
      switch (uMsg) {
        case WM_INITDIALOG:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_QUERYDRAGICON:
          return r;
        default:
          return GetWindowLongPtrA(hDlg, DWLP_MSGRESULT);
      }
    }
  }
  // The standard controls' part of the dialog processing comes first.
  if (const DialogControlHooks* pHooks = ControlHooks(); pHooks != nullptr && pHooks->m_pfnDefaultMessage != nullptr) {
    if (LRESULT lResult = 0; pHooks->m_pfnDefaultMessage(hDlg, uMsg, wParam, lParam, &lResult)) return lResult;
  }
  switch (uMsg) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_CLOSE: {
      // Closing is turned into a click on IDCANCEL, so the dialog decides what happens. A disabled
      // cancel button blocks it; with no such button the command is still sent, with a null
      // control handle.
      HWND hCancel = GetDlgItem(hDlg, IDCANCEL);
      if (hCancel == nullptr || IsWindowEnabled(hCancel))
        SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(hCancel));
      return 0;
    }
    case WM_SETFOCUS:
      RestoreFocus(hDlg);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND hFocus = GetFocus();
        // Only a focus inside this dialog is remembered; otherwise the earlier value stays.
        if (hFocus != nullptr && IsChild(hDlg, hFocus))
          WithInfo(hDlg, [&](DialogInfo& info) { info.m_hLastFocus = hFocus; });
      } else if (!IsIconic(hDlg)) {
        HWND hFocus = GetFocus();
        if (hFocus == nullptr || !IsChild(hDlg, hFocus)) RestoreFocus(hDlg);
      }
      return 0;
    case WM_NEXTDLGCTL: {
      // A nonzero low word of lParam means wParam is the control's handle; otherwise wParam only
      // gives the direction, nonzero for backwards.
      HWND hNext = LOWORD(static_cast<DWORD_PTR>(lParam)) != 0
                       ? reinterpret_cast<HWND>(wParam)
                       : GetNextDlgTabItem(hDlg, GetFocus(), wParam != 0 ? TRUE : FALSE);
      if (hNext != nullptr) SetFocus(hNext);
      return 0;
    }
    case DM_GETDEFID: {
      WORD nId = 0;
      WithInfo(hDlg, [&](DialogInfo& info) { nId = info.m_nDefId; });
      // The id is in the low word and the DC_HASDEFID mark in the high word, so a plain 0 means no
      // default button.
      return nId != 0 ? MAKELONG(nId, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
      WithInfo(hDlg, [&](DialogInfo& info) { info.m_nDefId = static_cast<WORD>(wParam); });
      return TRUE;
    case WM_NCDESTROY: {
      HFONT hOwned = nullptr;
      {
        Dialogs& d = TheDialogs();
        std::lock_guard<std::mutex> lock(d.m_mutex);
        auto it = d.m_map.find(hDlg);
        if (it != d.m_map.end()) {
          if (it->second.m_bOwnsFont) hOwned = it->second.m_hFont;
          d.m_map.erase(it);
        }
      }
      // Runs outside the lock and before the font is deleted, so the font handle is still valid
      // during the default handling.
      const LRESULT r = DefWindowProcA(hDlg, uMsg, wParam, lParam);
      if (hOwned != nullptr) DeleteObject(hOwned);
      return r;
    }
    default:
      return DefWindowProcA(hDlg, uMsg, wParam, lParam);
  }
}

BOOL IsDialogMessageA(HWND hDlg, MSG* pMsg) {
  // FALSE leaves the message to the caller, which must then translate and dispatch it itself, as
  // the modal loop does.
  if (pMsg == nullptr || pMsg->hwnd == nullptr || !IsWindow(hDlg)) return FALSE;
  if (pMsg->hwnd != hDlg && !IsChild(hDlg, pMsg->hwnd)) return FALSE;
  if (const DialogControlHooks* pHooks = ControlHooks();
      pHooks != nullptr && pHooks->m_pfnHandleKey != nullptr && pHooks->m_pfnHandleKey(hDlg, pMsg))
    return TRUE;
  if (pMsg->message == WM_KEYDOWN) {
    const LRESULT nCode = SendMessageA(pMsg->hwnd, WM_GETDLGCODE, pMsg->wParam, reinterpret_cast<LPARAM>(pMsg));
    // A control that wants all keys, or this very message, gets the key as ordinary input, even
    // Enter or Esc.
    if ((nCode & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) == 0) {
      switch (pMsg->wParam) {
        case VK_TAB:
          if ((nCode & DLGC_WANTTAB) == 0) {
            HWND hNext = GetNextDlgTabItem(hDlg, pMsg->hwnd, GetKeyState(VK_SHIFT) < 0 ? TRUE : FALSE);
            if (hNext != nullptr) SetFocus(hNext);
            return TRUE;
          }
          break;
        case VK_RETURN: {
          int nId = IDOK;
          const LRESULT nDef = SendMessageA(hDlg, DM_GETDEFID, 0, 0);
          if (HIWORD(static_cast<DWORD_PTR>(nDef)) == DC_HASDEFID) nId = LOWORD(static_cast<DWORD_PTR>(nDef));
          // A focused push button beats the stored default: with default id 5 and the focus on
          // button 2, Enter sends 2.
          if ((nCode & DLGC_DEFPUSHBUTTON) != 0 || (nCode & DLGC_UNDEFPUSHBUTTON) != 0) nId = GetDlgCtrlID(pMsg->hwnd);
          HWND hButton = GetDlgItem(hDlg, nId);
          // With the button disabled, Enter is swallowed: no command is sent, yet the key counts
          // as handled.
          if (hButton == nullptr || IsWindowEnabled(hButton))
            SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nId), BN_CLICKED),
                         reinterpret_cast<LPARAM>(hButton));
          return TRUE;
        }
        case VK_ESCAPE: {
          HWND hCancel = GetDlgItem(hDlg, IDCANCEL);
          if (hCancel == nullptr || IsWindowEnabled(hCancel))
            SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(hCancel));
          return TRUE;
        }
        default:
          break;
      }
    }
  }
  // The message is dispatched here, so a caller that sees TRUE must not dispatch it again.
  TranslateMessage(pMsg);
  DispatchMessageA(pMsg);
  return TRUE;
}

BOOL MapDialogRect(HWND hDlg, RECT* pRect) {
  if (pRect == nullptr) return FALSE;
  int nX = 6;
  int nY = 12;
  if (!WithInfo(hDlg, [&](DialogInfo& info) {
        nX = info.m_nBaseX;
        nY = info.m_nBaseY;
      }))
    return FALSE;
  // With 6 x 12 base units, the rectangle (4, 8, 40, 16) becomes (6, 12, 60, 24).
  pRect->left = MulDiv(pRect->left, nX, 4);
  pRect->right = MulDiv(pRect->right, nX, 4);
  pRect->top = MulDiv(pRect->top, nY, 8);
  pRect->bottom = MulDiv(pRect->bottom, nY, 8);
  return TRUE;
}

// A fixed 6 in the low word and 12 in the high word, whatever font a dialog uses; MapDialogRect
// applies a dialog's real units.
LONG GetDialogBaseUnits() { return static_cast<LONG>(MAKELONG(6, 12)); }

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  std::vector<HWND> aStops;
  CollectTabStops(hDlg, &aStops, 0);
  if (aStops.empty()) return nullptr;
  // hCtl, or the nearest window holding it, among the stops (an edit
  // inside a control counts as that control).
  size_t nAt = aStops.size();
  for (HWND h = hCtl; h != nullptr && h != hDlg && nAt == aStops.size(); h = GetParent(h)) {
    for (size_t i = 0; i < aStops.size(); ++i)
      if (aStops[i] == h) nAt = i;
    // Stops the climb at the first window that is not a child, since GetParent would go on to its
    // owner, outside this dialog.
    if ((GetWindowLongA(h, GWL_STYLE) & static_cast<LONG>(WS_CHILD)) == 0) break;
  }
  if (nAt == aStops.size()) return bPrevious ? aStops.back() : aStops.front();
  const size_t n = aStops.size();
  // Wraps at both ends. Adding n first keeps the unsigned sum from going below zero: with 3 stops,
  // the one before index 0 is (0 + 3 - 1) % 3 = 2.
  return aStops[bPrevious ? (nAt + n - 1) % n : (nAt + 1) % n];
}

BOOL SetDlgItemTextA(HWND hDlg, int nId, LPCSTR pszText) { return SetWindowTextA(GetDlgItem(hDlg, nId), pszText); }

UINT GetDlgItemTextA(HWND hDlg, int nId, LPSTR pszBuffer, int nMax) {
  return static_cast<UINT>(GetWindowTextA(GetDlgItem(hDlg, nId), pszBuffer, nMax));
}

LRESULT SendDlgItemMessageA(HWND hDlg, int nId, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return SendMessageA(GetDlgItem(hDlg, nId), uMsg, wParam, lParam);
}
