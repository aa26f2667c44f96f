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

std::atomic<unsigned> g_nTraceAreas{kTraceAll | kTraceUnread};

namespace {

#define PL_NAMED(m) TraceMessageName{m, #m}
// The window manager's own messages; aliases (WM_KEYFIRST...) left out.
constexpr TraceMessageName kWindowMessages[] = {
    PL_NAMED(WM_NULL), PL_NAMED(WM_CREATE), PL_NAMED(WM_DESTROY), PL_NAMED(WM_MOVE), PL_NAMED(WM_SIZE),
    PL_NAMED(WM_ACTIVATE), PL_NAMED(WM_SETFOCUS), PL_NAMED(WM_KILLFOCUS), PL_NAMED(WM_ENABLE),
    PL_NAMED(WM_SETREDRAW), PL_NAMED(WM_SETTEXT), PL_NAMED(WM_GETTEXT), PL_NAMED(WM_GETTEXTLENGTH),
    PL_NAMED(WM_PAINT), PL_NAMED(WM_CLOSE), PL_NAMED(WM_QUERYENDSESSION), PL_NAMED(WM_QUIT),
    PL_NAMED(WM_QUERYOPEN), PL_NAMED(WM_ERASEBKGND), PL_NAMED(WM_SYSCOLORCHANGE), PL_NAMED(WM_SHOWWINDOW),
    PL_NAMED(WM_ACTIVATEAPP), PL_NAMED(WM_CANCELMODE), PL_NAMED(WM_SETCURSOR),
    PL_NAMED(WM_MOUSEACTIVATE), PL_NAMED(WM_CHILDACTIVATE), PL_NAMED(WM_GETMINMAXINFO),
    PL_NAMED(WM_ICONERASEBKGND), PL_NAMED(WM_NEXTDLGCTL), PL_NAMED(WM_DRAWITEM), PL_NAMED(WM_MEASUREITEM),
    PL_NAMED(WM_DELETEITEM), PL_NAMED(WM_VKEYTOITEM), PL_NAMED(WM_CHARTOITEM), PL_NAMED(WM_SETFONT),
    PL_NAMED(WM_GETFONT), PL_NAMED(WM_QUERYDRAGICON), PL_NAMED(WM_COMPAREITEM), PL_NAMED(WM_WINDOWPOSCHANGING),
    PL_NAMED(WM_WINDOWPOSCHANGED), PL_NAMED(WM_NOTIFY), PL_NAMED(WM_CONTEXTMENU), PL_NAMED(WM_STYLECHANGING),
    PL_NAMED(WM_STYLECHANGED), PL_NAMED(WM_GETICON), PL_NAMED(WM_SETICON), PL_NAMED(WM_NCCREATE),
    PL_NAMED(WM_NCDESTROY), PL_NAMED(WM_NCCALCSIZE), PL_NAMED(WM_NCHITTEST), PL_NAMED(WM_NCPAINT),
    PL_NAMED(WM_NCACTIVATE), PL_NAMED(WM_GETDLGCODE), PL_NAMED(WM_NCMOUSEMOVE), PL_NAMED(WM_NCLBUTTONDOWN),
    PL_NAMED(WM_NCLBUTTONUP), PL_NAMED(WM_NCLBUTTONDBLCLK), PL_NAMED(WM_NCRBUTTONDOWN), PL_NAMED(WM_NCRBUTTONUP),
    PL_NAMED(WM_NCRBUTTONDBLCLK), PL_NAMED(WM_KEYDOWN), PL_NAMED(WM_KEYUP), PL_NAMED(WM_CHAR),
    PL_NAMED(WM_DEADCHAR), PL_NAMED(WM_SYSKEYDOWN), PL_NAMED(WM_SYSKEYUP), PL_NAMED(WM_SYSCHAR),
    PL_NAMED(WM_INITDIALOG), PL_NAMED(WM_COMMAND), PL_NAMED(WM_SYSCOMMAND), PL_NAMED(WM_TIMER),
    PL_NAMED(WM_HSCROLL), PL_NAMED(WM_VSCROLL), PL_NAMED(WM_INITMENU), PL_NAMED(WM_INITMENUPOPUP),
    PL_NAMED(WM_MENUSELECT), PL_NAMED(WM_MENUCHAR), PL_NAMED(WM_ENTERIDLE), PL_NAMED(WM_CTLCOLORMSGBOX),
    PL_NAMED(WM_CTLCOLOREDIT), PL_NAMED(WM_CTLCOLORLISTBOX), PL_NAMED(WM_CTLCOLORBTN), PL_NAMED(WM_CTLCOLORDLG),
    PL_NAMED(WM_CTLCOLORSCROLLBAR), PL_NAMED(WM_CTLCOLORSTATIC), PL_NAMED(WM_MOUSEMOVE),
    PL_NAMED(WM_LBUTTONDOWN), PL_NAMED(WM_LBUTTONUP), PL_NAMED(WM_LBUTTONDBLCLK), PL_NAMED(WM_RBUTTONDOWN),
    PL_NAMED(WM_RBUTTONUP), PL_NAMED(WM_RBUTTONDBLCLK), PL_NAMED(WM_MBUTTONDOWN), PL_NAMED(WM_MBUTTONUP),
    PL_NAMED(WM_MBUTTONDBLCLK), PL_NAMED(WM_MOUSEWHEEL), PL_NAMED(WM_PARENTNOTIFY), PL_NAMED(WM_ENTERMENULOOP),
    PL_NAMED(WM_EXITMENULOOP), PL_NAMED(WM_CAPTURECHANGED), PL_NAMED(WM_MOVING), PL_NAMED(WM_ENTERSIZEMOVE),
    PL_NAMED(WM_EXITSIZEMOVE), PL_NAMED(WM_MOUSEHOVER), PL_NAMED(WM_MOUSELEAVE),
};
#undef PL_NAMED

struct TraceState {
  std::mutex m_mutex;
  std::function<void(std::string_view)> m_sink;
  std::vector<std::pair<const TraceMessageName*, size_t>> m_aNames;
};

TraceState& State() {
  static TraceState* s = new TraceState;  // never destroyed: static destructors may still trace
  return *s;
}

const char* FindName(const TraceMessageName* pNames, size_t nCount, UINT uMsg) {
  for (size_t i = 0; i < nCount; ++i)
    if (pNames[i].m_nMsg == uMsg) return pNames[i].m_pszName;
  return nullptr;
}

void ReadEnvironment() {
  static std::once_flag s_once;
  std::call_once(s_once, [] {
    const char* psz = std::getenv("PLATFORM_TRACE");
    std::string strUnknown;
    const unsigned n = psz != nullptr ? ParseTraceAreas(psz, &strUnknown) : 0;
    if (!strUnknown.empty())
      std::fprintf(stderr, "platform: PLATFORM_TRACE: unknown %s (messages, input, x11, all)\n", strUnknown.c_str());
    g_nTraceAreas = n;
  });
}

}  // namespace

bool TraceOnAfterReading(TraceArea area) {
  ReadEnvironment();
  return (g_nTraceAreas.load(std::memory_order_relaxed) & area) != 0;
}

unsigned ParseTraceAreas(std::string_view value, std::string* pstrUnknown) {
  unsigned n = 0;
  while (!value.empty()) {
    const size_t nComma = value.find(',');
    std::string_view word = value.substr(0, nComma);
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
      if (!pstrUnknown->empty()) *pstrUnknown += ',';
      *pstrUnknown += word;
    }
  }
  return n;
}

void TraceLine(std::string_view line) {
  TraceState& s = State();
  std::lock_guard<std::mutex> lock(s.m_mutex);
  if (s.m_sink) {
    s.m_sink(line);
    return;
  }
  std::string strLine(line);
  strLine += '\n';
  std::fwrite(strLine.data(), 1, strLine.size(), stderr);
}

void SetTraceAreas(unsigned areas) {
  ReadEnvironment();  // first, so that the environment does not undo these
  g_nTraceAreas = areas & kTraceAll;
}

void SetTraceSink(std::function<void(std::string_view)> sink) {
  TraceState& s = State();
  std::lock_guard<std::mutex> lock(s.m_mutex);
  s.m_sink = std::move(sink);
}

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
  if (uMsg >= 0xC000 && uMsg <= 0xFFFF) {
    std::string strName;
    if (GetRegisteredMessageName(uMsg, &strName)) return "\"" + strName + "\"";
  }
  if (uMsg >= WM_APP && uMsg < 0xC000) {
    std::snprintf(sz, sizeof(sz), "WM_APP+0x%X", uMsg - WM_APP);
  } else if (uMsg >= WM_USER && uMsg < WM_APP) {
    std::snprintf(sz, sizeof(sz), "WM_USER+0x%X", uMsg - WM_USER);
  } else {
    std::snprintf(sz, sizeof(sz), "0x%04X", uMsg);
  }
  return sz;
}

std::string TraceWindow(HWND hWnd) {
  char sz[32];
  std::snprintf(sz, sizeof(sz), "0x%" PRIxPTR, reinterpret_cast<std::uintptr_t>(hWnd));
  if (hWnd == nullptr) return "none";
  WindowRef p = Lookup(hWnd);
  if (!p) return std::string(IsForeignHandle(hWnd) ? "(other program) " : "(gone) ") + sz;
  return p->m_pClass->m_strName + " " + sz;
}

}  // namespace core
