/*
 * Shows message boxes as modal dialogs built at run time and can keep a record of them for a
 * driver. MessageBoxA gathers text, buttons and default in a BoxState on its stack and runs a
 * dialog from a bare template; at WM_INITDIALOG the dialog procedure measures the text, sizes the
 * window and creates the controls. The same procedure turns button clicks and Esc into the result.
 * When the current driver asks for it, each box is listed as open from its initialization until it
 * ends, then as done. These lists are shared by all threads under one mutex, and other functions
 * read them or press a button of the innermost box.
 */
#include "platform/controls/message_box.h"

#include <algorithm>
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

// The order is both the order on screen, left to right, and the one the default button index
// counts in. An unknown type gives a lone OK, so the list is never empty and MessageBoxA may
// subtract 1 from its size.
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

// Outlives the dialog because MessageBoxA waits for the result; the dialog procedure keeps a plain
// pointer to it in DWLP_USER.
struct BoxState {
  std::string m_strText;
  UINT m_uType = 0;
  HWND m_hOwner = nullptr;
  bool m_bHasCancel = false;
  bool m_bOkOnly = false;
  bool m_bRecord = false;
  // Stays null when WM_INITDIALOG never ran; MessageBoxA then has no record to close.
  HWND m_hBox = nullptr;
  std::vector<ButtonSpec> m_aButtons;
  size_t m_nDefault = 0;
};

struct Records {
  std::mutex m_mutex;
  std::vector<MessageBoxRecord> m_aDone;
  std::vector<MessageBoxRecord> m_aOpen;  // innermost last
};
Records& TheRecords() {
  // Allocated once and never deleted, so it can still be used while static objects are being
  // destroyed at exit.
  static auto* s_p = new Records;
  return *s_p;
}

// MessageBoxA asks once per box and keeps the answer in m_bRecord, so that the start and the end
// of a box agree even if the driver changes meanwhile.
bool DriverRecords() {
  const core::Driver* p = core::CurrentDriver();
  return p != nullptr && p->RecordsMessageBoxes();
}

SIZE MeasureText(HFONT hFont, const char* pszText, int nMaxWidth) {
  HDC hdc = GetDC(nullptr);
  HGDIOBJ hOld = SelectObject(hdc, hFont);
  RECT rc{0, 0, nMaxWidth, 0};
  // DT_NOPREFIX matches SS_NOPREFIX on the text control: an "&" is measured as the visible
  // character it will be.
  DrawTextA(hdc, pszText, -1, &rc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(hdc, hOld);
  ReleaseDC(nullptr, hdc);
  return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

// Centres on the owner only if it is visible, not minimized and not empty, otherwise on the
// screen. For an owner from x = 100 to 500 and a box 200 wide, x is 100 + (400 - 200) / 2 = 200.
POINT CenterOver(HWND hOwner, SIZE size) {
  RECT rcArea{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT rcOwner;
  if (hOwner != nullptr && IsWindowVisible(hOwner) && !IsIconic(hOwner) && GetWindowRect(hOwner, &rcOwner) &&
      rcOwner.right - rcOwner.left > 0 && rcOwner.bottom - rcOwner.top > 0)
    rcArea = rcOwner;
  int x = rcArea.left + (rcArea.right - rcArea.left - size.cx) / 2;
  int y = rcArea.top + (rcArea.bottom - rcArea.top - size.cy) / 2;
  // std::clamp needs a lower bound no greater than the upper one; the inner max ensures that for a
  // box larger than the screen, which then starts at 0.
  x = std::clamp(x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - static_cast<int>(size.cx)));
  y = std::clamp(y, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - static_cast<int>(size.cy)));
  return POINT{x, y};
}

HWND MakeChild(HWND hParent, HFONT hFont, const char* pszClass, const char* pszText, DWORD dwStyle, const RECT& rc,
               int nId) {
  // For a child window the menu parameter carries the control id, by which GetDlgItem and
  // WM_COMMAND know it.
  HWND h = CreateWindowExA(0, pszClass, pszText, WS_CHILD | WS_VISIBLE | dwStyle, rc.left, rc.top,
                           rc.right - rc.left, rc.bottom - rc.top, hParent,
                           reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(nId)), nullptr, nullptr);
  if (h != nullptr) SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
  return h;
}

// Lays the box out in pixels: the icon, the text beside it, the buttons
// centred below; the window sized to fit and centred on its owner.
void LayOut(HWND hBox, const BoxState& state) {
  auto hFont = reinterpret_cast<HFONT>(SendMessageA(hBox, WM_GETFONT, 0, 0));
  if (hFont == nullptr) hFont = GetStockObject(DEFAULT_GUI_FONT);
  HICON hIcon = IconOf(state.m_uType);
  const int nIcon = GetSystemMetrics(SM_CXICON);
  const int nButtons = static_cast<int>(state.m_aButtons.size());
  const int nButtonsWidth = nButtons * kButtonWidth + (nButtons - 1) * kButtonGap;
  // Longer lines wrap at five eighths of the screen width, for example at 500 pixels on a screen
  // 800 wide.
  const SIZE sizeText = MeasureText(hFont, state.m_strText.c_str(), GetSystemMetrics(SM_CXSCREEN) * 5 / 8);
  const int nTextLeft = kMargin + (hIcon != nullptr ? nIcon + kMargin : 0);
  int nTextTop = kMargin;
  // Text lower than the icon is centred beside it: 12 pixels of text by a 32 pixel icon start at
  // 12 + (32 - 12) / 2 = 22. Taller text starts at the margin.
  if (hIcon != nullptr && sizeText.cy < nIcon) nTextTop = kMargin + (nIcon - sizeText.cy) / 2;
  const int nContentBottom =
      std::max(nTextTop + static_cast<int>(sizeText.cy), hIcon != nullptr ? kMargin + nIcon : 0);
  // The wider of text and button row decides. With a 32 pixel icon and text 100 wide the text
  // needs 56 + 100 + 12 = 168, but three buttons need 237 + 24 = 261.
  const int nClientWidth = std::max(nTextLeft + static_cast<int>(sizeText.cx) + kMargin, nButtonsWidth + 2 * kMargin);
  const int nButtonsTop = nContentBottom + kMargin;
  const int nClientHeight = nButtonsTop + kButtonHeight + kMargin;

  RECT rcWindow{0, 0, nClientWidth, nClientHeight};
  // The sizes so far are client sizes; this adds the caption and frame that the window's actual
  // styles call for.
  AdjustWindowRectEx(&rcWindow, static_cast<DWORD>(GetWindowLongA(hBox, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(hBox, GWL_EXSTYLE)));
  const SIZE sizeWindow{rcWindow.right - rcWindow.left, rcWindow.bottom - rcWindow.top};
  const POINT pt = CenterOver(state.m_hOwner, sizeWindow);
  SetWindowPos(hBox, nullptr, pt.x, pt.y, sizeWindow.cx, sizeWindow.cy, SWP_NOZORDER | SWP_NOACTIVATE);

  if (hIcon != nullptr) {
    HWND hStatic = MakeChild(hBox, hFont, WC_STATICA, "", SS_ICON,
                             RECT{kMargin, kMargin, kMargin + nIcon, kMargin + nIcon}, kIconStaticId);
    SendMessageA(hStatic, STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0);
  }
  MakeChild(hBox, hFont, WC_STATICA, state.m_strText.c_str(), SS_LEFT | SS_NOPREFIX,
            RECT{nTextLeft, nTextTop, nTextLeft + static_cast<int>(sizeText.cx) + 1,
                 nTextTop + static_cast<int>(sizeText.cy)},
            kTextStaticId);
  // In the 261 wide example the row starts at 12, and the buttons stand at 12, 93 and 174.
  int x = (nClientWidth - nButtonsWidth) / 2;
  for (size_t i = 0; i < state.m_aButtons.size(); ++i) {
    const ButtonSpec& b = state.m_aButtons[i];
    // Only the first button starts a group, so the arrow keys move among all the buttons, while
    // each is also a tab stop.
    const DWORD dwButton =
        WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (i == state.m_nDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    MakeChild(hBox, hFont, WC_BUTTONA, b.m_pszText, dwButton,
              RECT{x, nButtonsTop, x + kButtonWidth, nButtonsTop + kButtonHeight}, b.m_nId);
    x += kButtonWidth + kButtonGap;
  }
}

void Record(HWND hBox, const BoxState& state, const char* pszCaption) {
  Records& r = TheRecords();
  std::lock_guard<std::mutex> lock(r.m_mutex);
  // Appended last, which makes a box opened from within another the innermost. The result stays 0
  // until RecordEnd fills it in.
  r.m_aOpen.push_back(MessageBoxRecord{state.m_strText, pszCaption, state.m_uType, state.m_hOwner, hBox, 0});
}

void RecordEnd(HWND hBox, int nResult) {
  Records& r = TheRecords();
  std::lock_guard<std::mutex> lock(r.m_mutex);
  auto it = std::find_if(r.m_aOpen.begin(), r.m_aOpen.end(),
                         [&](const MessageBoxRecord& m) { return m.m_hBox == hBox; });
  if (it == r.m_aOpen.end()) return;
  // Copied before the erase, which invalidates the iterator. The handle is dropped because the
  // window is gone and its value may be used again.
  MessageBoxRecord done = *it;
  done.m_hBox = nullptr;
  done.m_nResult = nResult;
  r.m_aOpen.erase(it);
  r.m_aDone.push_back(done);
}

INT_PTR MessageBoxDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_INITDIALOG) {
    auto* p = reinterpret_cast<BoxState*>(lParam);
    // Stored first, so that later messages find the state; those that arrive before WM_INITDIALOG
    // see null and are left to the default handling.
    SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
    p->m_hBox = hDlg;
    LayOut(hDlg, *p);
    if (p->m_bRecord) {
      char szCaption[256];
      // Read back from the window, so the record holds the caption as shown, cut to 255 bytes.
      GetWindowTextA(hDlg, szCaption, sizeof(szCaption));
      Record(hDlg, *p, szCaption);
    }
    const int nDefault = p->m_aButtons[p->m_nDefault].m_nId;
    // The dialog manager needs the default id for Enter; the button style set in LayOut covers
    // only the look.
    SendMessageA(hDlg, DM_SETDEFID, static_cast<WPARAM>(nDefault), 0);
    SetDialogFocus(GetDlgItem(hDlg, nDefault));
    return FALSE;  // the focus is set
  }
  auto* p = reinterpret_cast<BoxState*>(GetWindowLongPtrA(hDlg, DWLP_USER));
  // Esc passes this test too: the dialog manager sends IDCANCEL with a high word of 0, which
  // equals BN_CLICKED.
  if (p == nullptr || uMsg != WM_COMMAND || HIWORD(static_cast<DWORD_PTR>(wParam)) != BN_CLICKED) return FALSE;
  int nId = LOWORD(static_cast<DWORD_PTR>(wParam));
  // Esc and the close box answer Cancel, or OK when OK stands alone.
  if (nId == IDCANCEL && !p->m_bHasCancel) {
    // A box such as Yes/No has no answer that Esc could stand for, so the command is swallowed and
    // the box stays open.
    if (!p->m_bOkOnly) return TRUE;
    nId = IDOK;
  }
  const bool bKnown = std::any_of(p->m_aButtons.begin(), p->m_aButtons.end(),
                                  [&](const ButtonSpec& b) { return b.m_nId == nId; });
  if (bKnown) EndDialog(hDlg, nId);
  return TRUE;
}

}  // namespace

std::string ProgramTitle() {
  char szPath[260];
  const DWORD n = GetModuleFileNameA(nullptr, szPath, sizeof(szPath));
  // When the path is cut, n can equal the buffer size; at most 259 characters are used.
  std::string strPath(szPath, std::min<size_t>(n, sizeof(szPath) - 1));
  // The last backslash that is not the trail byte of a double-byte
  // character.
  size_t nName = 0;
  for (size_t i = 0; i < strPath.size(); ++i) {
    const auto c = static_cast<unsigned char>(strPath[i]);
    // A lead byte and its trail byte are skipped together, since a trail byte may be 0x5C, the
    // code of the backslash.
    if (c >= 0x81 && c <= 0xFE && i + 1 < strPath.size()) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/') nName = i + 1;
  }
  std::string strName = strPath.substr(nName);
  const size_t nDot = strName.rfind('.');
  // "game.exe" becomes "game" and "a.b.exe" becomes "a.b"; a name whose only dot comes first is
  // kept whole.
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
      // Only windows of this thread that have no owner themselves qualify. The walk goes from the
      // top of the z-order: the first visible one wins, and the first hidden one is kept as a
      // fallback.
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
  // Finished boxes come first, in the order they ended, then the open ones, which still have
  // result 0.
  out.insert(out.end(), r.m_aOpen.begin(), r.m_aOpen.end());
  return out;
}

void ClearRecordedMessageBoxes() {
  Records& r = TheRecords();
  std::lock_guard<std::mutex> lock(r.m_mutex);
  // Boxes still open stay listed, so that RecordEnd finds them when they close.
  r.m_aDone.clear();
}

// Knows only recorded boxes: without a recording driver it returns null even while a box is on the
// screen.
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
  // Posted, so that the box's loop sees the click as it sees input.
  PostMessageA(hButton, BM_CLICK, 0, 0);
  return TRUE;
}

}  // namespace controls

using namespace controls;

int MessageBoxA(HWND hWnd, LPCSTR pszText, LPCSTR pszCaption, UINT uType) {
  RegisterControlClasses();
  BoxState state;
  state.m_strText = pszText != nullptr ? pszText : "";
  state.m_uType = uType;
  // A child window is replaced by its top-level window, and a handle that is no window counts as
  // no owner.
  state.m_hOwner = hWnd != nullptr && IsWindow(hWnd) ? GetAncestor(hWnd, GA_ROOT) : nullptr;
  state.m_aButtons = ButtonsOf(uType);
  // MB_DEFBUTTON2 is 0x100 and gives index 1. An index past the end is cut to the last button:
  // MB_DEFBUTTON4 on a Yes/No box gives 1, not 3.
  state.m_nDefault = std::min(static_cast<size_t>((uType & MB_DEFMASK) >> 8), state.m_aButtons.size() - 1);
  state.m_bHasCancel = std::any_of(state.m_aButtons.begin(), state.m_aButtons.end(),
                                   [](const ButtonSpec& b) { return b.m_nId == IDCANCEL; });
  state.m_bOkOnly = (uType & MB_TYPEMASK) == MB_OK;
  state.m_bRecord = DriverRecords();
  // The frame only: the dialog procedure lays the box out in pixels.
  const DWORD dwExStyle = WS_EX_DLGMODALFRAME | ((uType & (MB_TOPMOST | MB_SYSTEMMODAL)) != 0 ? WS_EX_TOPMOST : 0);
  const DialogTemplate box = DialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT |
                                                DS_ABSALIGN,
                                            0, 0, 100, 40)
                                 .ExStyle(dwExStyle)
                                 .Caption(pszCaption != nullptr ? pszCaption : kError)
                                 .Font("\xcb\xce\xcc\xe5", 9);  // 宋体
  // Returns only after EndDialog or a failure. A failure gives 0 or -1, and both reach the caller
  // as 0.
  const INT_PTR nResult = DialogBoxIndirectParamA(nullptr, &box, state.m_hOwner, MessageBoxDlgProc,
                                                  reinterpret_cast<LPARAM>(&state));
  if (state.m_bRecord && state.m_hBox != nullptr) RecordEnd(state.m_hBox, nResult > 0 ? static_cast<int>(nResult) : 0);
  return nResult > 0 ? static_cast<int>(nResult) : 0;
}
