// The conversation with the host's windows: titles, the registered
// messages, and the throttle of the progress notices.
//
//   "PL_MSG_LOADALLVCD" to "视频导出"      (percent, percent)  posted, ModeAll progress
//   "PL_MSG_LOADALLVCD" to "7204958316-6"  (838, 838)          sent, ModeAll finished
//   "PL_MSG_LOADALLVCD" to "7204958316-6"  (100, 0)            sent, ModePlain finished / exit request
//   "PL_MSG_LOADPLCONTROLEXIT" from the host to Reelwright's dialog: stop.
//
// Windows are looked up by title at the moment of each message; with no
// such window a send reaches nobody and a post is lost.
#pragma once

#include "platform/base/win_types.h"

inline constexpr const char kReelwrightCaption[] = "7204958316-EXE1";
inline constexpr const char kHostMainTitle[] = "7204958316-6";
inline constexpr const char kHostExportTitle[] = "\xca\xd3\xc6\xb5\xb5\xbc\xb3\xf6";  // 视频导出
inline constexpr const char kLoadAllVcdMessage[] = "PL_MSG_LOADALLVCD";
inline constexpr const char kControlExitMessage[] = "PL_MSG_LOADPLCONTROLEXIT";

// wParam and lParam the host main window gets when a ModeAll export ends.
inline constexpr WPARAM kAllFinishedCode = 838;
// wParam when a picture clip is done or Reelwright stops on request (lParam 0).
inline constexpr WPARAM kStoppedCode = 100;

// Posts (percent, percent) to the export window.
void PostProgressToHost(int nPercent);
// Sends (wParam, lParam) to the host main window and waits for its answer.
void SendToHostMain(WPARAM wParam, LPARAM lParam);

// The progress throttle: a notice at most once per second of position.
// When position reaches dMark + 1, dMark grows by exactly 1 and *pnPercent
// is position * 100 / total truncated (limited to the int range); TRUE
// then. A total of 0 or less gives no notice.
BOOL TakeProgressStep(double& dMark, double dPosition, double dTotal, int* pnPercent);
