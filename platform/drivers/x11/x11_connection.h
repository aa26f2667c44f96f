// The connection to the X server: the display, the atoms the driver uses,
// and X errors, which a process-wide handler records instead of ending the
// program (Xlib's default handler exits on any error, and a window of
// another program may vanish at any moment).
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace x11 {

struct Atoms {
  Atom m_wmProtocols = None;
  Atom m_wmDeleteWindow = None;
  Atom m_wmState = None;
  Atom m_wmChangeState = None;
  Atom m_utf8String = None;
  Atom m_netWmName = None;
  Atom m_netWmIconName = None;
  Atom m_netWmPid = None;
  Atom m_netWmIcon = None;
  Atom m_netWmPing = None;
  Atom m_netWmState = None;
  Atom m_netWmStateSkipTaskbar = None;
  Atom m_netWmStateSkipPager = None;
  Atom m_netWmStateAbove = None;
  Atom m_netWmStateHidden = None;
  Atom m_netWmWindowType = None;
  Atom m_netWmWindowTypeNormal = None;
  Atom m_netWmWindowTypeDialog = None;
  Atom m_netWmWindowTypeUtility = None;
  Atom m_netWmWindowTypePopupMenu = None;
  Atom m_netWmMoveResize = None;
  Atom m_netActiveWindow = None;
  Atom m_netSupported = None;
  Atom m_netSupportingWmCheck = None;
  Atom m_motifWmHints = None;
  // Ours: marks a window of this platform (CARDINAL: the process id), and
  // the three kinds of message between programs.
  Atom m_plWindow = None;
  Atom m_plPost = None;
  Atom m_plSend = None;
  Atom m_plReply = None;
};

// Interns every atom in one round trip.
void InternAtoms(Display* pDisplay, Atoms* pAtoms);

// Installs the recording error handler (once per process).
void InstallErrorHandler();
// Whether an error with this code about this resource came for a request
// of this display numbered nSerial or later (code 0: any code).
bool ErrorSince(Display* pDisplay, unsigned long nSerial, XID resource, int nCode);
// Whether any error came for requests from nSerial on.
bool AnyErrorSince(Display* pDisplay, unsigned long nSerial);

// A window property read in one piece (at most nMaxBytes); empty when the
// window or the property is missing or of another type (AnyPropertyType
// accepts any and reports it through pType).
std::string ReadProperty(Display* pDisplay, Window window, Atom property, Atom type, long nMaxBytes,
                         Atom* pType = nullptr, int* pFormat = nullptr);

}  // namespace x11
