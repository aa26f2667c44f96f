/*
 * Connects the control classes, the dialog manager's key and default handling and the trace names
 * to platform/core. A static initialiser calls StartControls while the program loads, and a
 * once-flag turns later calls into no-ops. The tables handed over are defined ahead of that
 * initialiser, so they are ready when it runs.
 */
#include "platform/controls/controls_startup.h"

#include <iterator>
#include <mutex>

#include "platform/controls/control_classes.h"
#include "platform/controls/control_defs.h"
#include "platform/controls/dialog_manager.h"
#include "platform/controls/menu.h"
#include "platform/core/dialog.h"
#include "platform/core/trace.h"
#include "platform/core/window.h"

// Named by the link options of this folder (deps.cmake) so that the linker
// keeps this object, and with it the start-up below, in every program.
extern "C" {
// C linkage gives the symbol a name that a link option can spell without C++ mangling. Renaming it
// means changing the link options too.
extern int PlControlsAnchor;
int PlControlsAnchor = 0;
}

namespace controls {
namespace {

// Passed on by address, so it has to keep static storage.
const DialogControlHooks kDialogHooks{HandleDialogKey, DialogDefaultMessage, SetDialogFocus};

// The controls' messages by name in PLATFORM_TRACE's lines.
constexpr core::TraceMessageName kMessageNames[] = {
    PL_TRACE_NAME(BM_GETCHECK),        PL_TRACE_NAME(BM_SETCHECK),
    PL_TRACE_NAME(BM_GETSTATE),        PL_TRACE_NAME(BM_SETSTATE),
    PL_TRACE_NAME(BM_SETSTYLE),        PL_TRACE_NAME(BM_CLICK),
    PL_TRACE_NAME(BM_GETIMAGE),        PL_TRACE_NAME(BM_SETIMAGE),
    PL_TRACE_NAME(EM_GETSEL),          PL_TRACE_NAME(EM_SETSEL),
    PL_TRACE_NAME(EM_GETRECT),         PL_TRACE_NAME(EM_SCROLLCARET),
    PL_TRACE_NAME(EM_GETMODIFY),       PL_TRACE_NAME(EM_SETMODIFY),
    PL_TRACE_NAME(EM_GETLINECOUNT),    PL_TRACE_NAME(EM_LINELENGTH),
    PL_TRACE_NAME(EM_REPLACESEL),      PL_TRACE_NAME(EM_LIMITTEXT),
    PL_TRACE_NAME(EM_SETREADONLY),     PL_TRACE_NAME(EM_GETFIRSTVISIBLELINE),
    PL_TRACE_NAME(EM_GETLIMITTEXT),    PL_TRACE_NAME(EM_POSFROMCHAR),
    PL_TRACE_NAME(EM_CHARFROMPOS),     PL_TRACE_NAME(CB_ADDSTRING),
    PL_TRACE_NAME(CB_DELETESTRING),    PL_TRACE_NAME(CB_GETCOUNT),
    PL_TRACE_NAME(CB_GETCURSEL),       PL_TRACE_NAME(CB_GETLBTEXT),
    PL_TRACE_NAME(CB_GETLBTEXTLEN),    PL_TRACE_NAME(CB_INSERTSTRING),
    PL_TRACE_NAME(CB_RESETCONTENT),    PL_TRACE_NAME(CB_FINDSTRING),
    PL_TRACE_NAME(CB_SELECTSTRING),    PL_TRACE_NAME(CB_SETCURSEL),
    PL_TRACE_NAME(CB_SHOWDROPDOWN),    PL_TRACE_NAME(CB_GETITEMDATA),
    PL_TRACE_NAME(CB_SETITEMDATA),     PL_TRACE_NAME(CB_GETDROPPEDCONTROLRECT),
    PL_TRACE_NAME(CB_SETITEMHEIGHT),   PL_TRACE_NAME(CB_GETITEMHEIGHT),
    PL_TRACE_NAME(CB_GETDROPPEDSTATE), PL_TRACE_NAME(CB_FINDSTRINGEXACT),
    PL_TRACE_NAME(CB_GETTOPINDEX),     PL_TRACE_NAME(CB_SETTOPINDEX),
    PL_TRACE_NAME(STM_SETICON),        PL_TRACE_NAME(STM_GETICON),
    PL_TRACE_NAME(MN_GETHMENU),
};

// Must stay below the tables above: initialisers in one source file run from top to bottom, and
// this one passes both tables on.
const bool g_bStarted = (StartControls(), true);

}  // namespace

void StartControls() {
  // std::once_flag has a constexpr constructor, so the flag is usable even when another static
  // initialiser calls in first.
  static std::once_flag s_once;
  std::call_once(s_once, [] {
    SetClassLookupHook(RegisterControlClasses);
    SetDialogControlHooks(&kDialogHooks);
    core::AddTraceMessageNames(kMessageNames, std::size(kMessageNames));
  });
  (void)g_bStarted;
}

}  // namespace controls
