// A stand-in for the host in Reelwright's end-to-end test: it owns the
// windows "7204958316-6" and "视频导出" and writes every "PL_MSG_LOADALLVCD"
// they get to a log, one line each:
//
//   main sent 838 838
//   export posted 50 50
//
//   reelwright_e2e_host LOG [stop|stop-at-once]
//
// With "stop" it asks Reelwright to stop ("PL_MSG_LOADPLCONTROLEXIT" to
// "7204958316-EXE1") when the first progress notice arrives; with
// "stop-at-once" as soon as Reelwright's window is there. It writes
// "ready" once its windows can be found and runs until it is ended (or for
// two minutes at most).
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/user.h"
#include "reelwright/host_messages.h"

namespace {

FILE* g_pLog = nullptr;
HWND g_hMain = nullptr;
HWND g_hExport = nullptr;
bool g_bStop = false;
bool g_bStopAtOnce = false;
int g_nTicks = 0;

void Note(const char* pszLine) {
  std::fprintf(g_pLog, "%s\n", pszLine);
  std::fflush(g_pLog);
}

void AskToStop() {
  PostMessageA(FindWindowA(nullptr, kReelwrightCaption), RegisterWindowMessageA(kControlExitMessage), 0, 0);
  Note("asked to stop");
}

LRESULT Proc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == RegisterWindowMessageA(kLoadAllVcdMessage)) {
    char sz[96];
    std::snprintf(sz, sizeof sz, "%s %s %ld %ld", hWnd == g_hMain ? "main" : "export",
                  InSendMessage() ? "sent" : "posted", static_cast<long>(wParam), static_cast<long>(lParam));
    Note(sz);
    if (hWnd == g_hExport && g_bStop) {
      g_bStop = false;
      AskToStop();
    }
    return 1;
  }
  switch (uMsg) {
    case WM_TIMER:
      if (++g_nTicks == 1) Note("ready");
      if (g_bStopAtOnce && FindWindowA(nullptr, kReelwrightCaption) != nullptr) {
        g_bStopAtOnce = false;
        AskToStop();
      }
      if (g_nTicks > 1200) DestroyWindow(g_hMain);
      return 0;
    case WM_DESTROY:
      if (hWnd == g_hMain) PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s LOG [stop]\n", argv[0]);
    return 2;
  }
  g_pLog = std::fopen(argv[1], "a");
  if (g_pLog == nullptr) return 2;
  g_bStop = argc > 2 && std::strcmp(argv[2], "stop") == 0;
  g_bStopAtOnce = argc > 2 && std::strcmp(argv[2], "stop-at-once") == 0;
  WNDCLASSA wc{};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = "ReelwrightE2EHost";
  RegisterClassA(&wc);
  g_hMain = CreateWindowExA(WS_EX_APPWINDOW, "ReelwrightE2EHost", kHostMainTitle, WS_POPUP | WS_CAPTION | WS_VISIBLE,
                            40, 40, 200, 80, nullptr, nullptr, nullptr, nullptr);
  g_hExport = CreateWindowExA(0, "ReelwrightE2EHost", kHostExportTitle, WS_POPUP | WS_CAPTION | WS_VISIBLE, 300, 40,
                              200, 80, nullptr, nullptr, nullptr, nullptr);
  if (g_hMain == nullptr || g_hExport == nullptr) return 1;
  SetTimer(g_hMain, 1, 100, nullptr);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
