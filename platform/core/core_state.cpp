/*
 * Keeps the table of windows, classes and thread queues behind one mutex, along with geometry
 * helpers for window objects. AddWindow builds a handle from a slot and its generation, Lookup
 * turns it back into a shared reference, and RemoveWindow frees the slot for reuse. A thread's
 * first CurrentThread call lists its queue, and thread exit removes it. Functions ending in Locked
 * need the mutex held; it is not recursive, so functions that lock it themselves must not be
 * called under it.
 */
#include "platform/core/core_state.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "platform/core/window.h"
#include "platform/system/ui_task.h"

namespace core {
namespace {

// A handle is a slot index and the slot's generation, so a handle of a dead
// window never matches the window that later reuses its slot. Generations
// start at 1, which keeps every handle above the special values 0, 1, -1, -2.
constexpr int kIndexBits = 20;
constexpr std::uintptr_t kIndexMask = (std::uintptr_t{1} << kIndexBits) - 1;

struct Slot {
  WindowRef m_pWindow;
  std::uint32_t m_nGeneration = 0;
};

struct Table {
  std::mutex m_mutex;
  std::vector<Slot> m_aSlots{1};  // slot 0 is never used
  std::vector<std::uint32_t> m_aFree;
  std::vector<WindowObject*> m_aTopLevels;
  std::vector<std::shared_ptr<const WindowClass>> m_aClasses;
  std::unordered_map<DWORD, std::weak_ptr<MessageQueue>> m_queues;
  std::shared_ptr<MessageQueue> m_pInputQueue;
};

// Never destroyed: windows may outlive static destruction order.
Table& TheTable() {
  static Table* s_pTable = new Table;
  return *s_pTable;
}

std::atomic<DWORD> g_nNextThreadId{1};
std::atomic<ClassLookupHook> g_pfnClassLookupHook{nullptr};

}  // namespace

std::mutex& TableMutex() { return TheTable().m_mutex; }

// The raw pointer is good only while the mutex stays held, since RemoveWindow may drop the table's
// reference right after.
WindowObject* LookupLocked(HWND hWnd) {
  const auto nValue = reinterpret_cast<std::uintptr_t>(hWnd);
  const std::uintptr_t nIndex = nValue & kIndexMask;
  const std::uintptr_t nGeneration = nValue >> kIndexBits;
  Table& t = TheTable();
  if (nIndex == 0 || nIndex >= t.m_aSlots.size()) return nullptr;
  const Slot& slot = t.m_aSlots[nIndex];
  if (slot.m_nGeneration != nGeneration || !slot.m_pWindow) return nullptr;
  return slot.m_pWindow.get();
}

// Copies the shared reference under the lock, so the window outlives a concurrent RemoveWindow. A
// freed slot keeps its generation until reuse, but its pointer was moved out, so a dead handle
// gives null.
WindowRef Lookup(HWND hWnd) {
  const auto nValue = reinterpret_cast<std::uintptr_t>(hWnd);
  const std::uintptr_t nIndex = nValue & kIndexMask;
  const std::uintptr_t nGeneration = nValue >> kIndexBits;
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.m_mutex);
  if (nIndex == 0 || nIndex >= t.m_aSlots.size()) return nullptr;
  const Slot& slot = t.m_aSlots[nIndex];
  if (slot.m_nGeneration != nGeneration) return nullptr;
  return slot.m_pWindow;
}

HWND AddWindow(const WindowRef& pWindow) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.m_mutex);
  std::uint32_t nIndex;
  if (!t.m_aFree.empty()) {
    nIndex = t.m_aFree.back();
    t.m_aFree.pop_back();
  } else {
    if (t.m_aSlots.size() > kIndexMask) return nullptr;
    nIndex = static_cast<std::uint32_t>(t.m_aSlots.size());
    t.m_aSlots.emplace_back();
  }
  Slot& slot = t.m_aSlots[nIndex];
  // Each use of a slot raises its generation, which is what makes older handles stop matching. On
  // reaching 2^30 it restarts at 1, not 0, to stay clear of the special handle values.
  slot.m_nGeneration = slot.m_nGeneration + 1;
  if (slot.m_nGeneration >= (1u << 30)) slot.m_nGeneration = 1;
  slot.m_pWindow = pWindow;
  // Slot 3 in generation 2 gives 0x200003: 2 shifted left by 20 bits, with 3 in the low bits.
  const std::uintptr_t nValue = (static_cast<std::uintptr_t>(slot.m_nGeneration) << kIndexBits) | nIndex;
  HWND hWnd = reinterpret_cast<HWND>(nValue);
  pWindow->m_hWnd = hWnd;
  return hWnd;
}

void RemoveWindow(HWND hWnd) {
  WindowRef pKeep;  // released after the lock
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.m_mutex);
  const std::uintptr_t nIndex = reinterpret_cast<std::uintptr_t>(hWnd) & kIndexMask;
  // A stale or repeated handle stops here; otherwise the index would enter the free list twice and
  // two windows could get one slot.
  if (LookupLocked(hWnd) == nullptr) return;
  pKeep = std::move(t.m_aSlots[nIndex].m_pWindow);
  t.m_aFree.push_back(static_cast<std::uint32_t>(nIndex));
  auto& tops = t.m_aTopLevels;
  tops.erase(std::remove(tops.begin(), tops.end(), pKeep.get()), tops.end());
}

std::vector<WindowObject*>& TopLevelsLocked() { return TheTable().m_aTopLevels; }

// Removes the window first so it is not listed twice, then inserts it at the front of its group.
// With T topmost and the order T, A, B, raising B gives T, B, A; a topmost window goes to the very
// front.
void RaiseTopLevelLocked(WindowObject* pWindow) {
  auto& tops = TheTable().m_aTopLevels;
  tops.erase(std::remove(tops.begin(), tops.end(), pWindow), tops.end());
  // Topmost windows stay above the others; owned windows above their owner
  // (a drop-down list above its dialog) follow from raising them last.
  auto it = tops.begin();
  if ((pWindow->m_dwExStyle & WS_EX_TOPMOST) == 0) {
    while (it != tops.end() && ((*it)->m_dwExStyle & WS_EX_TOPMOST) != 0) ++it;
  }
  tops.insert(it, pWindow);
}

void RemoveTopLevelLocked(WindowObject* pWindow) {
  auto& tops = TheTable().m_aTopLevels;
  tops.erase(std::remove(tops.begin(), tops.end(), pWindow), tops.end());
}

// Compares byte by byte; a null b matches nothing. The casts keep negative char values away from
// tolower, where they are undefined. The last test refuses a longer b: "Edit" against "EditBox"
// ends the loop at 'B', not at the NUL.
bool EqualNoCase(const std::string& a, const char* b) {
  if (b == nullptr) return false;
  size_t i = 0;
  for (; i < a.size(); ++i) {
    if (b[i] == '\0') return false;
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return b[i] == '\0';
}

std::shared_ptr<const WindowClass> FindClass(const char* pszName) {
  if (pszName == nullptr) return nullptr;
  // Classes registered on first use (the standard controls') are there
  // before the first lookup.
  if (ClassLookupHook pfn = g_pfnClassLookupHook.load(std::memory_order_acquire)) pfn();
  // Locked only after the hook has run, because a hook that registers classes goes through
  // RegisterClassA, which takes the same mutex.
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.m_mutex);
  for (const auto& p : t.m_aClasses)
    if (EqualNoCase(p->m_strName, pszName)) return p;
  return nullptr;
}

std::shared_ptr<MessageQueue> QueueOfThread(DWORD nThreadId) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.m_mutex);
  auto it = t.m_queues.find(nThreadId);
  return it == t.m_queues.end() ? nullptr : it->second.lock();
}

std::shared_ptr<MessageQueue> InputQueue() {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.m_mutex);
  return t.m_pInputQueue;
}

// Moves the input role between queues. Flags and pointer change together under the table mutex,
// and MessageQueue::Wake reads the flag to decide whether to wake the driver too. A null pQueue
// leaves no input queue.
void SetInputQueue(const std::shared_ptr<MessageQueue>& pQueue) {
  {
    Table& t = TheTable();
    std::lock_guard<std::mutex> lock(t.m_mutex);
    if (t.m_pInputQueue == pQueue) return;
    if (t.m_pInputQueue) t.m_pInputQueue->m_bInputThread = false;
    t.m_pInputQueue = pQueue;
    if (pQueue) pQueue->m_bInputThread = true;
  }
  // Work that other threads hand to the user-interface thread runs inside
  // its message loop, like a sent message.
  std::weak_ptr<MessageQueue> pWeak = pQueue;
  SetUiTaskPoster([pWeak](UiTask task) { return PostTaskToQueue(pWeak.lock(), std::move(task)); });
}

void SetInputThread() {
  SetInputQueue(CurrentThread().m_pQueue);
}

ThreadState::ThreadState() {
  m_nThreadId = g_nNextThreadId.fetch_add(1);
  m_pQueue = std::make_shared<MessageQueue>(m_nThreadId);
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.m_mutex);
  t.m_queues[m_nThreadId] = m_pQueue;
}

// The queue leaves the table first so new lookups miss it, then is marked dead and emptied under
// its own mutex. Waiting senders are released with neither lock held, so two threads ending
// together cannot block each other.
ThreadState::~ThreadState() {
  Table& t = TheTable();
  {
    std::lock_guard<std::mutex> lock(t.m_mutex);
    t.m_queues.erase(m_nThreadId);
    if (t.m_pInputQueue == m_pQueue) t.m_pInputQueue.reset();
  }
  // Senders still waiting on this thread get 0.
  std::deque<std::shared_ptr<SentMessage>> aSent;
  {
    std::lock_guard<std::mutex> lock(m_pQueue->m_mutex);
    m_pQueue->m_bAlive = false;
    aSent.swap(m_pQueue->m_aSent);
  }
  for (auto& p : aSent) {
    {
      std::lock_guard<std::mutex> lock(p->m_pSender->m_mutex);
      p->m_bDone = true;
    }
    p->m_pSender->Wake();
  }
}

ThreadState& CurrentThread() {
  thread_local ThreadState s_state;
  return s_state;
}

void MessageQueue::Wake() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Records a wake that arrives before the owner starts to wait, when notify_all alone would
    // reach no one.
    m_bWoken = true;
  }
  m_cv.notify_all();
  // A thread waiting in the driver is not reached by notify_all, so the input queue wakes the
  // driver as well.
  if (m_bInputThread) {
    if (Driver* pDriver = CurrentDriver()) pDriver->Wake();
  }
}

int WindowObject::ClientWidth() const {
  return std::max(0, Width() - m_rcInsets.left - m_rcInsets.right);
}
int WindowObject::ClientHeight() const {
  return std::max(0, Height() - m_rcInsets.top - m_rcInsets.bottom);
}

// Climbs to the top-level window, adding at each step the window's position in its parent's client
// area and the parent's inset. A child at (10, 20) in a parent with insets 3 left and 21 top gives
// (13, 41).
POINT WindowOffsetInTop(const WindowObject* pWindow) {
  POINT pt{0, 0};
  for (const WindowObject* p = pWindow; p->IsChild(); p = p->m_pParent) {
    pt.x += p->m_rcWindow.left + p->m_pParent->m_rcInsets.left;
    pt.y += p->m_rcWindow.top + p->m_pParent->m_rcInsets.top;
  }
  return pt;
}

POINT ClientOffsetInTop(const WindowObject* pWindow) {
  POINT pt = WindowOffsetInTop(pWindow);
  pt.x += pWindow->m_rcInsets.left;
  pt.y += pWindow->m_rcInsets.top;
  return pt;
}

WindowObject* TopLevelOf(WindowObject* pWindow) {
  while (pWindow->IsChild()) pWindow = pWindow->m_pParent;
  return pWindow;
}

// Adds the window's own frame and the top-level window's screen position: offset (13, 41) with a
// 1-pixel border, in a window at (100, 50), gives (114, 92).
POINT ClientOriginOnScreen(const WindowObject* pWindow) {
  const WindowObject* pTop = pWindow;
  while (pTop->IsChild()) pTop = pTop->m_pParent;
  POINT pt = ClientOffsetInTop(pWindow);
  pt.x += pTop->m_rcWindow.left;
  pt.y += pTop->m_rcWindow.top;
  return pt;
}

// The climb ends at the top-level window, so a hidden owner does not make an owned window count as
// hidden.
bool IsVisibleChain(const WindowObject* pWindow) {
  for (const WindowObject* p = pWindow; p != nullptr; p = p->IsChild() ? p->m_pParent : nullptr) {
    if ((p->m_dwStyle & WS_VISIBLE) == 0 || p->m_bDestroyed) return false;
  }
  return true;
}

// The classic frame: 3 pixels for a dialog frame (a caption implies one), 4
// for a sizing frame, 1 for a plain border, 2 more for a client edge; an
// 18-pixel caption under the top frame.
RECT FrameInsets(DWORD dwStyle, DWORD dwExStyle, bool bChild) {
  int nBorder = 0;
  if ((dwStyle & WS_THICKFRAME) != 0) {
    nBorder = 4;
  } else if ((dwStyle & WS_DLGFRAME) != 0 || (dwExStyle & WS_EX_DLGMODALFRAME) != 0) {
    nBorder = 3;
  } else if ((dwStyle & WS_BORDER) != 0) {
    nBorder = 1;
  }
  if ((dwExStyle & WS_EX_CLIENTEDGE) != 0) nBorder += 2;
  if ((dwExStyle & WS_EX_STATICEDGE) != 0) nBorder += 1;
  int nCaption = 0;
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; a nonzero test
  // would give bordered windows a caption. With WS_EX_CLIENTEDGE added, the sides are 3 + 2 = 5
  // and the top 5 + 18 = 23.
  if ((dwStyle & WS_CAPTION) == WS_CAPTION) nCaption = (dwExStyle & WS_EX_TOOLWINDOW) != 0 ? 15 : 18;
  (void)bChild;
  return RECT{nBorder, nBorder + nCaption, nBorder, nBorder};
}

// Window classes are registered here so the table owns them.
}  // namespace core

using core::TheTable;

void SetClassLookupHook(ClassLookupHook pfnHook) {
  core::g_pfnClassLookupHook.store(pfnHook, std::memory_order_release);
}

ATOM RegisterClassA(const WNDCLASSA* pClass) {
  if (pClass == nullptr || pClass->lpszClassName == nullptr || pClass->lpszClassName[0] == '\0') return 0;
  if (IS_INTRESOURCE(pClass->lpszClassName)) return 0;
  auto pNew = std::make_shared<core::WindowClass>();
  pNew->m_strName = pClass->lpszClassName;
  pNew->m_nStyle = pClass->style;
  pNew->m_pfnProc = pClass->lpfnWndProc != nullptr ? pClass->lpfnWndProc : DefWindowProcA;
  pNew->m_hInstance = pClass->hInstance;
  pNew->m_hIcon = pClass->hIcon;
  pNew->m_hCursor = pClass->hCursor;
  pNew->m_hbrBackground = pClass->hbrBackground;
  pNew->m_cbWndExtra = std::max(0, pClass->cbWndExtra);
  core::Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.m_mutex);
  // Checked under the same lock as the insertion, so two threads cannot both register a name.
  // Names differing only in case count as duplicates.
  for (const auto& p : t.m_aClasses)
    if (core::EqualNoCase(p->m_strName, pClass->lpszClassName)) return 0;
  t.m_aClasses.push_back(pNew);
  return static_cast<ATOM>(0xC000 + t.m_aClasses.size());
}

BOOL UnregisterClassA(LPCSTR pszClassName, HINSTANCE) {
  if (pszClassName == nullptr || IS_INTRESOURCE(pszClassName)) return FALSE;
  core::Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.m_mutex);
  for (auto it = t.m_aClasses.begin(); it != t.m_aClasses.end(); ++it) {
    if (core::EqualNoCase((*it)->m_strName, pszClassName)) {
      // Windows of the class keep their shared reference.
      t.m_aClasses.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL GetClassInfoA(HINSTANCE, LPCSTR pszClassName, WNDCLASSA* pClass) {
  if (pClass == nullptr || pszClassName == nullptr || IS_INTRESOURCE(pszClassName)) return FALSE;
  auto p = core::FindClass(pszClassName);
  if (!p) return FALSE;
  *pClass = WNDCLASSA{};
  pClass->style = p->m_nStyle;
  pClass->lpfnWndProc = p->m_pfnProc;
  pClass->cbWndExtra = p->m_cbWndExtra;
  pClass->hInstance = p->m_hInstance;
  pClass->hIcon = p->m_hIcon;
  pClass->hCursor = p->m_hCursor;
  pClass->hbrBackground = p->m_hbrBackground;
  // Returns the caller's own pointer, because the name stored in p may be freed once p is
  // released.
  pClass->lpszClassName = pszClassName;
  return TRUE;
}
