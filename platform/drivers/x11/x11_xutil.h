// Xutil.h names its region type Region, as the platform names its own; the
// Xlib one is renamed while the header is read. Include this instead of
// <X11/Xutil.h>.
#pragma once

#include <X11/Xlib.h>

#define Region XlibRegion
#include <X11/Xutil.h>
#undef Region
