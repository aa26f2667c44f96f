// The colour chooser's swatch grids (basic and custom colours): a child
// window that shows colours in rows, keeps one chosen colour (or none) and
// tells its parent with WM_COMMAND and CSN_SELCHANGE when the user chooses
// another. A click chooses; the arrow keys move the choice within the grid,
// the first arrow key without a choice takes the first colour. The focus is
// shown as a dotted ring round the chosen swatch (the first without one).
#pragma once

#include "platform/base/win_types.h"

namespace controls {

inline constexpr const char* kColorSwatchesClass = "PlColorSwatches";
inline constexpr UINT CSN_SELCHANGE = 1;

// A grid of nCount colours in nColumns columns filling rc; the colours are
// copied. Null when the window cannot be made.
HWND CreateColorSwatches(HWND hParent, int nId, const RECT& rc, const COLORREF* pColors, int nCount,
                         int nColumns, DWORD dwStyle);
// The chosen index, -1 for none.
int GetSwatchSelection(HWND hSwatches);
// Chooses an index (-1: none) without notifying.
void SetSwatchSelection(HWND hSwatches, int nIndex);
COLORREF GetSwatchColor(HWND hSwatches, int nIndex);
void SetSwatchColor(HWND hSwatches, int nIndex, COLORREF cr);
// The index whose colour is cr, or -1.
int FindSwatchColor(HWND hSwatches, COLORREF cr);
// The client rectangle of one swatch's cell.
RECT SwatchCellRect(HWND hSwatches, int nIndex);

}  // namespace controls
