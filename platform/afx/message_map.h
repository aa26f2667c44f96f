// Message maps in the MFC style. A class declares its map with
// DECLARE_MESSAGE_MAP() and defines it in its source:
//
//   BEGIN_MESSAGE_MAP(CInfoPanel, CWnd)
//     ON_WM_CREATE()
//     ON_WM_PAINT()
//     ON_WM_TIMER()
//     ON_MESSAGE(WM_MONTHVIEW_DAYSELECTED, &CInfoPanel::OnDaySelected)
//     ON_CBN_SELCHANGE(IDC_MONTH_COMBO, &CInfoPanel::OnMonthChanged)
//     ON_BN_CLICKED(IDC_TODAY_BUTTON, &CInfoPanel::OnToday)
//   END_MESSAGE_MAP()
//
// ON_WM_xxx entries call the class's handler of the standard name and
// signature (OnCreate(LPCREATESTRUCT), OnLButtonDown(UINT, CPoint), ...);
// entries with a handler take it as a member pointer (&CClass::OnFoo).
// Lookup walks the class's map, then its base's, so a derived map overrides.
//
// Event sink maps route a hosted component's events (by control id and
// DISPID) to members; the handler's parameters are taken from the event's
// VARIANTs by their C++ types:
//
//   BEGIN_EVENTSINK_MAP(CReelwrightDlg, CDialog)
//     ON_EVENT(CReelwrightDlg, 1001, 1, OnExportFinished, VTS_NONE)
//     ON_EVENT(CReelwrightDlg, 1001, 2, OnExportProgress, VTS_R8 VTS_R8)
//   END_EVENTSINK_MAP()
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/core/messages.h"
#include "platform/system/variant.h"

// Turns the macro lines of a class into static tables that map a message, command or component
// event to a member function. Each entry holds the values to match and a captureless lambda, which
// casts the CCmdTarget to the class, unpacks the arguments and calls the member. The BEGIN macros
// open a function and an array and define ThisClass and TheBaseClass; entries and the END macros
// rely on these names, so they work only in between. Each table also points to the base's getter,
// which forms the chain that lookup follows.
class CCmdTarget;

// Calls the handler; returns TRUE when it handled the message (result in
// *pResult).
using AfxMsgThunk = BOOL (*)(CCmdTarget* pTarget, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

// Entries for plain window messages leave the code and both ids at 0; commands and notifications
// fill them in. All fields are plain data, so a table can be a static array.
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // 0 ends the map
  UINT nCode;     // notification code (WM_COMMAND, WM_NOTIFY)
  UINT nID;       // first control or command id
  // Equal to nID for an entry with a single id, so one range test, nID <= id <= nLastID, serves
  // both kinds.
  UINT nLastID;   // last id of a range
  // An address and not a value, because the number is known only after registration at run time;
  // null in all other entries.
  const UINT* pnRegistered;  // ON_REGISTERED_MESSAGE: where the number is kept
  AfxMsgThunk pfn;
};

struct AFX_MSGMAP {
  // A function and not a pointer to the map: the base's table is a local static built on first
  // call, so the order in which sources are initialized does not matter.
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

using AfxEventThunk = BOOL (*)(CCmdTarget* pTarget, const std::vector<VARIANT>& params);

// Matched by control id together with dispid, so two controls can raise the same dispid and reach
// different handlers.
struct AFX_EVENTSINKMAP_ENTRY {
  UINT nCtlID;  // 0 ends the map
  DISPID dispid;
  AfxEventThunk pfn;
};

struct AFX_EVENTSINKMAP {
  const AFX_EVENTSINKMAP* (*pfnGetBaseMap)();
  const AFX_EVENTSINKMAP_ENTRY* lpEntries;
};

// Messages reflected back to the control that sent them to its parent.
constexpr UINT WM_REFLECT_BASE = 0xBC00;
// The code of a command from a menu or accelerator.
constexpr UINT CN_COMMAND = 0;

// The getter that is static names one class's own table, while the virtual one finds the table of
// the object's real class. The macro ends in a private section, so members declared after it are
// private unless a new access specifier follows.
#define DECLARE_MESSAGE_MAP()                                  \
 protected:                                                    \
  static const AFX_MSGMAP* GetThisMessageMap();                \
  const AFX_MSGMAP* GetMessageMap() const override;            \
                                                               \
 private:

// Leaves the array and the function body open; without END_MESSAGE_MAP the source does not
// compile. baseClass must have, or inherit, a GetThisMessageMap.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                    \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                               \
    using ThisClass [[maybe_unused]] = theClass;                                  \
    using TheBaseClass [[maybe_unused]] = baseClass;                              \
    static const AFX_MSGMAP_ENTRY s_entries[] = {
// The all-zero entry is what stops a walk through the array, which carries no length. Both statics
// outlive the call, so the returned pointer stays valid for the whole run.
#define END_MESSAGE_MAP()                                                  \
  {0, 0, 0, 0, nullptr, nullptr}                                           \
  }                                                                        \
  ;                                                                        \
  static const AFX_MSGMAP s_map = {&TheBaseClass::GetThisMessageMap, &s_entries[0]}; \
  return &s_map;                                                           \
  }

// ---- Helpers the entries use ----------------------------------------------------
namespace afx_detail {
// There is no run-time check: p must really be a T. This holds when the entry was reached through
// the object's own map chain.
template <typename T>
T* Target(CCmdTarget* p) {
  return static_cast<T*>(p);
}
inline LPARAM Result(LRESULT* p, LRESULT v) {
  *p = v;
  return TRUE;
}

// An event parameter converted to the handler's parameter type.
template <typename T>
T FromVariant(const VARIANT& v) {
  using U = std::remove_cv_t<std::remove_reference_t<T>>;
  // The branch is chosen at compile time from the handler's parameter type, with const and
  // references stripped, so const double& converts like double.
  if constexpr (std::is_same_v<U, double>) {
    double d = 0;
    // Tries the wider types first and takes the first getter that succeeds. If only VariantGetI2
    // accepts the value, a short 7 arrives as 7.0; if none does, the handler gets 0.
    if (!VariantGetR8(v, &d)) {
      float f = 0;
      LONG l = 0;
      SHORT s = 0;
      if (VariantGetR4(v, &f)) d = f;
      else if (VariantGetI4(v, &l)) d = l;
      else if (VariantGetI2(v, &s)) d = s;
    }
    return d;
  } else if constexpr (std::is_same_v<U, float>) {
    // Unlike double, float has no fallback to other types; the same goes for short below.
    float f = 0;
    VariantGetR4(v, &f);
    return f;
  } else if constexpr (std::is_same_v<U, short>) {
    SHORT s = 0;
    VariantGetI2(v, &s);
    return s;
  } else if constexpr (std::is_same_v<U, long> || std::is_same_v<U, int>) {
    // int and long share one path. A value that is not an I4 is tried as an I2 and then as a
    // Boolean, which has the last word if both getters succeed.
    LONG l = 0;
    if (!VariantGetI4(v, &l)) {
      SHORT s = 0;
      if (VariantGetI2(v, &s)) l = s;
      BOOL b = FALSE;
      if (VariantGetBool(v, &b)) l = b;
    }
    return static_cast<U>(l);
  } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, LPCSTR>) {
    // The pointer leads into the VARIANT's own string and is good only while the parameter vector
    // lives. A handler that needs the text after it returns must copy it.
    return v.bstrVal.c_str();
  } else {
    // The condition depends on U, so it fails only when a handler really uses an unsupported type;
    // a plain false could stop every build.
    static_assert(sizeof(U) == 0, "unsupported event parameter type");
  }
}

template <typename C, typename R, typename... Args, size_t... I>
BOOL CallEventImpl(C* p, R (C::*pfn)(Args...), const std::vector<VARIANT>& params, std::index_sequence<I...>) {
  // With too few parameters the handler is not called and the event counts as unhandled. Surplus
  // ones are ignored.
  if (params.size() < sizeof...(Args)) return FALSE;
  // A handler's return value is dropped in either case; TRUE says only that it was called.
  if constexpr (std::is_void_v<R>) {
    (p->*pfn)(FromVariant<Args>(params[I])...);
    return TRUE;
  } else {
    (p->*pfn)(FromVariant<Args>(params[I])...);
    return TRUE;
  }
}
// T is the class named in the map and C the class that declares the member. They differ when the
// handler is inherited, since &Derived::OnFoo then has the base's member type; T has to be named
// explicitly to make the downcast right.
template <typename T, typename C, typename R, typename... Args>
BOOL CallEvent(CCmdTarget* p, R (C::*pfn)(Args...), const std::vector<VARIANT>& params) {
  return CallEventImpl<C>(static_cast<T*>(p), pfn, params, std::index_sequence_for<Args...>{});
}
}  // namespace afx_detail

// The body is pasted into the lambda and may use pThis, wParam, lParam and _r. Commas in it must
// stand inside parentheses, or the preprocessor splits the argument. TRUE is returned whatever the
// handler did, so it cannot decline the message this way; a body that does not set *_r leaves the
// caller's value. The macro ends in a comma, which is why map entries are written without
// separators.
#define AFX_MSG_ENTRY(msg, body) \
  {msg, 0, 0, 0, nullptr, [](CCmdTarget* _p, WPARAM wParam, LPARAM lParam, LRESULT* _r) -> BOOL { \
     (void)wParam; (void)lParam; (void)_r;                                                      \
     auto* pThis = afx_detail::Target<ThisClass>(_p);                                           \
     body                                                                                        \
     return TRUE;                                                                               \
   }},

// ---- Window messages --------------------------------------------------------------
#define ON_WM_CREATE() \
  AFX_MSG_ENTRY(WM_CREATE, *_r = pThis->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));)
// WM_DESTROY carries no arguments and its result has no meaning, so *_r is left alone.
#define ON_WM_DESTROY() AFX_MSG_ENTRY(WM_DESTROY, pThis->OnDestroy();)
#define ON_WM_NCDESTROY() AFX_MSG_ENTRY(WM_NCDESTROY, pThis->OnNcDestroy();)
#define ON_WM_CLOSE() AFX_MSG_ENTRY(WM_CLOSE, pThis->OnClose();)
#define ON_WM_PAINT() AFX_MSG_ENTRY(WM_PAINT, pThis->OnPaint();)
// The handler's result goes back to the sender, where nonzero means that the background has been
// erased. CDC and CWnd appear only in macro text, so a source that expands these entries must have
// their declarations.
#define ON_WM_ERASEBKGND() \
  AFX_MSG_ENTRY(WM_ERASEBKGND, *_r = pThis->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));)
#define ON_WM_TIMER() AFX_MSG_ENTRY(WM_TIMER, pThis->OnTimer(static_cast<UINT_PTR>(wParam));)
// wParam is the kind of sizing; lParam packs the client width in the low word and the height in
// the high word. 0x00C80140 gives cx = 320 and cy = 200.
#define ON_WM_SIZE() \
  AFX_MSG_ENTRY(WM_SIZE, pThis->OnSize(static_cast<UINT>(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));)
// The words are read as signed, since a window can lie left of or above the screen's origin: a low
// word of 0xFFF6 is x = -10.
#define ON_WM_MOVE() AFX_MSG_ENTRY(WM_MOVE, pThis->OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));)
#define ON_WM_SHOWWINDOW() \
  AFX_MSG_ENTRY(WM_SHOWWINDOW, pThis->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));)
#define ON_WM_ENABLE() AFX_MSG_ENTRY(WM_ENABLE, pThis->OnEnable(static_cast<BOOL>(wParam));)
// wParam is split: the low word is the activation state, the high word is nonzero for a minimized
// window. lParam is the other window and may be null.
#define ON_WM_ACTIVATE()                                                                         \
  AFX_MSG_ENTRY(WM_ACTIVATE, pThis->OnActivate(LOWORD(wParam),                                   \
                                               CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), \
                                               static_cast<BOOL>(HIWORD(wParam)));)
// The window passed is the one losing the focus; in ON_WM_KILLFOCUS it is the one receiving it.
#define ON_WM_SETFOCUS() \
  AFX_MSG_ENTRY(WM_SETFOCUS, pThis->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));)
#define ON_WM_KILLFOCUS() \
  AFX_MSG_ENTRY(WM_KILLFOCUS, pThis->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));)
#define ON_WM_CAPTURECHANGED() \
  AFX_MSG_ENTRY(WM_CAPTURECHANGED, pThis->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(lParam)));)
// Shared by the mouse entries with the signature (UINT, CPoint). The signed coordinates matter
// when the mouse is captured and leaves the window: a low word of 0xFFFB is x = -5, not 65531.
#define AFX_MOUSE_ENTRY(msg, fn) \
  AFX_MSG_ENTRY(msg, pThis->fn(static_cast<UINT>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));)
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
// Same unpacking but another meaning: the first argument is a hit-test code instead of key flags,
// and the point is in screen coordinates.
#define ON_WM_NCLBUTTONDOWN() AFX_MOUSE_ENTRY(WM_NCLBUTTONDOWN, OnNcLButtonDown)
// The point is in screen coordinates, so a handler must convert it before comparing it with client
// rectangles.
#define ON_WM_NCHITTEST() \
  AFX_MSG_ENTRY(WM_NCHITTEST, *_r = pThis->OnNcHitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));)
// The low word of lParam is the hit-test code and the high word the mouse message that caused the
// call. A nonzero result stops further processing, so the cursor set by the handler stays.
#define ON_WM_SETCURSOR()                                                                                   \
  AFX_MSG_ENTRY(WM_SETCURSOR, *_r = pThis->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),    \
                                                       LOWORD(static_cast<DWORD_PTR>(lParam)),              \
                                                       HIWORD(static_cast<DWORD_PTR>(lParam)));)
// The point is in screen coordinates. A request from the keyboard has lParam -1, which unpacks to
// (-1, -1), so a handler has to choose a position itself.
#define ON_WM_CONTEXTMENU()                                                                     \
  AFX_MSG_ENTRY(WM_CONTEXTMENU, pThis->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), \
                                                     CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));)
// wParam is the key, or the character for WM_CHAR. The low word of lParam is the repeat count and
// the high word the flags: 0x001E0001 gives a count of 1 and flags 0x001E. Bit 30 of lParam, the
// previous key state, is therefore 0x4000 in the flags.
#define AFX_KEY_ENTRY(msg, fn)                                                                        \
  AFX_MSG_ENTRY(msg, pThis->fn(static_cast<UINT>(wParam), LOWORD(static_cast<DWORD_PTR>(lParam)), \
                               HIWORD(static_cast<DWORD_PTR>(lParam)));)
#define ON_WM_KEYDOWN() AFX_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() AFX_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_GETDLGCODE() AFX_MSG_ENTRY(WM_GETDLGCODE, *_r = static_cast<LRESULT>(pThis->OnGetDlgCode());)
// The system uses the low four bits of wParam itself, so a handler should compare nID & 0xFFF0
// with the SC_ values.
#define ON_WM_SYSCOMMAND() AFX_MSG_ENTRY(WM_SYSCOMMAND, pThis->OnSysCommand(static_cast<UINT>(wParam), lParam);)
#define ON_WM_QUERYDRAGICON() \
  AFX_MSG_ENTRY(WM_QUERYDRAGICON, *_r = reinterpret_cast<LRESULT>(pThis->OnQueryDragIcon());)
#define ON_WM_DRAWITEM() \
  AFX_MSG_ENTRY(WM_DRAWITEM, pThis->OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));)
// The answer travels through the structure that lParam points to, which the handler fills in, and
// not through *_r.
#define ON_WM_MEASUREITEM()                                    \
  AFX_MSG_ENTRY(WM_MEASUREITEM, pThis->OnMeasureItem(static_cast<int>(wParam), \
                                                     reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));)
// WM_CTLCOLOR stands for every WM_CTLCOLORxxx message; nCtlColor says which.
constexpr UINT WM_CTLCOLOR = 0x0019;
// The handler's brush becomes the result. Since one number stands for all the colour messages, the
// control type cannot be read from the message; it comes from CWnd::CurrentCtlColorType(), which
// must be set before the entry runs.
#define ON_WM_CTLCOLOR()                                                                                \
  AFX_MSG_ENTRY(WM_CTLCOLOR, *_r = reinterpret_cast<LRESULT>(pThis->OnCtlColor(                         \
                                 CDC::FromHandle(reinterpret_cast<HDC>(wParam)),                        \
                                 CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), CWnd::CurrentCtlColorType()));)

// ---- Messages to members of one's own -----------------------------------------------
// Handler: LRESULT OnFoo(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                                                       \
  {message, 0, 0, 0, nullptr, [](CCmdTarget* _p, WPARAM w, LPARAM l, LRESULT* _r) -> BOOL { \
     *_r = (afx_detail::Target<ThisClass>(_p)->*(memberFxn))(w, l);                          \
     return TRUE;                                                                            \
   }},
// nMessageVariable holds a number from RegisterWindowMessageA.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                            \
  {0xC000, 0, 0, 0, &(nMessageVariable), [](CCmdTarget* _p, WPARAM w, LPARAM l, LRESULT* _r) -> BOOL { \
     *_r = (afx_detail::Target<ThisClass>(_p)->*(memberFxn))(w, l);                                    \
     return TRUE;                                                                                      \
   }},

// ---- Commands and notifications ------------------------------------------------------
// Handler: void OnFoo().
#define ON_CONTROL(code, id, memberFxn)                                                                  \
  {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), nullptr,            \
   [](CCmdTarget* _p, WPARAM, LPARAM, LRESULT*) -> BOOL {                                                \
     (afx_detail::Target<ThisClass>(_p)->*(memberFxn))();                                                \
     return TRUE;                                                                                        \
   }},
// ON_COMMAND(IDOK, ...) becomes a WM_COMMAND entry with code 0 and the range IDOK to IDOK.
#define ON_COMMAND(id, memberFxn) ON_CONTROL(CN_COMMAND, id, memberFxn)
// Handler: void OnFoo(UINT nID).
#define ON_COMMAND_RANGE(idFirst, idLast, memberFxn)                                             \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(idFirst), static_cast<UINT>(idLast), nullptr,        \
   [](CCmdTarget* _p, WPARAM w, LPARAM, LRESULT*) -> BOOL {                                      \
     (afx_detail::Target<ThisClass>(_p)->*(memberFxn))(static_cast<UINT>(w));                    \
     return TRUE;                                                                                \
   }},
// BN_CLICKED is 0, the same as CN_COMMAND, so this entry equals ON_COMMAND for the same id. That
// is how a dialog's ON_COMMAND(IDOK, ...) also receives clicks on its OK button.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
// In Win32 this reports a choice made by the user; setting the selection with CB_SETCURSEL does
// not send it.
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
// Win32 edit controls send EN_UPDATE before the changed text is drawn and EN_CHANGE after it.
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
// Handler: void OnFoo(NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, memberFxn)                                                              \
  {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), nullptr,         \
   [](CCmdTarget* _p, WPARAM, LPARAM l, LRESULT* _r) -> BOOL {                                      \
     (afx_detail::Target<ThisClass>(_p)->*(memberFxn))(reinterpret_cast<NMHDR*>(l), _r);            \
     return TRUE;                                                                                   \
   }},
// A notification handled by the control that sent it. Handler: void OnFoo().
#define ON_CONTROL_REFLECT(code, memberFxn)                                             \
  {WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0, nullptr,                  \
   [](CCmdTarget* _p, WPARAM, LPARAM, LRESULT*) -> BOOL {                               \
     (afx_detail::Target<ThisClass>(_p)->*(memberFxn))();                               \
     return TRUE;                                                                       \
   }},

// ---- Event sinks --------------------------------------------------------------------
#define DECLARE_EVENTSINK_MAP()                                    \
 protected:                                                        \
  static const AFX_EVENTSINKMAP* GetThisEventSinkMap();            \
  const AFX_EVENTSINKMAP* GetEventSinkMap() const override;        \
                                                                   \
 private:

// Built like BEGIN_MESSAGE_MAP, but with its own getters and entry type, so a class can have both
// maps.
#define BEGIN_EVENTSINK_MAP(theClass, baseClass)                                              \
  const AFX_EVENTSINKMAP* theClass::GetEventSinkMap() const { return GetThisEventSinkMap(); } \
  const AFX_EVENTSINKMAP* theClass::GetThisEventSinkMap() {                                   \
    using ThisClass [[maybe_unused]] = theClass;                                              \
    using TheBaseClass [[maybe_unused]] = baseClass;                                          \
    static const AFX_EVENTSINKMAP_ENTRY s_entries[] = {
// A control id of 0 ends the table, so an ON_EVENT entry must not use it: that entry and those
// after it would never be found.
#define END_EVENTSINK_MAP()                                                              \
  {0, 0, nullptr}                                                                        \
  }                                                                                      \
  ;                                                                                      \
  static const AFX_EVENTSINKMAP s_map = {&TheBaseClass::GetThisEventSinkMap, &s_entries[0]}; \
  return &s_map;                                                                         \
  }
// The parameter list (VTS_...) documents the event; the handler's own
// parameter types decide the conversion.
#define ON_EVENT(theClass, id, dispid, pfnHandler, vtsParams)                                  \
  {static_cast<UINT>(id), static_cast<DISPID>(dispid),                                         \
   [](CCmdTarget* _p, const std::vector<VARIANT>& _params) -> BOOL {                           \
     return afx_detail::CallEvent<theClass>(_p, &theClass::pfnHandler, _params);               \
   }},
