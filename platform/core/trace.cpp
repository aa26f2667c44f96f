/*
 * Decides which trace areas are on, writes trace lines and turns messages and windows into
 * readable text for them. The area mask starts with all bits set, so the first question reaches
 * the environment reader, which replaces it once. Lines then go to standard error or to an
 * installed sink, under one mutex that also guards the added name tables. Message names are sought
 * in the built-in table first, then in the added ones, and are otherwise made from the number's
 * range.
 */
#include "platform/core/trace.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/core/core_state.h"
#include "platform/core/foreign_windows.h"
#include "platform/core/messages.h"

namespace core {

// The unread bit sends TraceOn down its slow path. Both later stores, from the environment and
// from SetTraceAreas, leave that bit clear, and from then on the mask alone answers.
std::atomic<unsigned> g_nTraceAreas{kTraceAll | kTraceUnread};

namespace {

// The window manager's own messages; aliases (WM_KEYFIRST...) left out.
constexpr TraceMessageName kWindowMessages[] = {
    PL_TRACE_NAME(WM_NULL),
    PL_TRACE_NAME(WM_CREATE),
    PL_TRACE_NAME(WM_DESTROY),
    PL_TRACE_NAME(WM_MOVE),
    PL_TRACE_NAME(WM_SIZE),
    PL_TRACE_NAME(WM_ACTIVATE),
    PL_TRACE_NAME(WM_SETFOCUS),
    PL_TRACE_NAME(WM_KILLFOCUS),
    PL_TRACE_NAME(WM_ENABLE),
    PL_TRACE_NAME(WM_SETREDRAW),
    PL_TRACE_NAME(WM_SETTEXT),
    PL_TRACE_NAME(WM_GETTEXT),
    PL_TRACE_NAME(WM_GETTEXTLENGTH),
    PL_TRACE_NAME(WM_PAINT),
    PL_TRACE_NAME(WM_CLOSE),
    PL_TRACE_NAME(WM_QUERYENDSESSION),
    PL_TRACE_NAME(WM_QUIT),
    PL_TRACE_NAME(WM_QUERYOPEN),
    PL_TRACE_NAME(WM_ERASEBKGND),
    PL_TRACE_NAME(WM_SYSCOLORCHANGE),
    PL_TRACE_NAME(WM_SHOWWINDOW),
    PL_TRACE_NAME(WM_ACTIVATEAPP),
    PL_TRACE_NAME(WM_CANCELMODE),
    PL_TRACE_NAME(WM_SETCURSOR),
    PL_TRACE_NAME(WM_MOUSEACTIVATE),
    PL_TRACE_NAME(WM_CHILDACTIVATE),
    PL_TRACE_NAME(WM_GETMINMAXINFO),
    PL_TRACE_NAME(WM_ICONERASEBKGND),
    PL_TRACE_NAME(WM_NEXTDLGCTL),
    PL_TRACE_NAME(WM_DRAWITEM),
    PL_TRACE_NAME(WM_MEASUREITEM),
    PL_TRACE_NAME(WM_DELETEITEM),
    PL_TRACE_NAME(WM_VKEYTOITEM),
    PL_TRACE_NAME(WM_CHARTOITEM),
    PL_TRACE_NAME(WM_SETFONT),
    PL_TRACE_NAME(WM_GETFONT),
    PL_TRACE_NAME(WM_QUERYDRAGICON),
    PL_TRACE_NAME(WM_COMPAREITEM),
    PL_TRACE_NAME(WM_WINDOWPOSCHANGING),
    PL_TRACE_NAME(WM_WINDOWPOSCHANGED),
    PL_TRACE_NAME(WM_NOTIFY),
    PL_TRACE_NAME(WM_CONTEXTMENU),
    PL_TRACE_NAME(WM_STYLECHANGING),
    PL_TRACE_NAME(WM_STYLECHANGED),
    PL_TRACE_NAME(WM_GETICON),
    PL_TRACE_NAME(WM_SETICON),
    PL_TRACE_NAME(WM_NCCREATE),
    PL_TRACE_NAME(WM_NCDESTROY),
    PL_TRACE_NAME(WM_NCCALCSIZE),
    PL_TRACE_NAME(WM_NCHITTEST),
    PL_TRACE_NAME(WM_NCPAINT),
    PL_TRACE_NAME(WM_NCACTIVATE),
    PL_TRACE_NAME(WM_GETDLGCODE),
    PL_TRACE_NAME(WM_NCMOUSEMOVE),
    PL_TRACE_NAME(WM_NCLBUTTONDOWN),
    PL_TRACE_NAME(WM_NCLBUTTONUP),
    PL_TRACE_NAME(WM_NCLBUTTONDBLCLK),
    PL_TRACE_NAME(WM_NCRBUTTONDOWN),
    PL_TRACE_NAME(WM_NCRBUTTONUP),
    PL_TRACE_NAME(WM_NCRBUTTONDBLCLK),
    PL_TRACE_NAME(WM_KEYDOWN),
    PL_TRACE_NAME(WM_KEYUP),
    PL_TRACE_NAME(WM_CHAR),
    PL_TRACE_NAME(WM_DEADCHAR),
    PL_TRACE_NAME(WM_SYSKEYDOWN),
    PL_TRACE_NAME(WM_SYSKEYUP),
    PL_TRACE_NAME(WM_SYSCHAR),
    PL_TRACE_NAME(WM_INITDIALOG),
    PL_TRACE_NAME(WM_COMMAND),
    PL_TRACE_NAME(WM_SYSCOMMAND),
    PL_TRACE_NAME(WM_TIMER),
    PL_TRACE_NAME(WM_HSCROLL),
    PL_TRACE_NAME(WM_VSCROLL),
    PL_TRACE_NAME(WM_INITMENU),
    PL_TRACE_NAME(WM_INITMENUPOPUP),
    PL_TRACE_NAME(WM_MENUSELECT),
    PL_TRACE_NAME(WM_MENUCHAR),
    PL_TRACE_NAME(WM_ENTERIDLE),
    PL_TRACE_NAME(WM_CTLCOLORMSGBOX),
    PL_TRACE_NAME(WM_CTLCOLOREDIT),
    PL_TRACE_NAME(WM_CTLCOLORLISTBOX),
    PL_TRACE_NAME(WM_CTLCOLORBTN),
    PL_TRACE_NAME(WM_CTLCOLORDLG),
    PL_TRACE_NAME(WM_CTLCOLORSCROLLBAR),
    PL_TRACE_NAME(WM_CTLCOLORSTATIC),
    PL_TRACE_NAME(WM_MOUSEMOVE),
    PL_TRACE_NAME(WM_LBUTTONDOWN),
    PL_TRACE_NAME(WM_LBUTTONUP),
    PL_TRACE_NAME(WM_LBUTTONDBLCLK),
    PL_TRACE_NAME(WM_RBUTTONDOWN),
    PL_TRACE_NAME(WM_RBUTTONUP),
    PL_TRACE_NAME(WM_RBUTTONDBLCLK),
    PL_TRACE_NAME(WM_MBUTTONDOWN),
    PL_TRACE_NAME(WM_MBUTTONUP),
    PL_TRACE_NAME(WM_MBUTTONDBLCLK),
    PL_TRACE_NAME(WM_MOUSEWHEEL),
    PL_TRACE_NAME(WM_PARENTNOTIFY),
    PL_TRACE_NAME(WM_ENTERMENULOOP),
    PL_TRACE_NAME(WM_EXITMENULOOP),
    PL_TRACE_NAME(WM_CAPTURECHANGED),
    PL_TRACE_NAME(WM_MOVING),
    PL_TRACE_NAME(WM_ENTERSIZEMOVE),
    PL_TRACE_NAME(WM_EXITSIZEMOVE),
    PL_TRACE_NAME(WM_MOUSEHOVER),
    PL_TRACE_NAME(WM_MOUSELEAVE),
};

// The mutex guards the sink and the list of tables. The tables themselves are kept by pointer and
// not copied, so their entries must stay valid and unchanged.
struct TraceState {
  std::mutex m_mutex;
  std::function<void(std::string_view)> m_sink;
  std::vector<std::pair<const TraceMessageName*, size_t>> m_aNames;
};

TraceState& State() {
  static TraceState* s = new TraceState;  // never destroyed: static destructors may still trace
  return *s;
}

// A linear search in which the first entry with the number wins. It takes no lock; for added
// tables MessageName holds the mutex around the call.
const char* FindName(const TraceMessageName* pNames, size_t nCount, UINT uMsg) {
  for (size_t i = 0; i < nCount; ++i)
    if (pNames[i].m_nMsg == uMsg) return pNames[i].m_pszName;
  return nullptr;
}

// Runs once per process, and threads arriving meanwhile wait until the mask is stored. With the
// variable unset the mask becomes 0, which turns tracing off.
void ReadEnvironment() {
  static std::once_flag s_once;
  std::call_once(s_once, [] {
    const char* psz = std::getenv("PLATFORM_TRACE");
    std::string strUnknown;
    const unsigned n = psz != nullptr ? ParseTraceAreas(psz, &strUnknown) : 0;
    // Unknown words are reported but do not cancel the known ones: "input,foo" still turns input
    // on.
    if (!strUnknown.empty())
      std::fprintf(stderr, "platform: PLATFORM_TRACE: unknown %s (messages, input, x11, all)\n", strUnknown.c_str());
    g_nTraceAreas = n;
  });
}

}  // namespace

// Loads the mask again because the caller's copy dates from before the environment was read and
// had every area set.
bool TraceOnAfterReading(TraceArea area) {
  ReadEnvironment();
  return (g_nTraceAreas.load(std::memory_order_relaxed) & area) != 0;
}

// For "messages, foo,,x11" the result is 1 | 4 = 5 and the unknown list gains "foo"; the blank is
// trimmed and the empty word skipped. Words are case-sensitive.
unsigned ParseTraceAreas(std::string_view value, std::string* pstrUnknown) {
  unsigned n = 0;
  while (!value.empty()) {
    const size_t nComma = value.find(',');
    std::string_view word = value.substr(0, nComma);
    // Without a further comma the rest becomes empty, which ends the loop.
    value = nComma == std::string_view::npos ? std::string_view() : value.substr(nComma + 1);
    while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
    while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
    if (word.empty()) continue;
    if (word == "messages") {
      n |= kTraceMessages;
    } else if (word == "input") {
      n |= kTraceInput;
    } else if (word == "x11") {
      n |= kTraceX11;
    } else if (word == "all") {
      n |= kTraceAll;
    } else if (pstrUnknown != nullptr) {
      // The list is appended to and not cleared first, so a caller wanting just this value's
      // unknown words passes an empty string.
      if (!pstrUnknown->empty()) *pstrUnknown += ',';
      *pstrUnknown += word;
    }
  }
  return n;
}

// The sink runs with the mutex held. It must not call TraceLine, SetTraceSink,
// AddTraceMessageNames or MessageName, which may take the same mutex.
void TraceLine(std::string_view line) {
  TraceState& s = State();
  std::lock_guard<std::mutex> lock(s.m_mutex);
  if (s.m_sink) {
    s.m_sink(line);
    return;
  }
  // The newline joins the text before the single write, so that line and ending go out together.
  std::string strLine(line);
  strLine += '\n';
  std::fwrite(strLine.data(), 1, strLine.size(), stderr);
}

void SetTraceAreas(unsigned areas) {
  ReadEnvironment();  // first, so that the environment does not undo these
  // The mask drops bits outside the known areas, above all the unread bit, which would send
  // TraceOn back to the slow path.
  g_nTraceAreas = areas & kTraceAll;
}

void SetTraceSink(std::function<void(std::string_view)> sink) {
  TraceState& s = State();
  std::lock_guard<std::mutex> lock(s.m_mutex);
  s.m_sink = std::move(sink);
}

// A table is recognized by its address, so adding it again changes nothing. Tables are searched in
// the order they were added.
void AddTraceMessageNames(const TraceMessageName* pNames, size_t nCount) {
  TraceState& s = State();
  std::lock_guard<std::mutex> lock(s.m_mutex);
  for (const auto& [p, n] : s.m_aNames)
    if (p == pNames) return;
  s.m_aNames.emplace_back(pNames, nCount);
}

std::string MessageName(UINT uMsg) {
  if (const char* psz = FindName(kWindowMessages, std::size(kWindowMessages), uMsg)) return psz;
  {
    TraceState& s = State();
    std::lock_guard<std::mutex> lock(s.m_mutex);
    for (const auto& [p, n] : s.m_aNames)
      if (const char* psz = FindName(p, n, uMsg)) return psz;
  }
  char sz[32];
  // A number in the registered range without a known name falls through to plain hex, for example
  // 0xC123.
  if (uMsg >= 0xC000 && uMsg <= 0xFFFF) {
    std::string strName;
    if (GetRegisteredMessageName(uMsg, &strName)) return "\"" + strName + "\"";
  }
  // The two private ranges are shown as offsets from their base: 0x8005 gives WM_APP+0x5 and
  // 0x0464 gives WM_USER+0x64.
  if (uMsg >= WM_APP && uMsg < 0xC000) {
    std::snprintf(sz, sizeof(sz), "WM_APP+0x%X", uMsg - WM_APP);
  } else if (uMsg >= WM_USER && uMsg < WM_APP) {
    std::snprintf(sz, sizeof(sz), "WM_USER+0x%X", uMsg - WM_USER);
  } else {
    std::snprintf(sz, sizeof(sz), "0x%04X", uMsg);
  }
  return sz;
}

// A handle that no longer resolves still yields a usable line, marked as another program's or as
// gone, so tracing late in a window's life is possible.
std::string TraceWindow(HWND hWnd) {
  char sz[32];
  std::snprintf(sz, sizeof(sz), "0x%" PRIxPTR, reinterpret_cast<std::uintptr_t>(hWnd));
  if (hWnd == nullptr) return "none";
  WindowRef p = Lookup(hWnd);
  if (!p) return std::string(IsForeignHandle(hWnd) ? "(other program) " : "(gone) ") + sz;
  return p->m_pClass->m_strName + " " + sz;
}

}  // namespace core
