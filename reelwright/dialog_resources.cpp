/*
 * Builds the two dialog templates and enters them, with the system-menu string, in the resource
 * table under their numeric ids. Each template is a function-local static, built on first use, so
 * the returned reference stays valid while the program runs.
 */
#include "reelwright/dialog_resources.h"

#include "platform/controls/control_defs.h"
#include "platform/core/resources.h"
#include "platform/core/styles.h"
#include "reelwright/resource.h"
#include "videoedit/video_edit_ids.h"

namespace {

// 宋体
const char* const kSong = "\xcb\xce\xcc\xe5";
// 关于 Reelwright
const char* const kAboutCaption = "\xb9\xd8\xd3\xda\x20Reelwright";
// 确认
const char* const kConfirm = "\xc8\xb7\xc8\xcf";

}  // namespace

const DialogTemplate& ReelwrightDialogTemplate() {
  // The control's initial state comes with the template; the component
  // starts from its defaults, so the template carries none.
  static const DialogTemplate kTemplate =
      DialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 125, 44)
          .ExStyle(WS_EX_APPWINDOW)
          .Caption("7204958316-EXE1")
          .Font("MS Sans Serif", 8)
          .Control(kVideoEditClsidText, "", IDC_VIDEOEDIT, WS_CHILD | WS_TABSTOP, 59, 19, 6, 6);
  return kTemplate;
}

// The STATIC controls share the id -1, so they can't be told apart by id. SS_ICON makes "#128"
// name an icon resource instead of text. The only button is IDOK, which CDialog closes on by
// itself.
const DialogTemplate& AboutDialogTemplate() {
  static const DialogTemplate kTemplate =
      DialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 235, 55)
          .Caption(kAboutCaption)
          .Font(kSong, 9)
          .Control("STATIC", "#128", static_cast<WORD>(-1), WS_CHILD | WS_VISIBLE | SS_ICON, 21, 17, 20, 20)
          .Control("STATIC", "Reelwright Version", static_cast<WORD>(-1),
                   WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 65, 15, 76, 8)
          .Control("BUTTON", kConfirm, IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 170,
                   20, 50, 14);
  return kTemplate;
}

void RegisterReelwrightResources() {
  // The lambda runs once, when the static is first initialised; later calls skip it, and a
  // concurrent first call waits for it to finish.
  static const bool s_bDone = [] {
    RegisterDialogResource(IDD_REELWRIGHT_DIALOG, ReelwrightDialogTemplate());
    RegisterDialogResource(IDD_ABOUTBOX, AboutDialogTemplate());
    RegisterStringResource(IDS_ABOUTBOX, "&About Reelwright...");
    return true;
  }();
  (void)s_bDone;
}
