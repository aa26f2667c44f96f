/*
 * Decides whether this process may export on an X display by combining a selection it can own with
 * a search of window titles. Claim opens its own connection, checks both signs and takes the
 * selection under one server grab, then keeps the connection open as the claim itself. Release
 * undoes this and does nothing when no claim is held, so it can run repeatedly.
 */
#include "host/display_claim.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>

#include "host/host_windows.h"

namespace host {

namespace {

constexpr char kClaimSelection[] = "_PHOTOLOOM_HOST_EXPORT";

bool HasTitle(Display* pDisplay, Window w, const std::string& strTitle) {
  Atom type = None;
  int nFormat = 0;
  unsigned long nItems = 0;
  unsigned long nAfter = 0;
  unsigned char* pData = nullptr;
  // The length 256 counts 32-bit units, so at most 1024 bytes of the title are fetched.
  if (XGetWindowProperty(pDisplay, w, XA_WM_NAME, 0, 256, False, AnyPropertyType, &type, &nFormat, &nItems, &nAfter,
                         &pData) != Success)
    return false;
  // With format 8, nItems counts bytes, so the match is exact: a title that merely begins with
  // strTitle differs in length and fails.
  const bool bSame = pData != nullptr && nFormat == 8 && nItems == strTitle.size() &&
                     std::memcmp(pData, strTitle.data(), nItems) == 0;
  if (pData != nullptr) XFree(pData);
  return bSame;
}

}  // namespace

bool WindowTitled(void* pVoidDisplay, const std::string& strTitle) {
  Display* pDisplay = static_cast<Display*>(pVoidDisplay);
  Window root = 0;
  Window parent = 0;
  Window* pChildren = nullptr;
  unsigned int nChildren = 0;
  if (XQueryTree(pDisplay, DefaultRootWindow(pDisplay), &root, &parent, &pChildren, &nChildren) == 0) return false;
  bool bFound = false;
  for (unsigned int i = 0; i < nChildren && !bFound; ++i) {
    bFound = HasTitle(pDisplay, pChildren[i], strTitle);
    // Under a window manager a shown window is a child of its frame.
    Window* pInner = nullptr;
    unsigned int nInner = 0;
    if (!bFound && XQueryTree(pDisplay, pChildren[i], &root, &parent, &pInner, &nInner) != 0) {
      for (unsigned int k = 0; k < nInner && !bFound; ++k) bFound = HasTitle(pDisplay, pInner[k], strTitle);
    }
    if (pInner != nullptr) XFree(pInner);
  }
  if (pChildren != nullptr) XFree(pChildren);
  return bFound;
}

DisplayClaim::Result DisplayClaim::Claim(const char* pszDisplay) {
  // An earlier claim by this object must go first, or its own selection would make the check below
  // report kBusy.
  Release();
  Display* pDisplay = XOpenDisplay(pszDisplay);
  if (pDisplay == nullptr) return Result::kUnreachable;
  const Atom selection = XInternAtom(pDisplay, kClaimSelection, False);
  const Window owner = XCreateSimpleWindow(pDisplay, DefaultRootWindow(pDisplay), 0, 0, 1, 1, 0, 0, 0);
  XGrabServer(pDisplay);
  bool bBusy = XGetSelectionOwner(pDisplay, selection) != None;
  for (const char* pszTitle : {kMainWindowTitle, kReelwrightTitle})
    bBusy = bBusy || WindowTitled(pDisplay, pszTitle);
  if (!bBusy) XSetSelectionOwner(pDisplay, selection, owner, CurrentTime);
  XUngrabServer(pDisplay);
  // Waits until the server has handled the requests above, so the selection is already set when
  // kClaimed is returned.
  XSync(pDisplay, False);
  if (bBusy) {
    // Closing the connection also destroys the window made above.
    XCloseDisplay(pDisplay);
    return Result::kBusy;
  }
  m_pDisplay = pDisplay;
  m_owner = owner;
  return Result::kClaimed;
}

void DisplayClaim::Release() {
  if (m_pDisplay == nullptr) return;
  // Given up in so many words, so that a claim made right after this
  // returns does not find it still held while the server notices the
  // connection's end.
  Display* pDisplay = static_cast<Display*>(m_pDisplay);
  XSetSelectionOwner(pDisplay, XInternAtom(pDisplay, kClaimSelection, False), None, CurrentTime);
  XDestroyWindow(pDisplay, m_owner);
  XSync(pDisplay, False);
  XCloseDisplay(pDisplay);
  m_pDisplay = nullptr;
}

}  // namespace host
