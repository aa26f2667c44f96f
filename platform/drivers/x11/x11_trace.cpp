/*
 * Turns an X event into one line of text: a name from a table indexed by event number, the window,
 * then details for the types handled in the switch. It only reads the event and makes no call to
 * the server.
 */
#include "platform/drivers/x11/x11_trace.h"

#include <cstdio>
#include <iterator>

namespace x11 {
namespace {

// Core event types by number (X.h), from KeyPress (2) on.
constexpr const char* kEventNames[] = {
    nullptr,          nullptr,          "KeyPress",         "KeyRelease",     "ButtonPress",
    "ButtonRelease",  "MotionNotify",   "EnterNotify",      "LeaveNotify",    "FocusIn",
    "FocusOut",       "KeymapNotify",   "Expose",           "GraphicsExpose", "NoExpose",
    "VisibilityNotify", "CreateNotify", "DestroyNotify",    "UnmapNotify",    "MapNotify",
    "MapRequest",     "ReparentNotify", "ConfigureNotify",  "ConfigureRequest", "GravityNotify",
    "ResizeRequest",  "CirculateNotify", "CirculateRequest", "PropertyNotify", "SelectionClear",
    "SelectionRequest", "SelectionNotify", "ColormapNotify", "ClientMessage", "MappingNotify",
    "GenericEvent",
};

}  // namespace

std::string DescribeXEvent(const XEvent& ev) {
  char sz[160];
  // A negative type would become a huge index here and fail the bounds test below.
  const auto nType = static_cast<size_t>(ev.type);
  std::string s;
  // Numbers 0 and 1 are errors and replies in the X protocol, not events, so their empty slots
  // take the numeric form too.
  if (nType < std::size(kEventNames) && kEventNames[nType] != nullptr) {
    s = kEventNames[nType];
  } else {
    std::snprintf(sz, sizeof(sz), "event%d", ev.type);  // an extension's (MIT-SHM completion)
    s = sz;
  }
  // XAnyEvent overlays the start that window events share, so the window can be read before
  // looking at the type. For ConfigureNotify this slot is the window the event was reported to,
  // which can be the parent of the one that changed.
  std::snprintf(sz, sizeof(sz), " window=0x%lx", static_cast<unsigned long>(ev.xany.window));
  s += sz;
  // Emptied because the buffer still holds the window text, which types without a case would
  // otherwise append a second time.
  sz[0] = '\0';
  switch (ev.type) {
    case KeyPress:
    case KeyRelease:
      std::snprintf(sz, sizeof(sz), " keycode=%u state=0x%x", ev.xkey.keycode, ev.xkey.state);
      break;
    case ButtonPress:
    case ButtonRelease:
      std::snprintf(sz, sizeof(sz), " button=%u root=(%d,%d)", ev.xbutton.button, ev.xbutton.x_root,
                    ev.xbutton.y_root);
      break;
    case MotionNotify:
      std::snprintf(sz, sizeof(sz), " root=(%d,%d)", ev.xmotion.x_root, ev.xmotion.y_root);
      break;
    case EnterNotify:
    case LeaveNotify:
      // The mode tells real pointer crossings (NotifyNormal, 0) from those caused by a grab
      // starting (1) or ending (2).
      std::snprintf(sz, sizeof(sz), " root=(%d,%d) mode=%d", ev.xcrossing.x_root, ev.xcrossing.y_root,
                    ev.xcrossing.mode);
      break;
    case Expose:
      std::snprintf(sz, sizeof(sz), " (%d,%d %dx%d)", ev.xexpose.x, ev.xexpose.y, ev.xexpose.width,
                    ev.xexpose.height);
      break;
    case ConfigureNotify:
      std::snprintf(sz, sizeof(sz), " (%d,%d %dx%d)", ev.xconfigure.x, ev.xconfigure.y, ev.xconfigure.width,
                    ev.xconfigure.height);
      break;
    case ClientMessage:
      // Atoms are printed as numbers, since looking up a name can cost a round trip to the server.
      std::snprintf(sz, sizeof(sz), " type=%lu format=%d", static_cast<unsigned long>(ev.xclient.message_type),
                    ev.xclient.format);
      break;
    case PropertyNotify:
      std::snprintf(sz, sizeof(sz), " atom=%lu", static_cast<unsigned long>(ev.xproperty.atom));
      break;
    default:
      break;
  }
  return s + sz;
}

}  // namespace x11
