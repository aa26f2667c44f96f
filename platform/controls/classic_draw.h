// The classic three-dimensional look shared by the standard controls:
// raised and sunken edges in the system colours, the dotted focus
// rectangle, the small arrow glyphs, and the font a control draws with.
#pragma once

#include "platform/base/win_types.h"
#include "platform/core/edge_ring.h"

namespace controls {

void FillSysColor(HDC hdc, const RECT& rc, int nColor);
// The frame's edge ring, shared with the window frame.
using core::DrawEdgeRing;
// A raised push button face (two rings, the face filled).
void DrawRaisedFrame(HDC hdc, const RECT& rc);
// A sunken field border (the client edge of edits and combo boxes), two
// pixels wide; the inside is left as it is.
void DrawSunkenFrame(HDC hdc, const RECT& rc);
// Inverts every other pixel of the rectangle's outline, as the keyboard
// focus is shown; drawing it twice restores the pixels.
void DrawDottedFocusRect(HDC hdc, const RECT& rc);
// A solid triangle pointing down (or up) seven pixels wide and four high,
// centred in the rectangle.
void DrawArrowGlyph(HDC hdc, const RECT& rc, COLORREF crColor, bool bDown);
// A solid triangle pointing right (submenu marks), four wide, seven high.
void DrawRightArrowGlyph(HDC hdc, const RECT& rc, COLORREF crColor);
// A small button showing an arrow glyph (a combo box's drop button, a
// scroll bar's line buttons): raised, or flat with a shadow frame and the
// glyph one pixel down-right while pressed; a disabled one shows its arrow
// embossed.
void DrawArrowButton(HDC hdc, const RECT& rc, bool bDown, bool bPressed, bool bEnabled);

// The font the control was given with WM_SETFONT, else the system font.
HFONT ControlFont(HWND hWnd);
// The height of a line of text in that font, in pixels.
int FontLineHeight(HDC hdc);

// The classic 32 x 32 message-box icons (made once, never destroyed):
// the exclamation triangle, the information balloon, the stop sign and the
// question balloon.
HICON ExclamationIcon();
HICON InformationIcon();
HICON StopIcon();
HICON QuestionIcon();

}  // namespace controls
