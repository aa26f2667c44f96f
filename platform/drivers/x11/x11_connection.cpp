/*
 * Holds the X plumbing that needs no window state: looking up atoms, reading properties and
 * remembering X errors. Xlib calls RecordError, which stores each error in a ring behind a mutex,
 * and ErrorSince and AnyErrorSince search that ring later. Errors arrive asynchronously, so a
 * caller notes the request serial first, makes its requests, and has to wait for the server, as
 * with XSync, before a negative answer means anything.
 */
#include "platform/drivers/x11/x11_connection.h"

#include <X11/Xatom.h>

#include <array>
#include <cstring>
#include <mutex>

namespace x11 {
namespace {

// A slot not yet used has a null display and code 0, which is no X error code.
struct ErrorRecord {
  Display* m_pDisplay = nullptr;
  unsigned long m_nSerial = 0;
  XID m_resource = 0;
  int m_nCode = 0;
};

// The most recent errors; requests are checked soon after they were made,
// so a short ring is enough.
struct ErrorLog {
  std::mutex m_mutex;
  std::array<ErrorRecord, 128> m_aRecords{};
  // Counts every error and is reduced modulo the ring size on use: error number 129 finds 128 here
  // and overwrites slot 0, the oldest.
  size_t m_nNext = 0;
};
ErrorLog& TheLog() {
  // Never deleted, so the handler still has a valid log if an error arrives while static objects
  // are being destroyed.
  static ErrorLog* s_p = new ErrorLog;
  return *s_p;
}

// Runs inside Xlib on whichever thread is reading the connection, so it must make no X requests
// itself. Xlib ignores the result; returning at all is what keeps the program running.
int RecordError(Display* pDisplay, XErrorEvent* pError) {
  ErrorLog& log = TheLog();
  std::lock_guard<std::mutex> lock(log.m_mutex);
  log.m_aRecords[log.m_nNext % log.m_aRecords.size()] =
      ErrorRecord{pDisplay, pError->serial, pError->resourceid, pError->error_code};
  ++log.m_nNext;
  return 0;
}

// Serials grow and wrap; a serial counts as "at or after" within half the range.
bool AtOrAfter(unsigned long nSerial, unsigned long nFrom) {
  // The unsigned difference survives the wrap: serial 2 against ULONG_MAX - 1 gives 4, so it is
  // later, while the reverse gives -4.
  return static_cast<long>(nSerial - nFrom) >= 0;
}

}  // namespace

void InternAtoms(Display* pDisplay, Atoms* p) {
  struct Entry {
    const char* m_pszName;
    Atom* m_pAtom;
  };
  const Entry aEntries[] = {
      {"WM_PROTOCOLS", &p->m_wmProtocols},
      {"WM_DELETE_WINDOW", &p->m_wmDeleteWindow},
      {"WM_STATE", &p->m_wmState},
      {"WM_CHANGE_STATE", &p->m_wmChangeState},
      {"UTF8_STRING", &p->m_utf8String},
      {"_NET_WM_NAME", &p->m_netWmName},
      {"_NET_WM_ICON_NAME", &p->m_netWmIconName},
      {"_NET_WM_PID", &p->m_netWmPid},
      {"_NET_WM_ICON", &p->m_netWmIcon},
      {"_NET_WM_PING", &p->m_netWmPing},
      {"_NET_WM_STATE", &p->m_netWmState},
      {"_NET_WM_STATE_SKIP_TASKBAR", &p->m_netWmStateSkipTaskbar},
      {"_NET_WM_STATE_SKIP_PAGER", &p->m_netWmStateSkipPager},
      {"_NET_WM_STATE_ABOVE", &p->m_netWmStateAbove},
      {"_NET_WM_STATE_HIDDEN", &p->m_netWmStateHidden},
      {"_NET_WM_WINDOW_TYPE", &p->m_netWmWindowType},
      {"_NET_WM_WINDOW_TYPE_NORMAL", &p->m_netWmWindowTypeNormal},
      {"_NET_WM_WINDOW_TYPE_DIALOG", &p->m_netWmWindowTypeDialog},
      {"_NET_WM_WINDOW_TYPE_UTILITY", &p->m_netWmWindowTypeUtility},
      {"_NET_WM_WINDOW_TYPE_POPUP_MENU", &p->m_netWmWindowTypePopupMenu},
      {"_NET_WM_MOVERESIZE", &p->m_netWmMoveResize},
      {"_NET_ACTIVE_WINDOW", &p->m_netActiveWindow},
      {"_NET_SUPPORTED", &p->m_netSupported},
      {"_NET_SUPPORTING_WM_CHECK", &p->m_netSupportingWmCheck},
      {"_MOTIF_WM_HINTS", &p->m_motifWmHints},
      {"_PL_WINDOW", &p->m_plWindow},
      {"_PL_WINMSG_POST", &p->m_plPost},
      {"_PL_WINMSG_SEND", &p->m_plSend},
      {"_PL_WINMSG_REPLY", &p->m_plReply},
  };
  constexpr int kCount = static_cast<int>(sizeof(aEntries) / sizeof(aEntries[0]));
  char* apszNames[kCount];
  Atom aAtoms[kCount];
  for (int i = 0; i < kCount; ++i) apszNames[i] = const_cast<char*>(aEntries[i].m_pszName);
  // False creates atoms the server does not know yet. Zero means at least one atom is missing from
  // the result, so each name is then asked for singly, at one round trip apiece.
  if (XInternAtoms(pDisplay, apszNames, kCount, False, aAtoms) == 0) {
    for (int i = 0; i < kCount; ++i) aAtoms[i] = XInternAtom(pDisplay, apszNames[i], False);
  }
  for (int i = 0; i < kCount; ++i) *aEntries[i].m_pAtom = aAtoms[i];
}

void InstallErrorHandler() {
  static std::once_flag s_once;
  // The handler serves all connections of the process, which is why each record keeps its display.
  std::call_once(s_once, [] { XSetErrorHandler(RecordError); });
}

bool ErrorSince(Display* pDisplay, unsigned long nSerial, XID resource, int nCode) {
  ErrorLog& log = TheLog();
  std::lock_guard<std::mutex> lock(log.m_mutex);
  for (const ErrorRecord& r : log.m_aRecords) {
    if (r.m_pDisplay != pDisplay || r.m_resource != resource || !AtOrAfter(r.m_nSerial, nSerial)) continue;
    if (nCode == 0 || r.m_nCode == nCode) return true;
  }
  return false;
}

bool AnyErrorSince(Display* pDisplay, unsigned long nSerial) {
  ErrorLog& log = TheLog();
  std::lock_guard<std::mutex> lock(log.m_mutex);
  for (const ErrorRecord& r : log.m_aRecords)
    if (r.m_pDisplay == pDisplay && r.m_nCode != 0 && AtOrAfter(r.m_nSerial, nSerial)) return true;
  return false;
}

std::string ReadProperty(Display* pDisplay, Window window, Atom property, Atom type, long nMaxBytes, Atom* pType,
                         int* pFormat) {
  Atom actualType = None;
  int nFormat = 0;
  unsigned long nItems = 0;
  unsigned long nAfter = 0;
  unsigned char* pData = nullptr;
  std::string out;
  // The length is in units of four bytes on the wire, rounded up: a limit of 5 asks for 2 units.
  if (XGetWindowProperty(pDisplay, window, property, 0, (nMaxBytes + 3) / 4, False, type, &actualType, &nFormat,
                         &nItems, &nAfter, &pData) == Success &&
      pData != nullptr && actualType != None && (type == AnyPropertyType || actualType == type)) {
    // Format 32 items are longs in memory, whatever their size on the wire.
    const size_t nUnit = nFormat == 32 ? sizeof(long) : static_cast<size_t>(nFormat / 8);
    out.assign(reinterpret_cast<const char*>(pData), nItems * nUnit);
  }
  // Outside the condition above because Xlib can hand back a buffer even when there are no items
  // or the type differs.
  if (pData != nullptr) XFree(pData);
  if (pType != nullptr) *pType = actualType;
  if (pFormat != nullptr) *pFormat = nFormat;
  return out;
}

}  // namespace x11
