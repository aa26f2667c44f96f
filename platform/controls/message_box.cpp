#include "platform/controls/message_box.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/controls/classic_draw.h"
#include "platform/controls/control_classes.h"
#include "platform/controls/dialog_manager.h"
#include "platform/core/driver.h"
#include "platform/core/user.h"
#include "platform/gdi/gdi.h"
#include "platform/system/process.h"

namespace controls {
namespace {

constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kIconStaticId = 20;
constexpr int kTextStaticId = 0xFFFF;

// Button texts (GBK).
constexpr const char* kOk = "\xc8\xb7\xb6\xa8";        // 确定
constexpr const char* kCancel = "\xc8\xa1\xcf\xfb";    // 取消
constexpr const char* kYes = "\xca\xc7(&Y)";           // 是
constexpr const char* kNo = "\xb7\xf1(&N)";            // 否
constexpr const char* kRetry = "\xd6\xd8\xca\xd4(&R)";  // 重试
constexpr const char* kAbort = "\xd6\xd0\xd6\xb9(&A)";  // 中止
constexpr const char* kIgnore = "\xba\xf6\xc2\xd4(&I)"; // 忽略
constexpr const char* kError = "\xb4\xed\xce\xf3";     // 错误

struct ButtonSpec {
  int m_nId;
  const char* m_pszText;
};

std::vector<ButtonSpec> ButtonsOf(UINT uType) {
  switch (uType & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, kOk}, {IDCANCEL, kCancel}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, kAbort}, {IDRETRY, kRetry}, {IDIGNORE, kIgnore}};
    case MB_YESNOCANCEL:
      return {{IDYES, kYes}, {IDNO, kNo}, {IDCANCEL, kCancel}};
    case MB_YESNO:
      return {{IDYES, kYes}, {IDNO, kNo}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, kRetry}, {IDCANCEL, kCancel}};
    default:
      return {{IDOK, kOk}};
  }
}

HICON IconOf(UINT uType) {
  switch (uType & MB_ICONMASK) {
    case MB_ICONHAND:
      return StopIcon();
    case MB_ICONQUESTION:
      return QuestionIcon();
    case MB_ICONEXCLAMATION:
      return ExclamationIcon();
    case MB_ICONASTERISK:
      return InformationIcon();
    default:
      return nullptr;
  }
}

struct BoxState {
  bool m_bDone = false;
  int m_nResult = 0;
  bool m_bHasCancel = false;
  bool m_bOkOnly = false;
  std::vector<ButtonSpec> m_aButtons;
};

struct Records {
  std::mutex m_mutex;
  std::vector<MessageBoxRecord> m_aDone;
  std::vector<MessageBoxRecord> m_aOpen;  // innermost last
};
Records& TheRecords() {
  static auto* s_p = new Records;
  return *s_p;
}

bool IsHeadless() {
  core::Driver* p = core::CurrentDriver();
  return p != nullptr && std::strcmp(p->Name(), "headless") == 0;
}

INT_PTR MessageBoxDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  auto* p = reinterpret_cast<BoxState*>(GetWindowLongPtrA(hDlg, DWLP_USER));
  if (p == nullptr || uMsg != WM_COMMAND || HIWORD(static_cast<DWORD_PTR>(wParam)) != BN_CLICKED) return FALSE;
  int nId = LOWORD(static_cast<DWORD_PTR>(wParam));
  // Esc and the close box answer Cancel, or OK when OK stands alone.
  if (nId == IDCANCEL && !p->m_bHasCancel) {
    if (!p->m_bOkOnly) return TRUE;
    nId = IDOK;
  }
  const bool bKnown = std::any_of(p->m_aButtons.begin(), p->m_aButtons.end(),
                                  [&](const ButtonSpec& b) { return b.m_nId == nId; });
  if (!bKnown) return TRUE;
  p->m_nResult = nId;
  p->m_bDone = true;
  return TRUE;
}

SIZE MeasureText(const char* pszText, int nMaxWidth) {
  HDC hdc = GetDC(nullptr);
  HGDIOBJ hOld = SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
  RECT rc{0, 0, nMaxWidth, 0};
  DrawTextA(hdc, pszText, -1, &rc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(hdc, hOld);
  ReleaseDC(nullptr, hdc);
  return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

HWND ChooseOwner(HWND hWnd) {
  if (hWnd != nullptr && IsWindow(hWnd)) return GetAncestor(hWnd, GA_ROOT);
  return nullptr;
}

POINT CenterOver(HWND hOwner, SIZE size) {
  RECT rcArea{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT rcOwner;
  if (hOwner != nullptr && IsWindowVisible(hOwner) && !IsIconic(hOwner) && GetWindowRect(hOwner, &rcOwner) &&
      rcOwner.right - rcOwner.left > 0 && rcOwner.bottom - rcOwner.top > 0)
    rcArea = rcOwner;
  int x = rcArea.left + (rcArea.right - rcArea.left - size.cx) / 2;
  int y = rcArea.top + (rcArea.bottom - rcArea.top - size.cy) / 2;
  x = std::clamp(x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - static_cast<int>(size.cx)));
  y = std::clamp(y, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - static_cast<int>(size.cy)));
  return POINT{x, y};
}

HWND MakeChild(HWND hParent, const char* pszClass, const char* pszText, DWORD dwStyle, const RECT& rc, int nId) {
  HWND h = CreateWindowExA(0, pszClass, pszText, WS_CHILD | WS_VISIBLE | dwStyle, rc.left, rc.top,
                           rc.right - rc.left, rc.bottom - rc.top, hParent,
                           reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(nId)), nullptr, nullptr);
  if (h != nullptr) SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return h;
}

// Builds the box, hidden; the result is its window.
HWND BuildBox(HWND hOwner, const char* pszText, const char* pszCaption, UINT uType, BoxState* pState) {
  HICON hIcon = IconOf(uType);
  const int nIcon = GetSystemMetrics(SM_CXICON);
  const int nButtons = static_cast<int>(pState->m_aButtons.size());
  const int nButtonsWidth = nButtons * kButtonWidth + (nButtons - 1) * kButtonGap;
  const SIZE sizeText = MeasureText(pszText, GetSystemMetrics(SM_CXSCREEN) * 5 / 8);
  const int nTextLeft = kMargin + (hIcon != nullptr ? nIcon + kMargin : 0);
  const int nTop = kMargin;
  int nTextTop = nTop;
  if (hIcon != nullptr && sizeText.cy < nIcon) nTextTop = nTop + (nIcon - sizeText.cy) / 2;
  const int nContentBottom = std::max(nTextTop + static_cast<int>(sizeText.cy), hIcon != nullptr ? nTop + nIcon : 0);
  const int nClientWidth = std::max(nTextLeft + static_cast<int>(sizeText.cx) + kMargin, nButtonsWidth + 2 * kMargin);
  const int nButtonsTop = nContentBottom + kMargin;
  const int nClientHeight = nButtonsTop + kButtonHeight + kMargin;

  const DWORD dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  const DWORD dwExStyle = WS_EX_DLGMODALFRAME | ((uType & (MB_TOPMOST | MB_SYSTEMMODAL)) != 0 ? WS_EX_TOPMOST : 0);
  RECT rcWindow{0, 0, nClientWidth, nClientHeight};
  AdjustWindowRectEx(&rcWindow, dwStyle, FALSE, dwExStyle);
  const SIZE sizeWindow{rcWindow.right - rcWindow.left, rcWindow.bottom - rcWindow.top};
  const POINT pt = CenterOver(hOwner, sizeWindow);
  HWND hBox = CreateWindowExA(dwExStyle, WC_DIALOG, pszCaption, dwStyle, pt.x, pt.y, sizeWindow.cx, sizeWindow.cy,
                              hOwner, nullptr, nullptr, nullptr);
  if (hBox == nullptr) return nullptr;
  SetWindowLongPtrA(hBox, DWLP_USER, reinterpret_cast<LONG_PTR>(pState));
  SetWindowLongPtrA(hBox, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&MessageBoxDlgProc));
  SendMessageA(hBox, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);

  if (hIcon != nullptr) {
    HWND hStatic = MakeChild(hBox, WC_STATICA, "", SS_ICON, RECT{kMargin, nTop, kMargin + nIcon, nTop + nIcon},
                             kIconStaticId);
    SendMessageA(hStatic, STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0);
  }
  MakeChild(hBox, WC_STATICA, pszText, SS_LEFT | SS_NOPREFIX,
            RECT{nTextLeft, nTextTop, nTextLeft + static_cast<int>(sizeText.cx) + 1, nTextTop + static_cast<int>(sizeText.cy)},
            kTextStaticId);
  const size_t nDefault = std::min(static_cast<size_t>((uType & MB_DEFMASK) >> 8), pState->m_aButtons.size() - 1);
  int x = (nClientWidth - nButtonsWidth) / 2;
  for (size_t i = 0; i < pState->m_aButtons.size(); ++i) {
    const ButtonSpec& b = pState->m_aButtons[i];
    const DWORD dwButton = WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (i == nDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    MakeChild(hBox, WC_BUTTONA, b.m_pszText, dwButton, RECT{x, nButtonsTop, x + kButtonWidth, nButtonsTop + kButtonHeight},
              b.m_nId);
    x += kButtonWidth + kButtonGap;
  }
  SendMessageA(hBox, DM_SETDEFID, static_cast<WPARAM>(pState->m_aButtons[nDefault].m_nId), 0);
  return hBox;
}

void RunBox(HWND hBox, BoxState* pState) {
  MSG msg;
  while (!pState->m_bDone && IsWindow(hBox)) {
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!IsDialogMessageA(hBox, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

}  // namespace

std::string ProgramTitle() {
  char szPath[260];
  const DWORD n = GetModuleFileNameA(nullptr, szPath, sizeof(szPath));
  std::string strPath(szPath, std::min<size_t>(n, sizeof(szPath) - 1));
  // The last backslash that is not the trail byte of a double-byte
  // character.
  size_t nName = 0;
  for (size_t i = 0; i < strPath.size(); ++i) {
    const auto c = static_cast<unsigned char>(strPath[i]);
    if (c >= 0x81 && c <= 0xFE && i + 1 < strPath.size()) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/') nName = i + 1;
  }
  std::string strName = strPath.substr(nName);
  const size_t nDot = strName.rfind('.');
  if (nDot != std::string::npos && nDot > 0) strName.erase(nDot);
  return strName;
}

int ApplicationMessageBox(LPCSTR pszText, UINT uType) {
  HWND hOwner = GetActiveWindow();
  if (hOwner == nullptr) {
    // A hidden main window still owns the box.
    HWND hHidden = nullptr;
    const DWORD nThread = GetCurrentThreadId();
    for (HWND h = GetTopWindow(nullptr); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
      if (GetWindowThreadProcessId(h, nullptr) != nThread || GetWindow(h, GW_OWNER) != nullptr) continue;
      if (IsWindowVisible(h)) {
        hOwner = h;
        break;
      }
      if (hHidden == nullptr) hHidden = h;
    }
    if (hOwner == nullptr) hOwner = hHidden;
  }
  const std::string strTitle = ProgramTitle();
  return MessageBoxA(hOwner, pszText, strTitle.c_str(), uType);
}

std::vector<MessageBoxRecord> RecordedMessageBoxes() {
  Records& r = TheRecords();
  std::lock_guard<std::mutex> lock(r.m_mutex);
  std::vector<MessageBoxRecord> out = r.m_aDone;
  out.insert(out.end(), r.m_aOpen.begin(), r.m_aOpen.end());
  return out;
}

void ClearRecordedMessageBoxes() {
  Records& r = TheRecords();
  std::lock_guard<std::mutex> lock(r.m_mutex);
  r.m_aDone.clear();
}

HWND CurrentMessageBox() {
  Records& r = TheRecords();
  std::lock_guard<std::mutex> lock(r.m_mutex);
  return r.m_aOpen.empty() ? nullptr : r.m_aOpen.back().m_hBox;
}

BOOL PressMessageBoxButton(int nId) {
  HWND hBox = CurrentMessageBox();
  if (hBox == nullptr) return FALSE;
  HWND hButton = GetDlgItem(hBox, nId);
  if (hButton == nullptr) return FALSE;
  SendMessageA(hButton, BM_CLICK, 0, 0);
  return TRUE;
}

}  // namespace controls

using namespace controls;

int MessageBoxA(HWND hWnd, LPCSTR pszText, LPCSTR pszCaption, UINT uType) {
  RegisterControlClasses();
  if (pszText == nullptr) pszText = "";
  if (pszCaption == nullptr) pszCaption = kError;
  BoxState state;
  state.m_aButtons = ButtonsOf(uType);
  state.m_bHasCancel = std::any_of(state.m_aButtons.begin(), state.m_aButtons.end(),
                                   [](const ButtonSpec& b) { return b.m_nId == IDCANCEL; });
  state.m_bOkOnly = (uType & MB_TYPEMASK) == MB_OK;
  HWND hOwner = ChooseOwner(hWnd);
  HWND hBox = BuildBox(hOwner, pszText, pszCaption, uType, &state);
  if (hBox == nullptr) return 0;

  const bool bRecord = IsHeadless();
  if (bRecord) {
    Records& r = TheRecords();
    std::lock_guard<std::mutex> lock(r.m_mutex);
    r.m_aOpen.push_back(MessageBoxRecord{pszText, pszCaption, uType, hOwner, hBox, 0});
  }
  // The owner takes no input while the box is up.
  const bool bDisabledOwner = hOwner != nullptr && IsWindowEnabled(hOwner) && EnableWindow(hOwner, FALSE) == FALSE;
  ShowWindow(hBox, SW_SHOW);
  const size_t nDefault = std::min(static_cast<size_t>((uType & MB_DEFMASK) >> 8), state.m_aButtons.size() - 1);
  SetDialogFocus(GetDlgItem(hBox, state.m_aButtons[nDefault].m_nId));
  RunBox(hBox, &state);
  // The owner is enabled again before the box goes, so that it is
  // activated in its place.
  if (bDisabledOwner && IsWindow(hOwner)) EnableWindow(hOwner, TRUE);
  if (IsWindow(hBox)) {
    SetWindowLongPtrA(hBox, DWLP_DLGPROC, 0);
    DestroyWindow(hBox);
  }
  if (bRecord) {
    Records& r = TheRecords();
    std::lock_guard<std::mutex> lock(r.m_mutex);
    auto it = std::find_if(r.m_aOpen.begin(), r.m_aOpen.end(), [&](const MessageBoxRecord& m) { return m.m_hBox == hBox; });
    if (it != r.m_aOpen.end()) {
      MessageBoxRecord done = *it;
      done.m_hBox = nullptr;
      done.m_nResult = state.m_nResult;
      r.m_aOpen.erase(it);
      r.m_aDone.push_back(done);
    }
  }
  return state.m_nResult;
}
