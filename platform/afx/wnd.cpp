// CWnd's binding to windows and its message routing.
#include "platform/afx/wnd.h"

#include <memory>
#include <unordered_map>

#include "platform/afx/afx_gdi.h"
#include "platform/afx/data_exchange.h"
#include "platform/afx/win_app.h"
#include "platform/controls/controls_startup.h"
#include "platform/core/component_site.h"
#include "platform/core/dialog.h"

namespace {

// Holds the window bookkeeping of one thread. The permanent map points to objects owned elsewhere,
// while the temporary map owns the wrappers that FromHandle makes. A handle found in the permanent
// map takes precedence.
struct ThreadMaps {
  std::unordered_map<HWND, CWnd*> m_permanent;
  std::unordered_map<HWND, std::unique_ptr<CWnd>> m_temporary;
  // The object waiting for the next window created on this thread; null when none is waiting.
  CWnd* m_pWndInit = nullptr;
  // The message now being handled, which Default and ReflectLastMsg read back.
  MSG m_lastSent{};
  UINT m_nCtlColor = 0;
};
ThreadMaps& Maps() {
  thread_local ThreadMaps s_maps;
  return s_maps;
}

void CreateHook(HWND hWnd, const CREATESTRUCTA*) {
  ThreadMaps& m = Maps();
  CWnd* pWnd = m.m_pWndInit;
  if (pWnd == nullptr) return;
  // Cleared before attaching, so that another window created meanwhile cannot be bound to the same
  // object.
  m.m_pWndInit = nullptr;
  pWnd->SubclassWindow(hWnd);
}

BOOL PreTranslateHook(MSG* pMsg) { return AfxPreTranslateMessage(pMsg); }

void InstallHooks() {
  // The static initialiser makes the set-up run once per process, however many window objects are
  // constructed.
  static const bool s_bDone = [] {
    // A window object made from another static initialiser may come before
    // the controls' own start-up.
    controls::StartControls();
    SetWindowCreateHook(CreateHook);
    SetPreTranslateHook(PreTranslateHook);
    return true;
  }();
  (void)s_bDone;
}

// A temporary wrapper never owns its window.
class CTempWnd : public CWnd {
 public:
  explicit CTempWnd(HWND hWnd) { m_hWnd = hWnd; }
  // Clearing the handle makes the base destructor return early and leave the window alone.
  ~CTempWnd() override { m_hWnd = nullptr; }
};

}  // namespace

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd() { InstallHooks(); }

// Used for the placement constants such as HWND_TOP. It neither installs hooks nor enters the
// handle in a map, so the destructor has no window to destroy.
CWnd::CWnd(HWND hWndSpecial) : m_hWnd(hWndSpecial) {}

CWnd::~CWnd() {
  if (m_hWnd == nullptr) return;
  auto& perm = Maps().m_permanent;
  auto it = perm.find(m_hWnd);
  if (it != perm.end() && it->second == this) {
    // The window dies with its object; messages now reach CWnd's handlers.
    ::DestroyWindow(m_hWnd);
    // Looked up again because WM_NCDESTROY normally erases the entry during DestroyWindow, which
    // leaves the earlier iterator invalid.
    it = perm.find(m_hWnd);
    if (it != perm.end() && it->second == this) perm.erase(it);
  }
  m_hWnd = nullptr;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  if (hWnd == nullptr) return nullptr;
  auto& perm = Maps().m_permanent;
  auto it = perm.find(hWnd);
  return it == perm.end() ? nullptr : it->second;
}

// Tries the permanent object, then an existing wrapper, and makes a new wrapper only for a live
// window. A wrapper is not for keeping: idle cleanup removes it once its window is gone, and
// Attach removes it when a real object takes over.
CWnd* CWnd::FromHandle(HWND hWnd) {
  if (hWnd == nullptr) return nullptr;
  if (CWnd* p = FromHandlePermanent(hWnd)) return p;
  auto& temp = Maps().m_temporary;
  auto it = temp.find(hWnd);
  if (it != temp.end()) return it->second.get();
  if (!::IsWindow(hWnd)) return nullptr;
  auto p = std::make_unique<CTempWnd>(hWnd);
  CWnd* pRaw = p.get();
  temp.emplace(hWnd, std::move(p));
  return pRaw;
}

void CWnd::DeleteTempMap() {
  auto& temp = Maps().m_temporary;
  for (auto it = temp.begin(); it != temp.end();) {
    if (!::IsWindow(it->first)) {
      // erase returns the next valid iterator, so the loop must not advance again on this branch.
      it = temp.erase(it);
    } else {
      ++it;
    }
  }
}

BOOL CWnd::Attach(HWND hWndNew) {
  // An object holds one window at a time, and a window has at most one permanent object; a breach
  // of either rule is refused with no state changed.
  if (hWndNew == nullptr || m_hWnd != nullptr || !::IsWindow(hWndNew)) return FALSE;
  auto& perm = Maps().m_permanent;
  if (perm.count(hWndNew) != 0) return FALSE;
  Maps().m_temporary.erase(hWndNew);
  m_hWnd = hWndNew;
  perm[hWndNew] = this;
  return TRUE;
}

// Only forgets the pairing; the window lives on, and its window procedure stays as it is.
HWND CWnd::Detach() {
  HWND hWnd = m_hWnd;
  if (hWnd != nullptr) {
    auto& perm = Maps().m_permanent;
    auto it = perm.find(hWnd);
    if (it != perm.end() && it->second == this) perm.erase(it);
  }
  m_hWnd = nullptr;
  return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  // Attached before the procedure is swapped, so that AfxWndProc finds the object from its first
  // message on.
  if (!Attach(hWnd)) return FALSE;
  auto pfnOld = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
  // AfxWndProc is not stored as the previous procedure, since DefWindowProc would then call back
  // into it without end.
  if (pfnOld != AfxWndProc) m_pfnSuper = pfnOld;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (pParent == nullptr) return FALSE;
  return SubclassWindow(::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)));
}

HWND CWnd::UnsubclassWindow() {
  if (m_hWnd == nullptr) return nullptr;
  // The old procedure goes back before Detach, because m_hWnd is cleared there.
  if (m_pfnSuper != nullptr) ::SetWindowLongPtrA(m_hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

// Names the object that CreateHook binds to the next window. Pair it with AfxUnhookWindowCreate
// after the creating call, so that an unused request cannot catch a later window.
void AfxHookWindowCreate(CWnd* pWnd) {
  InstallHooks();
  Maps().m_pWndInit = pWnd;
}

BOOL AfxUnhookWindowCreate() {
  ThreadMaps& m = Maps();
  // A null pointer means that CreateHook took the object; if it is still set, no window was bound
  // and FALSE is returned.
  const BOOL bTaken = m.m_pWndInit == nullptr;
  m.m_pWndInit = nullptr;
  return bTaken;
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  ThreadMaps& m = Maps();
  // Handlers can send further messages, which come through here again. Saving and restoring keeps
  // the outer message current once the inner one is done.
  const MSG old = m.m_lastSent;
  m.m_lastSent = MSG{hWnd, nMsg, wParam, lParam, 0, {0, 0}};
  const LRESULT lResult = pWnd->WindowProc(nMsg, wParam, lParam);
  m.m_lastSent = old;
  // The handler may have deleted the object, so the pointer is only compared with the map until
  // the match proves that it is still attached.
  if (nMsg == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd) {
    // The window is gone: the object lets go of it whatever its handlers did.
    if (pWnd->m_pfnSuper != nullptr)
      ::SetWindowLongPtrA(hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(pWnd->m_pfnSuper));
    pWnd->Detach();
    // Comes last because an override may delete the object; nothing after it uses pWnd.
    pWnd->PostNcDestroy();
  }
  return lResult;
}

LRESULT AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  if (pWnd == nullptr) return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
  return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

// ---- Routing ------------------------------------------------------------------

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT lResult = 0;
  // The message maps come first; a message that no handler takes goes to the previous window
  // procedure or the system default.
  if (!OnWndMsg(message, wParam, lParam, &lResult)) lResult = DefWindowProc(message, wParam, lParam);
  return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper != nullptr) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Replays the message as it first arrived, so a handler that changes its own arguments does not
// affect what the default handling sees.
LRESULT CWnd::Default() {
  const MSG& msg = Maps().m_lastSent;
  return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

const MSG* CWnd::GetCurrentMessage() { return &Maps().m_lastSent; }

UINT CWnd::CurrentCtlColorType() { return Maps().m_nCtlColor; }

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT lResult = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    if (pNMHDR == nullptr || pNMHDR->hwndFrom == nullptr || !OnNotify(wParam, lParam, &lResult)) return FALSE;
    *pResult = lResult;
    return TRUE;
  }
  if (message == WM_INITDIALOG) {
    *pResult = HandleInitDialog(wParam, lParam);
    return TRUE;
  }
  if (message == ComponentEventMessage()) {
    const auto* pEvent = reinterpret_cast<const ComponentEvent*>(lParam);
    if (pEvent == nullptr || pEvent->m_pParams == nullptr) return FALSE;
    *pResult = OnEvent(pEvent->m_nId, pEvent->m_dispid, *pEvent->m_pParams);
    return TRUE;
  }
  UINT nLookup = message;
  // The separate colour messages share one WM_CTLCOLOR entry, and the kind is kept as an offset:
  // WM_CTLCOLORMSGBOX gives 0 and WM_CTLCOLORSTATIC gives 6.
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    nLookup = WM_CTLCOLOR;
    Maps().m_nCtlColor = message - WM_CTLCOLORMSGBOX;
  }
  const AFX_MSGMAP_ENTRY* e = FindMessageEntry(nLookup, 0, 0);
  if (e == nullptr) return FALSE;
  return e->pfn(this, wParam, lParam, pResult);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nID = LOWORD(wParam);
  HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
  const int nCode = HIWORD(wParam);
  // With lParam 0, as for a menu command or a posted command, there is no control to ask and
  // routing starts with this window.
  if (hWndCtrl != nullptr && ::IsWindow(hWndCtrl)) {
    // The control that sent it may take it first (ON_CONTROL_REFLECT).
    if (ReflectLastMsg(hWndCtrl)) return TRUE;
  }
  if (nID == 0) return FALSE;
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
  // The sending control is offered the notification first; this window's map is searched only if
  // the control declines.
  if (ReflectLastMsg(pNMHDR->hwndFrom, pResult)) return TRUE;
  const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_NOTIFY, pNMHDR->code, static_cast<UINT>(pNMHDR->idFrom));
  if (e == nullptr) return FALSE;
  return e->pfn(this, 0, lParam, pResult);
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  // Only a child with a permanent object can have handlers, so no temporary wrapper is made. The
  // message is taken from m_lastSent, so this works only while the parent is still handling it.
  CWnd* pWnd = FromHandlePermanent(hWndChild);
  if (pWnd == nullptr) return FALSE;
  const MSG msg = Maps().m_lastSent;
  LRESULT lResult = 0;
  const BOOL bDone = pWnd->OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult != nullptr ? pResult : &lResult);
  return bDone;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_COMMAND: {
      // Adding WM_REFLECT_BASE keeps a control's reflected entries apart from those for messages
      // sent to the control itself. The notification code takes part in the match, but the id does
      // not.
      const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0);
      if (e == nullptr) return FALSE;
      return e->pfn(this, wParam, lParam, pResult);
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_REFLECT_BASE + message, 0, 0);
      if (e == nullptr) return FALSE;
      return e->pfn(this, wParam, lParam, pResult);
    }
    default:
      // WM_NOTIFY ends here too, so a control sees its own notifications only by overriding
      // OnChildNotify.
      return FALSE;
  }
}

LRESULT CWnd::HandleInitDialog(WPARAM, LPARAM) {
  RECT rcOld{};
  ::GetWindowRect(m_hWnd, &rcOld);
  const DWORD dwStyleOld = GetStyle();
  HWND hWnd = m_hWnd;
  // Runs the default dialog start-up between two readings of position and style, whose comparison
  // shows what the initialisation changed.
  const LRESULT lResult = Default();
  // The initialisation may have destroyed the window or detached it; then there is nothing left to
  // place.
  if (!::IsWindow(hWnd) || m_hWnd != hWnd) return lResult;
  // A dialog that its initialisation neither moved nor showed opens centred
  // on its owner (or the screen).
  RECT rc{};
  ::GetWindowRect(m_hWnd, &rc);
  HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
  // An owner that is still enabled also leaves the dialog where it is.
  if ((dwStyleOld & WS_VISIBLE) == 0 && (GetStyle() & (WS_VISIBLE | WS_CHILD)) == 0 && rc.left == rcOld.left &&
      rc.top == rcOld.top && (hOwner == nullptr || !::IsWindowEnabled(hOwner))) {
    CenterWindow();
  }
  return lResult;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

void CWnd::PostNcDestroy() {}

void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  // The flag sets the direction for DoDataExchange: TRUE reads from the controls, FALSE writes to
  // them.
  CDataExchange dx(this, bSaveAndValidate);
  DoDataExchange(&dx);
  return TRUE;
}

BOOL AfxWalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd != nullptr && pWnd->PreTranslateMessage(pMsg)) return TRUE;
    if (hWnd == hWndStop) break;
    // Stops at the first window that is not a child, because GetParent would return the owner of a
    // popup and offer it messages meant for another window.
    if ((::GetWindowLongA(hWnd, GWL_STYLE) & static_cast<LONG>(WS_CHILD)) == 0) break;
  }
  return FALSE;
}

BOOL AfxPreTranslateMessage(MSG* pMsg) {
  if (pMsg == nullptr) return FALSE;
  // Windows are asked from the target outwards and the application last; a TRUE from one of them
  // means the message must not be dispatched.
  if (pMsg->hwnd != nullptr && AfxWalkPreTranslateTree(nullptr, pMsg)) return TRUE;
  CWinApp* pApp = AfxGetApp();
  return pApp != nullptr && pApp->PreTranslateMessage(pMsg);
}

void AfxIdleCleanup() {
  CWnd::DeleteTempMap();
  CDC::DeleteTempMap();
  CGdiObject::DeleteTempMap();
}
