#include "host/display_hold.h"

#include <X11/Xlib.h>

namespace host {

bool DisplayHold::Hold() {
  if (m_pDisplay != nullptr) {
    XSync(static_cast<Display*>(m_pDisplay), False);
    return true;
  }
  Display* pDisplay = XOpenDisplay(nullptr);
  if (pDisplay == nullptr) return false;
  XGrabServer(pDisplay);
  // Once the server has answered, the grab is in force.
  XSync(pDisplay, False);
  m_pDisplay = pDisplay;
  return true;
}

void DisplayHold::Release() {
  if (m_pDisplay == nullptr) return;
  Display* pDisplay = static_cast<Display*>(m_pDisplay);
  XUngrabServer(pDisplay);
  XCloseDisplay(pDisplay);
  m_pDisplay = nullptr;
}

}  // namespace host
