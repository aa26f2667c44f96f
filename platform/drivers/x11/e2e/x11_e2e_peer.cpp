// End-to-end test program: two processes exchange registered messages, as
// Reelwright and its host do.
//
//   x11_e2e_peer host TAG    a visible window "e2e-host-TAG"
//   x11_e2e_peer child TAG   a hidden, zero-sized window "e2e-child-TAG"
//
// Each registers "PL_E2E_NOTE" (the host registers another name first, so
// the two processes number it differently) and answers NOTE(w, l) with
// 2 w + l. The host posts (1, 2) and sends (20, 3) to the child; the child
// posts (3, 4) and sends (40, 5) back; while handling the host's send the
// child sends (7, 0) to the host first, so both wait on each other at once.
// When the child has ended, the host sends to its vanished window, which
// must return 0 at once. Each prints "<role> ok" and exits 0, or prints
// what went wrong and exits 1.
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "platform/core/user.h"

namespace {

std::string g_strRole;
std::string g_strTag;
UINT g_uNote = 0;
HWND g_hSelf = nullptr;
std::set<std::pair<WPARAM, LPARAM>> g_received;
std::string g_strError;
int g_nStep = 0;
HWND g_hOther = nullptr;
std::chrono::steady_clock::time_point g_tStart;

std::string Title(const std::string& strRole) { return "e2e-" + strRole + "-" + g_strTag; }

void Fail(const std::string& str) {
  if (g_strError.empty()) g_strError = str;
  DestroyWindow(g_hSelf);
}

bool Got(WPARAM w, LPARAM l) { return g_received.count({w, l}) != 0; }

LRESULT Expect(HWND hTo, WPARAM w, LPARAM l) {
  const LRESULT lResult = SendMessageA(hTo, g_uNote, w, l);
  const LRESULT lWanted = static_cast<LRESULT>(2 * w) + l;
  if (lResult != lWanted)
    Fail(g_strRole + ": send (" + std::to_string(w) + ", " + std::to_string(l) + ") gave " + std::to_string(lResult) +
         ", not " + std::to_string(lWanted));
  return lResult;
}

void HostStep() {
  switch (g_nStep) {
    case 0:
      g_hOther = FindWindowA(nullptr, Title("child").c_str());
      if (g_hOther == nullptr) return;
      if (!PostMessageA(g_hOther, g_uNote, 1, 2)) Fail("host: the post to the child failed");
      Expect(g_hOther, 20, 3);
      g_nStep = 1;
      return;
    case 1:
      if (!Got(3, 4) || !Got(40, 5) || !Got(7, 0)) return;
      g_nStep = 2;
      return;
    case 2: {
      // The child ends once it has all it wanted.
      if (FindWindowA(nullptr, Title("child").c_str()) != nullptr) return;
      const auto t0 = std::chrono::steady_clock::now();
      const LRESULT lResult = SendMessageA(g_hOther, g_uNote, 50, 0);
      const auto nMs =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
      if (lResult != 0 || nMs > 2000)
        Fail("host: a send to the vanished child gave " + std::to_string(lResult) + " after " + std::to_string(nMs) +
             " ms");
      DestroyWindow(g_hSelf);
      return;
    }
    default:
      return;
  }
}

void ChildStep() {
  switch (g_nStep) {
    case 0: {
      if (!Got(1, 2)) return;
      HWND hHost = FindWindowA(nullptr, Title("host").c_str());
      if (hHost == nullptr) return Fail("child: no host window");
      if (!PostMessageA(hHost, g_uNote, 3, 4)) Fail("child: the post to the host failed");
      Expect(hHost, 40, 5);
      g_nStep = 1;
      return;
    }
    case 1:
      if (Got(20, 3)) DestroyWindow(g_hSelf);
      return;
    default:
      return;
  }
}

LRESULT Proc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == g_uNote && g_uNote != 0) {
    g_received.insert({wParam, lParam});
    // The child asks the host something before it answers the host's send.
    if (g_strRole == "child" && wParam == 20) {
      if (HWND hHost = FindWindowA(nullptr, Title("host").c_str())) Expect(hHost, 7, 0);
    }
    return static_cast<LRESULT>(2 * wParam) + lParam;
  }
  switch (uMsg) {
    case WM_TIMER:
      if (std::chrono::steady_clock::now() - g_tStart > std::chrono::seconds(20)) {
        Fail(g_strRole + ": timed out at step " + std::to_string(g_nStep));
        return 0;
      }
      if (g_strRole == "host") {
        HostStep();
      } else {
        ChildStep();
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::string(argv[1]) != "host" && std::string(argv[1]) != "child")) {
    std::fprintf(stderr, "usage: %s host|child TAG\n", argv[0]);
    return 2;
  }
  g_strRole = argv[1];
  g_strTag = argv[2];
  g_tStart = std::chrono::steady_clock::now();
  if (g_strRole == "host") RegisterWindowMessageA("PL_E2E_PADDING");
  g_uNote = RegisterWindowMessageA("PL_E2E_NOTE");
  WNDCLASSA wc{};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = "E2EPeer";
  RegisterClassA(&wc);
  const bool bHost = g_strRole == "host";
  g_hSelf = CreateWindowExA(bHost ? WS_EX_APPWINDOW : 0, "E2EPeer", Title(g_strRole).c_str(),
                            WS_POPUP | WS_CAPTION | (bHost ? WS_VISIBLE : 0), 40, 40, bHost ? 200 : 0,
                            bHost ? 80 : 0, nullptr, nullptr, nullptr, nullptr);
  if (g_hSelf == nullptr) {
    std::printf("%s: no window\n", g_strRole.c_str());
    return 1;
  }
  SetTimer(g_hSelf, 1, 20, nullptr);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  if (!g_strError.empty()) {
    std::printf("%s\n", g_strError.c_str());
    return 1;
  }
  std::printf("%s ok\n", g_strRole.c_str());
  return 0;
}
