// The window manager's own state: window objects and the handle table,
// window classes, per-thread queues and thread state. Internal to
// platform/core.
//
// Threads: a window belongs to the thread that created it; only that thread
// changes it or its place in the tree. Other threads reach a window to post
// or send to it, to read its title, or to walk the tree (GetWindow,
// GetParent, IsChild, GetDlgItem, FindWindowExA, EnumChildWindows). The
// table lock guards the handle slots, the top-level list, every window's
// parent and child list, and its title: the owner changes them only under
// it, and other threads read them only under it. The owner reads its own
// windows' tree without it (painting, hit tests), since no one else writes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/driver.h"
#include "platform/core/messages.h"
#include "platform/core/styles.h"
#include "platform/core/timer.h"
#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"

namespace core {

struct WindowClass {
  std::string m_strName;
  UINT m_nStyle = 0;
  WNDPROC m_pfnProc = nullptr;
  HINSTANCE m_hInstance = nullptr;
  HICON m_hIcon = nullptr;
  HCURSOR m_hCursor = nullptr;
  HBRUSH m_hbrBackground = nullptr;
  int m_cbWndExtra = 0;
};

class MessageQueue;

// A message sent from another thread, waiting for the owner to handle it.
struct SentMessage {
  HWND m_hWnd = nullptr;
  UINT m_nMsg = 0;
  WPARAM m_wParam = 0;
  LPARAM m_lParam = 0;
  LRESULT m_lResult = 0;
  bool m_bDone = false;
  std::shared_ptr<MessageQueue> m_pSender;
};

// Input and window-manager requests as the driver reported them, turned
// into messages when the input thread takes them from its queue.
struct RawInput {
  enum class Kind { kMouse, kKey, kChar, kClose, kMinimize, kRestore, kMoved };
  Kind m_kind = Kind::kMouse;
  POINT m_pt{0, 0};
  MouseButton m_button = MouseButton::kNone;
  bool m_bDown = false;
  int m_nVirtKey = 0;
  UINT m_nChar = 0;
  HWND m_hWnd = nullptr;
};

class MessageQueue {
 public:
  explicit MessageQueue(DWORD nThreadId) : m_nThreadId(nThreadId) {}
  // Ends a wait of the owning thread (any thread may call it).
  void Wake();
  // Whether anything that needs no clock is waiting (lock held).
  bool HasWorkLocked() const {
    return !m_aPosted.empty() || !m_aSent.empty() || !m_aTasks.empty() || !m_aInput.empty() || m_bQuit;
  }

  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::deque<MSG> m_aPosted;
  std::deque<std::shared_ptr<SentMessage>> m_aSent;
  std::deque<std::function<void()>> m_aTasks;
  std::deque<RawInput> m_aInput;
  bool m_bQuit = false;
  int m_nQuitCode = 0;
  bool m_bWoken = false;
  bool m_bAlive = true;
  std::atomic<bool> m_bInputThread{false};
  const DWORD m_nThreadId;
};

struct WindowObject;

struct TimerEntry {
  HWND m_hWnd = nullptr;
  UINT_PTR m_nId = 0;
  UINT m_nPeriod = 0;
  std::uint64_t m_nDue = 0;
  TIMERPROC m_pfnProc = nullptr;
};

struct ThreadState {
  ThreadState();
  ~ThreadState();

  std::shared_ptr<MessageQueue> m_pQueue;
  DWORD m_nThreadId = 0;
  HWND m_hFocus = nullptr;
  HWND m_hCapture = nullptr;
  HWND m_hActive = nullptr;
  std::vector<TimerEntry> m_aTimers;
  UINT_PTR m_nNextThreadTimer = 0x7FF0;
  BYTE m_aKeyState[256]{};
  DWORD m_nLastMsgTime = 0;
  POINT m_ptLastMsg{0, 0};
  int m_nInterThreadSends = 0;
  int m_nPaintPending = 0;  // windows with something to paint (hint)
  // Double-click detection.
  HWND m_hLastClick = nullptr;
  UINT m_nLastClickButton = 0;
  DWORD m_nLastClickTime = 0;
  POINT m_ptLastClick{0, 0};
  bool m_bLastClickWasDouble = false;
  // The character of the last WM_KEYDOWN made from driver input, for
  // TranslateMessage.
  HWND m_hLastKeyWnd = nullptr;
  WPARAM m_nLastKeyVk = 0;
  DWORD m_nLastKeyTime = 0;
  UINT m_nLastKeyChar = 0;
  // Input already turned into messages but not yet taken (PM_NOREMOVE).
  std::deque<MSG> m_aRoutedInput;
};
ThreadState& CurrentThread();

struct WindowObject {
  HWND m_hWnd = nullptr;
  std::shared_ptr<const WindowClass> m_pClass;
  WNDPROC m_pfnProc = nullptr;
  DWORD m_dwStyle = 0;
  DWORD m_dwExStyle = 0;
  UINT_PTR m_nId = 0;
  HINSTANCE m_hInstance = nullptr;
  LONG_PTR m_nUserData = 0;
  std::vector<LONG_PTR> m_aExtra;
  WindowObject* m_pParent = nullptr;  // children only
  HWND m_hOwner = nullptr;            // top-level windows only
  std::vector<WindowObject*> m_aChildren;  // front of the stacking order first
  RECT m_rcWindow{0, 0, 0, 0};  // parent client coordinates, or screen
  RECT m_rcInsets{0, 0, 0, 0};  // frame thickness on each side
  std::string m_strText;
  HFONT m_hFont = nullptr;
  HICON m_hIconBig = nullptr;
  HICON m_hIconSmall = nullptr;

  Region m_rgnUpdate;  // client coordinates
  bool m_bErase = false;
  bool m_bNcDirty = false;
  bool m_bPaintCounted = false;
  int m_nBeginPaints = 0;  // BeginPaint calls during the current WM_PAINT
  bool m_bMinimized = false;
  bool m_bCreated = false;     // WM_CREATE succeeded
  bool m_bDestroying = false;  // DestroyWindow began
  bool m_bDestroyed = false;   // the handle is dead
  bool m_bHiddenByCall = false;  // hidden by ShowWindow/SetWindowPos since creation

  ThreadState* m_pThread = nullptr;
  std::shared_ptr<MessageQueue> m_pQueue;
  DWORD m_nThreadId = 0;

  // Top-level windows.
  std::unique_ptr<Surface> m_pSurface;
  Region m_rgnDirty;  // window coordinates, waiting to be presented
  bool m_bEverShown = false;

  bool IsChild() const { return (m_dwStyle & WS_CHILD) != 0 && m_pParent != nullptr; }
  bool IsTopLevel() const { return !IsChild(); }
  int Width() const { return m_rcWindow.right - m_rcWindow.left; }
  int Height() const { return m_rcWindow.bottom - m_rcWindow.top; }
  int ClientWidth() const;
  int ClientHeight() const;
  RECT ClientRect() const { return RECT{0, 0, ClientWidth(), ClientHeight()}; }
};
using WindowRef = std::shared_ptr<WindowObject>;

// ---- The handle table -------------------------------------------------------
std::mutex& TableMutex();
// Any thread. Null for a dead or unknown handle.
WindowRef Lookup(HWND hWnd);
// Lookup with the table lock already held.
WindowObject* LookupLocked(HWND hWnd);
HWND AddWindow(const WindowRef& pWindow);
void RemoveWindow(HWND hWnd);
// Top-level windows of all threads, front to back (table lock held).
std::vector<WindowObject*>& TopLevelsLocked();
void RaiseTopLevelLocked(WindowObject* pWindow);
void RemoveTopLevelLocked(WindowObject* pWindow);

// ---- Classes ----------------------------------------------------------------
std::shared_ptr<const WindowClass> FindClass(const char* pszName);
bool EqualNoCase(const std::string& a, const char* b);

// ---- Queues -----------------------------------------------------------------
std::shared_ptr<MessageQueue> QueueOfThread(DWORD nThreadId);
// The queue that receives driver input (null until a thread took the role).
std::shared_ptr<MessageQueue> InputQueue();
void SetInputQueue(const std::shared_ptr<MessageQueue>& pQueue);

// ---- Geometry shared by the units -------------------------------------------
// Offset of the window's client origin from the top-left of its top-level
// window (the surface origin).
POINT ClientOffsetInTop(const WindowObject* pWindow);
POINT WindowOffsetInTop(const WindowObject* pWindow);
WindowObject* TopLevelOf(WindowObject* pWindow);
// Screen position of the client origin.
POINT ClientOriginOnScreen(const WindowObject* pWindow);
bool IsVisibleChain(const WindowObject* pWindow);
// The deepest visible window under a screen point (disabled children looked
// through when asked), or null over no window.
WindowObject* WindowAtScreenPoint(POINT pt, bool bSkipDisabled);
// The frame thickness a window of these styles gets.
RECT FrameInsets(DWORD dwStyle, DWORD dwExStyle, bool bChild);

// ---- Painting (paint.cpp) ----------------------------------------------------
void InvalidateWindow(WindowObject* pWindow, const Region& rgnClient, bool bErase, bool bChildren);
void ValidateWindow(WindowObject* pWindow, const Region* pRgnClient);
void UpdatePaintCount(WindowObject* pWindow);
// The next window of this thread with something to paint, parents first.
HWND FindWindowToPaint(HWND hWndFilter);
// The visible area of the window's client (or whole window) in top-level
// surface coordinates.
Region VisibleRegion(const WindowObject* pWindow, bool bClientOnly);
void MarkDirty(WindowObject* pWindow, const Region& rgnSurface);
void PresentAll();
void EnsureSurface(WindowObject* pTop);
// After a window moved, changed size or visibility: repaint what it left
// and what it covers now. Rectangles are in the parent's client coordinates
// (or the screen).
void InvalidateAfterChange(WindowObject* pWindow, const RECT& rcOld, bool bWasVisible);

// ---- Timers (timer.cpp) ------------------------------------------------------
// The next due timer of this thread (matching the filter) as a WM_TIMER.
bool TakeDueTimer(MSG* pMsg, HWND hWndFilter, bool bRemove);
// Milliseconds to the next timer, -1 for none.
int MsUntilNextTimer();
void KillWindowTimers(HWND hWnd);
std::uint64_t ClockMs();

// ---- Input (input.cpp) -------------------------------------------------------
// Turns raw input into a message for this thread; false when it goes nowhere.
bool RouteRawInput(const RawInput& input, std::deque<MSG>* pOut);
void ForgetWindowInput(WindowObject* pWindow);
void RunMoveLoop(HWND hWnd, POINT ptScreen);

// ---- Messages (message_queue.cpp) --------------------------------------------
LRESULT CallProc(WindowObject* pWindow, UINT uMsg, WPARAM wParam, LPARAM lParam);
void PurgeWindowMessages(HWND hWnd);
// Runs sent messages and tasks from other threads waiting for this thread.
void ProcessIncoming();
// Queues a task for a thread's message loop (false when the thread is gone).
bool PostTaskToQueue(const std::shared_ptr<MessageQueue>& pQueue, std::function<void()> task);

// ---- Non-client area (nonclient.cpp) -----------------------------------------
LRESULT NcHitTest(WindowObject* pWindow, POINT ptScreen);
void PaintNonClient(WindowObject* pWindow);
void DrawFrame(WindowObject* pWindow);

}  // namespace core
