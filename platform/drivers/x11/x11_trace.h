// PLATFORM_TRACE=x11: the line the driver writes for each X event it
// handles (platform/core/trace.h has the switch).
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace x11 {

// "ButtonPress window=0x2a00003 button=1 root=(120,45)": the event's type,
// its window, and what the driver reads of it.
std::string DescribeXEvent(const XEvent& ev);

}  // namespace x11
