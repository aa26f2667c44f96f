// The class library in one include, as the programs use it: windows and
// message maps, the application, dialogs, device contexts and drawing
// objects, strings, and the window manager's API underneath.
#pragma once

#include "platform/afx/afx_gdi.h"
#include "platform/afx/afx_geometry.h"
#include "platform/afx/cmd_target.h"
#include "platform/afx/cstring.h"
#include "platform/afx/data_exchange.h"
#include "platform/afx/dialog.h"
#include "platform/afx/message_map.h"
#include "platform/afx/win_app.h"
#include "platform/afx/window_dc.h"
#include "platform/afx/wnd.h"
#include "platform/core/clock.h"
#include "platform/core/dialog.h"
#include "platform/core/resources.h"
#include "platform/core/user.h"
#include "platform/gdi/gdi.h"
