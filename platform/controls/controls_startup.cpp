#include "platform/controls/controls_startup.h"

#include <mutex>

#include "platform/controls/control_classes.h"
#include "platform/controls/dialog_manager.h"
#include "platform/core/dialog.h"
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

const bool g_bStarted = (StartControls(), true);

}  // namespace

void StartControls() {
  static std::once_flag s_once;
  std::call_once(s_once, [] {
    SetClassLookupHook(RegisterControlClasses);
    SetDialogControlHooks(&kDialogHooks);
  });
  (void)g_bStarted;
}

}  // namespace controls
