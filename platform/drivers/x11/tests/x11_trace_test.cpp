// PLATFORM_TRACE=x11's description of an event; needs no display.
#include <gtest/gtest.h>

#include "platform/drivers/x11/x11_trace.h"

namespace {

TEST(X11Trace, EventsAreDescribedByTypeWindowAndWhatTheDriverReads) {
  // XEvent is a union whose members all begin with the type, so setting it through xbutton also
  // sets press.type.
  XEvent press{};
  press.xbutton.type = ButtonPress;
  press.xbutton.window = 0x2a00003;
  press.xbutton.button = 1;
  press.xbutton.x_root = 120;
  press.xbutton.y_root = 45;
  XEvent key{};
  key.xkey.type = KeyRelease;
  key.xkey.window = 0x10;
  key.xkey.keycode = 38;
  key.xkey.state = ShiftMask;
  XEvent configure{};
  configure.xconfigure.type = ConfigureNotify;
  // This field lies where xany.window does, while xconfigure.window is a separate field after it.
  // Both hold 0x11, so the expected text is the same whichever one is read.
  configure.xconfigure.event = 0x11;  // the window it is reported on
  configure.xconfigure.window = 0x11;
  configure.xconfigure.x = 3;
  configure.xconfigure.y = 4;
  configure.xconfigure.width = 500;
  configure.xconfigure.height = 300;
  XEvent shm{};
  // Core event types end below 64 and extensions get theirs at run time, so such an event has no
  // fixed name and is described by its number.
  shm.type = 65;  // an extension's event, as MIT-SHM's completion
  shm.xany.window = 0;
  const std::pair<const XEvent*, const char*> kCases[] = {
      {&press, "ButtonPress window=0x2a00003 button=1 root=(120,45)"},
      {&key, "KeyRelease window=0x10 keycode=38 state=0x1"},
      {&configure, "ConfigureNotify window=0x11 (3,4 500x300)"},
      {&shm, "event65 window=0x0"},
  };
  for (const auto& [pEvent, pszLine] : kCases) EXPECT_EQ(x11::DescribeXEvent(*pEvent), pszLine);
}

}  // namespace
