// The trace switch: PLATFORM_TRACE, a comma list of "messages" (each
// message a window procedure handled, with its result), "input" (each input
// event the window manager routed, and to which window) and "x11" (each X
// event the X11 driver handled), or "all". Read once, at the first
// question; off by default. A line goes to standard error (or a test's
// sink) whole.
//
// Asking costs one load and one branch while the switch is off, so that
// callers may ask on every message:
//
//   if (core::TraceOn(core::kTraceMessages)) core::TraceLine(...);
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/win_types.h"

namespace core {

enum TraceArea : unsigned {
  kTraceMessages = 1u << 0,
  kTraceInput = 1u << 1,
  kTraceX11 = 1u << 2,
  kTraceAll = kTraceMessages | kTraceInput | kTraceX11,
};

// Before the environment is read every area is on, so that the first
// question of any area takes the slow path that reads it.
inline constexpr unsigned kTraceUnread = 1u << 31;
extern std::atomic<unsigned> g_nTraceAreas;
bool TraceOnAfterReading(TraceArea area);

inline bool TraceOn(TraceArea area) {
  const unsigned n = g_nTraceAreas.load(std::memory_order_relaxed);
  if ((n & area) == 0) return false;
  return (n & kTraceUnread) == 0 || TraceOnAfterReading(area);
}

// The areas a PLATFORM_TRACE value names; words it does not know are
// reported in *pstrUnknown (comma-separated) when given.
unsigned ParseTraceAreas(std::string_view value, std::string* pstrUnknown = nullptr);

// Writes one line (without its newline) to standard error, or to the sink.
void TraceLine(std::string_view line);

// For tests: the areas to trace instead of the environment's, and where the
// lines go (nullptr: standard error again).
void SetTraceAreas(unsigned areas);
void SetTraceSink(std::function<void(std::string_view)> sink);

// A message's name: WM_ names, those the higher layers add (BM_, CB_, EM_...),
// WM_USER+0x.. and WM_APP+0x.., a registered message's name in quotes, or
// the number in hex.
std::string MessageName(UINT uMsg);

struct TraceMessageName {
  UINT m_nMsg;
  const char* m_pszName;
};
// One entry of a name table, spelled once: PL_TRACE_NAME(WM_PAINT).
#define PL_TRACE_NAME(m) \
  ::core::TraceMessageName { m, #m }
// Adds names for MessageName (the controls add their messages' at start-up).
// The table must outlive the process.
void AddTraceMessageNames(const TraceMessageName* pNames, size_t nCount);

// "Class 0x10002": a window's class and handle for a trace line.
std::string TraceWindow(HWND hWnd);

}  // namespace core
