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
extern int PlControlsAnchor;
int PlControlsAnchor = 0;
}

namespace controls {
namespace {

const DialogControlHooks kDialogHooks{HandleDialogKey, DialogDefaultMessage, SetDialogFocus};

// The controls' messages by name in PLATFORM_TRACE's lines.
#define PL_NAMED(m) core::TraceMessageName{m, #m}
constexpr core::TraceMessageName kMessageNames[] = {
    PL_NAMED(BM_GETCHECK), PL_NAMED(BM_SETCHECK), PL_NAMED(BM_GETSTATE), PL_NAMED(BM_SETSTATE),
    PL_NAMED(BM_SETSTYLE), PL_NAMED(BM_CLICK), PL_NAMED(BM_GETIMAGE), PL_NAMED(BM_SETIMAGE), PL_NAMED(EM_GETSEL),
    PL_NAMED(EM_SETSEL), PL_NAMED(EM_GETRECT), PL_NAMED(EM_SCROLLCARET), PL_NAMED(EM_GETMODIFY),
    PL_NAMED(EM_SETMODIFY), PL_NAMED(EM_GETLINECOUNT), PL_NAMED(EM_LINELENGTH), PL_NAMED(EM_REPLACESEL),
    PL_NAMED(EM_LIMITTEXT), PL_NAMED(EM_SETREADONLY), PL_NAMED(EM_GETFIRSTVISIBLELINE), PL_NAMED(EM_GETLIMITTEXT),
    PL_NAMED(EM_POSFROMCHAR), PL_NAMED(EM_CHARFROMPOS), PL_NAMED(CB_ADDSTRING), PL_NAMED(CB_DELETESTRING),
    PL_NAMED(CB_GETCOUNT), PL_NAMED(CB_GETCURSEL), PL_NAMED(CB_GETLBTEXT), PL_NAMED(CB_GETLBTEXTLEN),
    PL_NAMED(CB_INSERTSTRING), PL_NAMED(CB_RESETCONTENT), PL_NAMED(CB_FINDSTRING), PL_NAMED(CB_SELECTSTRING),
    PL_NAMED(CB_SETCURSEL), PL_NAMED(CB_SHOWDROPDOWN), PL_NAMED(CB_GETITEMDATA), PL_NAMED(CB_SETITEMDATA),
    PL_NAMED(CB_GETDROPPEDCONTROLRECT), PL_NAMED(CB_SETITEMHEIGHT), PL_NAMED(CB_GETITEMHEIGHT),
    PL_NAMED(CB_GETDROPPEDSTATE), PL_NAMED(CB_FINDSTRINGEXACT), PL_NAMED(CB_GETTOPINDEX),
    PL_NAMED(CB_SETTOPINDEX), PL_NAMED(STM_SETICON), PL_NAMED(STM_GETICON), PL_NAMED(MN_GETHMENU),
};
#undef PL_NAMED

const bool g_bStarted = (StartControls(), true);

}  // namespace

void StartControls() {
  static std::once_flag s_once;
  std::call_once(s_once, [] {
    SetClassLookupHook(RegisterControlClasses);
    SetDialogControlHooks(&kDialogHooks);
    core::AddTraceMessageNames(kMessageNames, std::size(kMessageNames));
  });
  (void)g_bStarted;
}

}  // namespace controls
