/*
 * Draws a grid of colour cells as a window class and keeps which one is chosen. Creating a grid
 * registers the class on first use and passes the colours through the creation parameters, from
 * which InitState copies them into the window's SwatchState. Messages reach that state through
 * RunWithState, and the public functions reach it through Swatches. Painting, hit testing and
 * partial repaints take their geometry from CellRect, so they agree. Changes of the choice go
 * through Select, which notifies the parent for mouse and keyboard input but not for
 * SetSwatchSelection.
 */
#include "platform/controls/color_swatches.h"

#include <algorithm>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/controls/classic_draw.h"
#include "platform/controls/control_classes.h"
#include "platform/controls/control_defs.h"
#include "platform/core/user.h"
#include "platform/gdi/gdi.h"

namespace controls {
namespace {

// m_nSelected is -1 or a valid index into m_aColors, and m_nColumns is at least 1 because the grid
// arithmetic divides by it.
struct SwatchState {
  std::vector<COLORREF> m_aColors;
  int m_nColumns = 1;
  int m_nSelected = -1;
  bool m_bFocused = false;
};

// Created with the window from the creation parameters.
struct SwatchCreateData {
  // Borrowed from the caller; it has to stay valid only while the window is being created, since
  // InitState copies the colours.
  const COLORREF* m_pColors;
  int m_nCount;
  int m_nColumns;
};

int RowsOf(const SwatchState& s) {
  // Rounds up so that a partly filled last row counts: 10 colours in 8 columns give (10 + 7) / 8 =
  // 2 rows.
  return (static_cast<int>(s.m_aColors.size()) + s.m_nColumns - 1) / s.m_nColumns;
}

RECT CellRect(HWND hWnd, const SwatchState& s, int nIndex) {
  RECT rc{};
  GetClientRect(hWnd, &rc);
  const int nRows = std::max(1, RowsOf(s));
  // Whole-pixel cells can leave a strip at the right and bottom that belongs to no cell: a width
  // of 100 in 8 columns gives cells of 12 and 4 pixels over. A click there chooses nothing.
  const int nCellW = (rc.right - rc.left) / s.m_nColumns;
  const int nCellH = (rc.bottom - rc.top) / nRows;
  const int nRow = nIndex / s.m_nColumns;
  const int nColumn = nIndex % s.m_nColumns;
  return RECT{nColumn * nCellW, nRow * nCellH, (nColumn + 1) * nCellW, (nRow + 1) * nCellH};
}

int HitTest(HWND hWnd, const SwatchState& s, POINT pt) {
  for (int i = 0; i < static_cast<int>(s.m_aColors.size()); ++i) {
    const RECT rc = CellRect(hWnd, s, i);
    if (PtInRect(&rc, pt)) return i;
  }
  return -1;
}

void Paint(HWND hWnd, const SwatchState& s) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hWnd, &ps);
  RECT rcClient{};
  GetClientRect(hWnd, &rcClient);
  FillSysColor(hdc, rcClient, COLOR_BTNFACE);
  for (int i = 0; i < static_cast<int>(s.m_aColors.size()); ++i) {
    const RECT rcCell = CellRect(hWnd, s, i);
    // A sunken well with the colour inside, three pixels in from the cell.
    RECT rcWell = rcCell;
    InflateRect(&rcWell, -3, -3);
    DrawSunkenFrame(hdc, rcWell);
    RECT rcColor = rcWell;
    InflateRect(&rcColor, -2, -2);
    // The brush is passed to FillRect and not selected into the DC, so it can be deleted straight
    // after. Without the delete, every repaint would leak one brush per cell.
    HBRUSH hBrush = CreateSolidBrush(s.m_aColors[static_cast<size_t>(i)]);
    FillRect(hdc, &rcColor, hBrush);
    DeleteObject(hBrush);
    if (i == s.m_nSelected) {
      // The chosen colour wears a black ring in the cell's margin.
      RECT rcRing = rcCell;
      InflateRect(&rcRing, -1, -1);
      HBRUSH hBlack = CreateSolidBrush(RGB(0, 0, 0));
      FrameRect(hdc, &rcRing, hBlack);
      // The two frames lie 1 and 2 pixels inside the cell and the well starts at 3, so the ring
      // does not cover the colour.
      InflateRect(&rcRing, -1, -1);
      FrameRect(hdc, &rcRing, hBlack);
      DeleteObject(hBlack);
    }
  }
  if (s.m_bFocused && !s.m_aColors.empty()) DrawDottedFocusRect(hdc, CellRect(hWnd, s, std::max(0, s.m_nSelected)));
  EndPaint(hWnd, &ps);
}

void Select(HWND hWnd, SwatchState& s, int nIndex, bool bNotify) {
  // Choosing the current swatch again neither repaints nor notifies.
  if (nIndex == s.m_nSelected) return;
  // Stored before the parent is told, so a handler that calls GetSwatchSelection sees the new
  // index.
  s.m_nSelected = nIndex;
  InvalidateRect(hWnd, nullptr, FALSE);
  if (bNotify) NotifyParent(hWnd, CSN_SELCHANGE);
}

// The arrow keys move within the grid and stop at its edges.
void MoveSelection(HWND hWnd, SwatchState& s, int vk) {
  const int nCount = static_cast<int>(s.m_aColors.size());
  if (nCount == 0) return;
  if (s.m_nSelected < 0) {
    Select(hWnd, s, 0, true);
    return;
  }
  int nRow = s.m_nSelected / s.m_nColumns;
  int nColumn = s.m_nSelected % s.m_nColumns;
  switch (vk) {
    case VK_LEFT: nColumn = std::max(0, nColumn - 1); break;
    case VK_RIGHT: nColumn = std::min(s.m_nColumns - 1, nColumn + 1); break;
    case VK_UP: nRow = std::max(0, nRow - 1); break;
    default: nRow = std::min(RowsOf(s) - 1, nRow + 1); break;
  }
  const int nIndex = nRow * s.m_nColumns + nColumn;
  // The last row may be short. With 10 colours in 8 columns, Down from index 5 leads to 13, which
  // does not exist, so the choice stays at 5.
  if (nIndex < nCount) Select(hWnd, s, nIndex, true);
}

// The colours and columns come with the creation parameters.
void InitState(SwatchState& state, const CREATESTRUCTA* pcs) {
  const auto* pData = pcs != nullptr ? static_cast<const SwatchCreateData*>(pcs->lpCreateParams) : nullptr;
  // Without creation data the grid keeps its defaults: no colours and one column.
  if (pData == nullptr) return;
  state.m_aColors.assign(pData->m_pColors, pData->m_pColors + pData->m_nCount);
  state.m_nColumns = std::max(1, pData->m_nColumns);
}

LRESULT OnMessage(HWND hWnd, SwatchState* p, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_PAINT:
      Paint(hWnd, *p);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so erasing first would only add flicker.
      return 1;
    case WM_GETDLGCODE:
      // Asks the dialog's keyboard handling to leave the arrow keys to the grid; Tab, Enter and
      // Esc still work for the dialog.
      return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      p->m_bFocused = uMsg == WM_SETFOCUS;
      InvalidateRect(hWnd, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second of two quick presses arrives as a double click. Treating it as a
    // press lets quick clicks on two swatches both count.
    case WM_LBUTTONDBLCLK: {
      const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (GetFocus() != hWnd) SetFocus(hWnd);
      const int nIndex = HitTest(hWnd, *p, pt);
      if (nIndex >= 0) Select(hWnd, *p, nIndex, true);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_UP || wParam == VK_DOWN) {
        MoveSelection(hWnd, *p, static_cast<int>(wParam));
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

LRESULT SwatchProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return RunWithState<SwatchState>(
      hWnd, uMsg, wParam, lParam, [&](SwatchState* p) { return OnMessage(hWnd, p, uMsg, wParam, lParam); }, InitState);
}

void RegisterSwatchClass() {
  static std::once_flag s_once;
  // Several grids, even ones created on different threads, register the class a single time.
  std::call_once(s_once, [] {
    WNDCLASSA wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = SwatchProc;
    wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kColorSwatchesClass;
    RegisterClassA(&wc);
  });
}

SwatchState* Swatches(HWND hWnd) {
  char szClass[32];
  if (hWnd == nullptr || GetClassNameA(hWnd, szClass, sizeof(szClass)) == 0) return nullptr;
  // StateOf must not interpret the data of some other class's window as a SwatchState, so the
  // class is checked first. A longer name is cut to fit szClass and still does not match.
  if (std::string_view(szClass) != kColorSwatchesClass) return nullptr;
  return StateOf<SwatchState>(hWnd);
}

}  // namespace

HWND CreateColorSwatches(HWND hParent, int nId, const RECT& rc, const COLORREF* pColors, int nCount, int nColumns,
                         DWORD dwStyle) {
  RegisterSwatchClass();
  // A null array or a negative count gives an empty grid. The local struct is enough because it is
  // used only during CreateWindowExA.
  SwatchCreateData data{pColors, pColors != nullptr ? std::max(0, nCount) : 0, nColumns};
  return CreateWindowExA(0, kColorSwatchesClass, "", WS_CHILD | dwStyle, rc.left, rc.top, rc.right - rc.left,
                         rc.bottom - rc.top, hParent, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(nId)),
                         nullptr, &data);
}

int GetSwatchSelection(HWND hSwatches) {
  const SwatchState* p = Swatches(hSwatches);
  return p != nullptr ? p->m_nSelected : -1;
}

void SetSwatchSelection(HWND hSwatches, int nIndex) {
  SwatchState* p = Swatches(hSwatches);
  if (p == nullptr) return;
  // An index outside the grid clears the choice instead of being ignored.
  if (nIndex < 0 || nIndex >= static_cast<int>(p->m_aColors.size())) nIndex = -1;
  Select(hSwatches, *p, nIndex, false);
}

COLORREF GetSwatchColor(HWND hSwatches, int nIndex) {
  const SwatchState* p = Swatches(hSwatches);
  if (p == nullptr || nIndex < 0 || nIndex >= static_cast<int>(p->m_aColors.size())) return CLR_INVALID;
  return p->m_aColors[static_cast<size_t>(nIndex)];
}

void SetSwatchColor(HWND hSwatches, int nIndex, COLORREF cr) {
  SwatchState* p = Swatches(hSwatches);
  if (p == nullptr || nIndex < 0 || nIndex >= static_cast<int>(p->m_aColors.size())) return;
  p->m_aColors[static_cast<size_t>(nIndex)] = cr;
  // The cell keeps its size and place, so repainting it alone is enough.
  const RECT rc = CellRect(hSwatches, *p, nIndex);
  InvalidateRect(hSwatches, &rc, FALSE);
}

int FindSwatchColor(HWND hSwatches, COLORREF cr) {
  const SwatchState* p = Swatches(hSwatches);
  if (p == nullptr) return -1;
  // With duplicates the first match wins: among 16 equal colours the answer is 0.
  const auto it = std::find(p->m_aColors.begin(), p->m_aColors.end(), cr);
  return it == p->m_aColors.end() ? -1 : static_cast<int>(it - p->m_aColors.begin());
}

RECT SwatchCellRect(HWND hSwatches, int nIndex) {
  const SwatchState* p = Swatches(hSwatches);
  if (p == nullptr || nIndex < 0 || nIndex >= static_cast<int>(p->m_aColors.size())) return RECT{};
  return CellRect(hSwatches, *p, nIndex);
}

}  // namespace controls
