/*
 * Runs the modal colour chooser behind ChooseColorA. One ChooserState, on the stack of that call,
 * holds the current colour both as RGB and as HSL. Input from swatches, number fields and the
 * mouse ends in SetRgb or SetHsl, which work out the other form and call Changed to bring fields,
 * swatches and painted parts in step. The right half is created hidden and shown by OpenFull, or
 * open from the start if the flags say so. The caller's struct gets the colour and the custom
 * colours only in Finish, on OK.
 */
#include "platform/controls/color_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/controls/classic_draw.h"
#include "platform/controls/color_math.h"
#include "platform/controls/color_swatches.h"
#include "platform/controls/control_classes.h"
#include "platform/controls/control_defs.h"
#include "platform/controls/dialog_manager.h"
#include "platform/core/user.h"
#include "platform/gdi/gdi.h"

namespace controls {

// Row by row, eight to a row; the position is the swatch index.
const COLORREF kBasicColors[kBasicColorCount] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),
    RGB(128, 255, 255), RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255),
    RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),
    RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),
    RGB(0, 0, 255),     RGB(0, 0, 160),     RGB(128, 0, 128),   RGB(128, 0, 255),
    RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128),
    RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};

namespace {

// The size of the caller's lpCustColors array, which Finish fills to the end.
constexpr int kCustomCount = 16;
constexpr int kSwatchColumns = 8;
// One id for all the labels, as nothing looks them up.
constexpr int kLabelId = 0xFFFF;

// Texts (GBK).
constexpr const char* kCaption = "\xd1\xd5\xc9\xab";                                       // 颜色
constexpr const char* kBasicLabel = "\xbb\xf9\xb1\xbe\xd1\xd5\xc9\xab(&B):";                 // 基本颜色(&B):
constexpr const char* kCustomLabel = "\xd7\xd4\xb6\xa8\xd2\xe5\xd1\xd5\xc9\xab(&C):";        // 自定义颜色(&C):
constexpr const char* kDefineText = "\xb9\xe6\xb6\xa8\xd7\xd4\xb6\xa8\xd2\xe5\xd1\xd5\xc9\xab(&D) >>";  // 规定自定义颜色(&D) >>
constexpr const char* kOk = "\xc8\xb7\xb6\xa8";                                             // 确定
constexpr const char* kCancel = "\xc8\xa1\xcf\xfb";                                         // 取消
constexpr const char* kSampleLabel = "\xd1\xd5\xc9\xab|\xb4\xbf\xc9\xab";                    // 颜色|纯色
constexpr const char* kAddText = "\xcc\xed\xbc\xd3\xb5\xbd\xd7\xd4\xb6\xa8\xd2\xe5\xd1\xd5\xc9\xab(&A)";  // 添加到自定义颜色(&A)

// Ties an edit field to its label, its largest value and its place. Build, Changed, ReadField and
// RepairField all work from this table.
struct FieldSpec {
  int m_nId;
  const char* m_pszLabel;
  // Hue stops one short of kHslMax, like HueAt: hue is a circle, and the end value would be the
  // start again.
  int m_nMax;
  RECT m_rcLabel;
  RECT m_rcEdit;
};
// Hue, saturation and luminance on the left, red, green and blue on the
// right, in tab order.
constexpr FieldSpec kFields[] = {
    {kColorHueEdit, "\xc9\xab\xb5\xf7(&E):", kHslMax - 1, {330, 177, 390, 193}, {392, 174, 424, 195}},  // 色调
    {kColorSatEdit, "\xb1\xa5\xba\xcd\xb6\xc8(&S):", kHslMax, {330, 203, 390, 219}, {392, 200, 424, 221}},  // 饱和度
    {kColorLumEdit, "\xc1\xc1\xb6\xc8(&L):", kHslMax, {330, 229, 390, 245}, {392, 226, 424, 247}},  // 亮度
    {kColorRedEdit, "\xba\xec(&R):", 255, {426, 177, 466, 193}, {468, 174, 500, 195}},  // 红
    {kColorGreenEdit, "\xc2\xcc(&G):", 255, {426, 203, 466, 219}, {468, 200, 500, 221}},  // 绿
    {kColorBlueEdit, "\xc0\xb6(&U):", 255, {426, 229, 466, 245}, {468, 226, 500, 247}},  // 蓝
};

// Client coordinates in pixels, not dialog units.
constexpr RECT kBasicLabelRect{8, 8, 224, 22};
constexpr RECT kBasicRect{8, 24, 224, 156};
constexpr RECT kCustomLabelRect{8, 164, 224, 178};
constexpr RECT kCustomRect{8, 180, 224, 224};
constexpr RECT kDefineRect{8, 236, 224, 259};
constexpr RECT kOkRect{8, 268, 83, 291};
constexpr RECT kCancelRect{89, 268, 164, 291};
constexpr RECT kSampleLabelRect{242, 232, 326, 246};
constexpr RECT kAddRect{242, 268, 500, 291};
// The luminance marker's strip, right of the bar.
constexpr RECT kLumMarkerRect{kColorLumBarRect.right + 2, kColorLumBarRect.top - 5, kColorLumBarRect.right + 10,
                              kColorLumBarRect.bottom + 5};

// The area in which a drag began. It stays in charge until the button is released or the capture
// is lost, even when the pointer wanders over the other area.
enum class Track { kNone, kField, kLum };

// Reached through DWLP_USER while the dialog lives; the modal call keeps the object alive for that
// time.
struct ChooserState {
  CHOOSECOLORA* m_pcc = nullptr;
  HWND m_hDlg = nullptr;
  // The same colour as m_hsl in the other form. Set them together through SetRgb or SetHsl, else
  // fields and painting disagree.
  COLORREF m_cr = 0;
  HslColor m_hsl;
  bool m_bFull = false;
  int m_nUpdating = 0;  // fields being written by the dialog itself
  // The slot AddCustom fills when no custom swatch is chosen.
  int m_nNextCustom = 0;
  Track m_track = Track::kNone;
  HBITMAP m_hField = nullptr;  // the hue/saturation field, drawn once
  // The child windows OpenFull has to show, labels included, as these cannot be found by id.
  std::vector<HWND> m_aRightHalf;
};

int Width(const RECT& rc) { return rc.right - rc.left; }
int Height(const RECT& rc) { return rc.bottom - rc.top; }

const FieldSpec* FieldOf(int nId) {
  for (const FieldSpec& f : kFields)
    if (f.m_nId == nId) return &f;
  // Null tells OnCommand and Finish that the id is not a number field.
  return nullptr;
}

// ---- The field and the bar: points and values ----------------------------------

int HueAt(int x) { return std::clamp((x - kColorFieldRect.left) * kHslMax / Width(kColorFieldRect), 0, kHslMax - 1); }
// Full saturation at the top, 0 at the bottom. Dividing by the height less one lets the last row
// reach exactly 0; the clamp serves drags that leave the field.
int SatAt(int y) {
  return std::clamp(kHslMax - (y - kColorFieldRect.top) * kHslMax / (Height(kColorFieldRect) - 1), 0, kHslMax);
}
int LumAt(int y) {
  return std::clamp(kHslMax - (y - kColorLumBarRect.top) * kHslMax / (Height(kColorLumBarRect) - 1), 0, kHslMax);
}
// The way back from HueAt and SatAt. Both directions use integer division, so a value need not
// return to the exact pixel it was picked from.
POINT FieldPoint(const HslColor& hsl) {
  return POINT{kColorFieldRect.left + hsl.m_nHue * Width(kColorFieldRect) / kHslMax,
               kColorFieldRect.top + (kHslMax - hsl.m_nSat) * (Height(kColorFieldRect) - 1) / kHslMax};
}
int LumY(int nLum) { return kColorLumBarRect.top + (kHslMax - nLum) * (Height(kColorLumBarRect) - 1) / kHslMax; }

// ---- Building ------------------------------------------------------------------------

HWND MakeChild(HWND hDlg, const char* pszClass, const char* pszText, DWORD dwStyle, const RECT& rc, int nId,
               DWORD dwExStyle = 0) {
  // For a child window the menu argument carries the control id.
  HWND h = CreateWindowExA(dwExStyle, pszClass, pszText, WS_CHILD | WS_VISIBLE | dwStyle, rc.left, rc.top,
                           Width(rc), Height(rc), hDlg, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(nId)),
                           nullptr, nullptr);
  if (h != nullptr) SendMessageA(h, WM_SETFONT, SendMessageA(hDlg, WM_GETFONT, 0, 0), FALSE);
  return h;
}

// Sizes the window so that its client area has the narrow or the full width, read from m_bFull,
// which must be set before. The frame is added by AdjustWindowRectEx from the window's own styles.
void SizeDialog(ChooserState& s, bool bCentre) {
  RECT rc{0, 0, s.m_bFull ? kColorDialogFullWidth : kColorDialogNarrowWidth, kColorDialogHeight};
  AdjustWindowRectEx(&rc, static_cast<DWORD>(GetWindowLongA(s.m_hDlg, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(s.m_hDlg, GWL_EXSTYLE)));
  const int cx = Width(rc);
  const int cy = Height(rc);
  if (!bCentre) {
    // Opening the right half grows the dialog to the right and leaves its corner where it is.
    SetWindowPos(s.m_hDlg, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    return;
  }
  RECT rcArea{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT rcOwner{};
  HWND hOwner = s.m_pcc->hwndOwner;
  // Centres over the owner's top-level window when that is visible and has a size, otherwise over
  // the screen.
  if (hOwner != nullptr && IsWindowVisible(hOwner) && GetWindowRect(GetAncestor(hOwner, GA_ROOT), &rcOwner) &&
      Width(rcOwner) > 0 && Height(rcOwner) > 0)
    rcArea = rcOwner;
  // Centred as it opens, but kept where opening the right half leaves the
  // dialog on the screen.
  RECT rcFull{0, 0, kColorDialogFullWidth, kColorDialogHeight};
  AdjustWindowRectEx(&rcFull, static_cast<DWORD>(GetWindowLongA(s.m_hDlg, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(s.m_hDlg, GWL_EXSTYLE)));
  int x = rcArea.left + (Width(rcArea) - cx) / 2;
  int y = rcArea.top + (Height(rcArea) - cy) / 2;
  // Limited by the full width even when opening narrow. On a screen 1024 wide with a full frame of
  // 520, x ends at 504, so a centred 700 becomes 504. The inner max keeps the upper bound from
  // going below 0, which std::clamp does not allow.
  x = std::clamp(x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - Width(rcFull)));
  y = std::clamp(y, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - cy));
  SetWindowPos(s.m_hDlg, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Creates the children in tab order. The right half is always made, so filling the fields works in
// the narrow dialog too.
void Build(ChooserState& s) {
  HWND hDlg = s.m_hDlg;
  MakeChild(hDlg, WC_STATICA, kBasicLabel, SS_LEFT, kBasicLabelRect, kLabelId);
  CreateColorSwatches(hDlg, kColorBasicSwatches, kBasicRect, kBasicColors, kBasicColorCount, kSwatchColumns,
                      WS_VISIBLE | WS_TABSTOP | WS_GROUP);
  MakeChild(hDlg, WC_STATICA, kCustomLabel, SS_LEFT, kCustomLabelRect, kLabelId);
  CreateColorSwatches(hDlg, kColorCustomSwatches, kCustomRect, s.m_pcc->lpCustColors, kCustomCount, kSwatchColumns,
                      WS_VISIBLE | WS_TABSTOP | WS_GROUP);
  MakeChild(hDlg, WC_BUTTONA, kDefineText, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, kDefineRect, kColorDefineCustom);
  MakeChild(hDlg, WC_BUTTONA, kOk, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, kOkRect, IDOK);
  MakeChild(hDlg, WC_BUTTONA, kCancel, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, kCancelRect, IDCANCEL);
  // The right half, hidden until opened.
  auto right = [&](HWND h) {
    // A window that could not be created is left out, so OpenFull never handles a null.
    if (h == nullptr) return;
    if (!s.m_bFull) ShowWindow(h, SW_HIDE);
    s.m_aRightHalf.push_back(h);
  };
  right(MakeChild(hDlg, WC_STATICA, kSampleLabel, SS_CENTER, kSampleLabelRect, kLabelId));
  for (const FieldSpec& f : kFields) {
    right(MakeChild(hDlg, WC_STATICA, f.m_pszLabel, SS_RIGHT, f.m_rcLabel, kLabelId));
    HWND hEdit = MakeChild(hDlg, WC_EDITA, "", ES_NUMBER | ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP,
                           f.m_rcEdit, f.m_nId, WS_EX_CLIENTEDGE);
    // Three digits are enough for each range. A value such as 999 can still be typed and is dealt
    // with by ReadField and RepairField.
    if (hEdit != nullptr) SendMessageA(hEdit, EM_LIMITTEXT, 3, 0);
    right(hEdit);
  }
  right(MakeChild(hDlg, WC_BUTTONA, kAddText, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, kAddRect, kColorAddCustom));
  // The button has nothing to do when the right half is forbidden or already open.
  if ((s.m_pcc->Flags & CC_PREVENTFULLOPEN) != 0 || s.m_bFull)
    EnableWindow(GetDlgItem(hDlg, kColorDefineCustom), FALSE);
}

// ---- Keeping the parts in step ----------------------------------------------------------

void WriteField(ChooserState& s, int nId, int nValue) {
  char sz[16];
  std::snprintf(sz, sizeof(sz), "%d", nValue);
  // Setting the text makes the edit send EN_CHANGE before the call returns. The count tells
  // OnCommand to ignore it; otherwise each field written would be taken as typing and start
  // another round of changes.
  ++s.m_nUpdating;
  SetDlgItemTextA(s.m_hDlg, nId, sz);
  --s.m_nUpdating;
}

void InvalidateRightHalf(const ChooserState& s) {
  if (!s.m_bFull) return;
  RECT rcField = kColorFieldRect;
  // Two pixels more on each side for the sunken frame round the field.
  InflateRect(&rcField, 2, 2);
  InvalidateRect(s.m_hDlg, &rcField, FALSE);
  // Spans the bar with its frame and the marker strip, which reaches above and below the bar
  // because the marker is taller than a single row.
  RECT rcBar{kColorLumBarRect.left - 2, kLumMarkerRect.top, kLumMarkerRect.right, kLumMarkerRect.bottom};
  InvalidateRect(s.m_hDlg, &rcBar, FALSE);
  InvalidateRect(s.m_hDlg, &kColorSampleRect, FALSE);
}

// The colour changed: every field but the one being typed in shows it, and
// a swatch stays chosen only when it still is the colour.
void Changed(ChooserState& s, int nSkipId) {
  // Must stay in the order of kFields, as both are walked with one index.
  const int aValues[] = {s.m_hsl.m_nHue,    s.m_hsl.m_nSat,    s.m_hsl.m_nLum,
                         GetRValue(s.m_cr), GetGValue(s.m_cr), GetBValue(s.m_cr)};
  for (size_t i = 0; i < std::size(kFields); ++i)
    if (kFields[i].m_nId != nSkipId) WriteField(s, kFields[i].m_nId, aValues[i]);
  for (int nId : {kColorBasicSwatches, kColorCustomSwatches}) {
    HWND h = GetDlgItem(s.m_hDlg, nId);
    const int nSel = GetSwatchSelection(h);
    // Taking the choice off also makes AddCustom go on to the next slot instead of overwriting
    // this swatch.
    if (nSel >= 0 && GetSwatchColor(h, nSel) != s.m_cr) SetSwatchSelection(h, -1);
  }
  InvalidateRightHalf(s);
}

// Takes an RGB colour and derives HSL from it. nSkipId names the field being typed in; callers
// pass 0 to have all fields written. The top byte is cleared so that later comparisons see only
// the colour.
void SetRgb(ChooserState& s, COLORREF cr, int nSkipId) {
  s.m_cr = cr & 0x00FFFFFF;
  s.m_hsl = ColorToHsl(s.m_cr);
  Changed(s, nSkipId);
}

// HSL stays as given, so that a grey keeps the hue the user set.
void SetHsl(ChooserState& s, HslColor hsl, int nSkipId) {
  s.m_hsl = hsl;
  s.m_cr = HslToColor(hsl);
  Changed(s, nSkipId);
}

// A field's value when it holds a number in its range.
bool ReadField(const ChooserState& s, const FieldSpec& f, int* pnValue) {
  char sz[16] = {};
  GetDlgItemTextA(s.m_hDlg, f.m_nId, sz, sizeof(sz));
  // An empty field is not taken as 0 while the user is still typing; only RepairField does that.
  if (sz[0] == '\0') return false;
  for (const char* p = sz; *p != '\0'; ++p)
    if (*p < '0' || *p > '9') return false;
  const int n = std::atoi(sz);
  // Too large a number is refused, so with 300 typed into red the last valid colour stays until
  // the field is left.
  if (n > f.m_nMax) return false;
  *pnValue = n;
  return true;
}

// Changes one component and keeps the others of the same model. The field's own id goes along as
// the one to skip, so the text and caret under the user's hands are left alone.
void ApplyField(ChooserState& s, const FieldSpec& f, int nValue) {
  switch (f.m_nId) {
    case kColorHueEdit: SetHsl(s, HslColor{nValue, s.m_hsl.m_nSat, s.m_hsl.m_nLum}, f.m_nId); break;
    case kColorSatEdit: SetHsl(s, HslColor{s.m_hsl.m_nHue, nValue, s.m_hsl.m_nLum}, f.m_nId); break;
    case kColorLumEdit: SetHsl(s, HslColor{s.m_hsl.m_nHue, s.m_hsl.m_nSat, nValue}, f.m_nId); break;
    case kColorRedEdit: SetRgb(s, RGB(nValue, GetGValue(s.m_cr), GetBValue(s.m_cr)), f.m_nId); break;
    case kColorGreenEdit: SetRgb(s, RGB(GetRValue(s.m_cr), nValue, GetBValue(s.m_cr)), f.m_nId); break;
    default: SetRgb(s, RGB(GetRValue(s.m_cr), GetGValue(s.m_cr), nValue), f.m_nId); break;
  }
}

// Leaving a field: a value outside the range becomes its nearest end, an
// empty field 0, and the field shows what counts.
void RepairField(ChooserState& s, const FieldSpec& f) {
  // Typing 300 into red and leaving makes ReadField fail; the value becomes 255 and is applied,
  // and since "300" and "255" differ, the field is rewritten. The text comparison also tidies
  // valid input: "007" becomes "7".
  char sz[16] = {};
  GetDlgItemTextA(s.m_hDlg, f.m_nId, sz, sizeof(sz));
  int nValue = 0;
  if (!ReadField(s, f, &nValue)) {
    nValue = std::clamp(std::atoi(sz), 0, f.m_nMax);
    ApplyField(s, f, nValue);
  }
  char szShown[16];
  std::snprintf(szShown, sizeof(szShown), "%d", nValue);
  if (std::strcmp(sz, szShown) != 0) WriteField(s, f.m_nId, nValue);
}

// ---- Painting ------------------------------------------------------------------------

HBITMAP MakeField(HDC hdc) {
  // Paints each pixel with the colour that HueAt and SatAt give for its place, at middle
  // luminance, so the picture matches what a click picks. It depends on nothing in the state,
  // which is why one bitmap serves for the dialog's lifetime.
  HDC hMem = CreateCompatibleDC(hdc);
  HBITMAP hBitmap = CreateCompatibleBitmap(hdc, Width(kColorFieldRect), Height(kColorFieldRect));
  // Either call may have failed alone, so each result is released by itself.
  if (hMem == nullptr || hBitmap == nullptr) {
    if (hMem != nullptr) DeleteDC(hMem);
    if (hBitmap != nullptr) DeleteObject(hBitmap);
    return nullptr;
  }
  HGDIOBJ hOld = SelectObject(hMem, hBitmap);
  for (int y = 0; y < Height(kColorFieldRect); ++y) {
    const int nSat = SatAt(kColorFieldRect.top + y);
    for (int x = 0; x < Width(kColorFieldRect); ++x)
      SetPixelV(hMem, x, y, HslToColor(HslColor{HueAt(kColorFieldRect.left + x), nSat, kHslMax / 2}));
  }
  // The bitmap has to leave this DC before the DC goes, and because a bitmap can be selected into
  // only one DC at a time.
  SelectObject(hMem, hOld);
  DeleteDC(hMem);
  return hBitmap;
}

void FillColor(HDC hdc, const RECT& rc, COLORREF cr) {
  HBRUSH h = CreateSolidBrush(cr);
  FillRect(hdc, &rc, h);
  DeleteObject(h);
}

// Draws the field with its cross hair, the luminance bar with its marker, and the sample, all from
// m_hsl and m_cr. Each part covers its old content completely, as Changed invalidates without
// erasing.
void PaintRightHalf(ChooserState& s, HDC hdc) {
  RECT rcFrame = kColorFieldRect;
  InflateRect(&rcFrame, 2, 2);
  DrawSunkenFrame(hdc, rcFrame);
  // Made at the first paint that needs it. If that fails, the next paint tries again and this one
  // goes on without the picture.
  if (s.m_hField == nullptr) s.m_hField = MakeField(hdc);
  if (s.m_hField != nullptr) {
    HDC hMem = CreateCompatibleDC(hdc);
    HGDIOBJ hOld = SelectObject(hMem, s.m_hField);
    BitBlt(hdc, kColorFieldRect.left, kColorFieldRect.top, Width(kColorFieldRect), Height(kColorFieldRect), hMem, 0,
           0, SRCCOPY);
    SelectObject(hMem, hOld);
    DeleteDC(hMem);
  }
  // The cross hair: four black arms round the point, a gap in the middle.
  const POINT pt = FieldPoint(s.m_hsl);
  // For a point at 100,100 the left arm covers x 91 to 96 and the right one 104 to 109, both three
  // pixels thick, so three pixels on each side of the point stay free.
  const RECT aArms[] = {{pt.x - 9, pt.y - 1, pt.x - 3, pt.y + 2},
                        {pt.x + 4, pt.y - 1, pt.x + 10, pt.y + 2},
                        {pt.x - 1, pt.y - 9, pt.x + 2, pt.y - 3},
                        {pt.x - 1, pt.y + 4, pt.x + 2, pt.y + 10}};
  for (RECT rcArm : aArms) {
    RECT rcClip{};
    // Clipped to the field: an arm drawn beyond it would not be covered by the next blit and would
    // leave traces.
    if (IntersectRect(&rcClip, &rcArm, &kColorFieldRect)) FillColor(hdc, rcClip, RGB(0, 0, 0));
  }

  rcFrame = kColorLumBarRect;
  InflateRect(&rcFrame, 2, 2);
  DrawSunkenFrame(hdc, rcFrame);
  for (int y = kColorLumBarRect.top; y < kColorLumBarRect.bottom; ++y) {
    const RECT rcRow{kColorLumBarRect.left, y, kColorLumBarRect.right, y + 1};
    // One row per luminance, in the current hue and saturation, so the bar has to be redrawn
    // whenever these change.
    FillColor(hdc, rcRow, HslToColor(HslColor{s.m_hsl.m_nHue, s.m_hsl.m_nSat, LumAt(y)}));
  }
  // The marker: a black triangle pointing at the bar.
  FillSysColor(hdc, kLumMarkerRect, COLOR_BTNFACE);
  const int yMarker = LumY(s.m_hsl.m_nLum);
  for (int i = 0; i < 5; ++i) {
    // Column i is 2i + 1 pixels high, from 1 at the tip to 9. At either end of the bar the marker
    // sticks out four pixels, within the five the strip allows.
    const RECT rcCol{kLumMarkerRect.left + i, yMarker - i, kLumMarkerRect.left + i + 1, yMarker + i + 1};
    FillColor(hdc, rcCol, RGB(0, 0, 0));
  }

  rcFrame = kColorSampleRect;
  InflateRect(&rcFrame, 2, 2);
  DrawSunkenFrame(hdc, rcFrame);
  FillColor(hdc, kColorSampleRect, s.m_cr);
}

// ---- Input -----------------------------------------------------------------------------

void OpenFull(ChooserState& s) {
  if (s.m_bFull) return;
  // Set first, because SizeDialog takes the width from it.
  s.m_bFull = true;
  SizeDialog(s, false);
  for (HWND h : s.m_aRightHalf) ShowWindow(h, SW_SHOWNA);
  // The focus moves on before the button is disabled, as a disabled button would otherwise keep
  // the keyboard focus.
  SetDialogFocus(GetDlgItem(s.m_hDlg, kColorHueEdit));
  EnableWindow(GetDlgItem(s.m_hDlg, kColorDefineCustom), FALSE);
  InvalidateRect(s.m_hDlg, nullptr, TRUE);
}

void AddCustom(ChooserState& s) {
  HWND hCustom = GetDlgItem(s.m_hDlg, kColorCustomSwatches);
  const int nSel = GetSwatchSelection(hCustom);
  // A chosen custom swatch is overwritten; otherwise the slots are filled in turn. After slot 15
  // the next is (15 + 1) % 16 = 0.
  const int nIndex = nSel >= 0 ? nSel : s.m_nNextCustom;
  s.m_nNextCustom = (nIndex + 1) % kCustomCount;
  SetSwatchColor(hCustom, nIndex, s.m_cr);
}

// Follows the pointer in the area where the drag began. The field sets hue and saturation, the bar
// only luminance.
void TrackTo(ChooserState& s, POINT pt) {
  if (s.m_track == Track::kField) {
    HslColor hsl{HueAt(pt.x), SatAt(pt.y), s.m_hsl.m_nLum};
    // At either end of the bar every hue is black or white: a pick in the
    // field asks for a hue, so it comes back to the middle.
    if (hsl.m_nLum == 0 || hsl.m_nLum == kHslMax) hsl.m_nLum = kHslMax / 2;
    SetHsl(s, hsl, 0);
  } else if (s.m_track == Track::kLum) {
    SetHsl(s, HslColor{s.m_hsl.m_nHue, s.m_hsl.m_nSat, LumAt(pt.y)}, 0);
  }
}

// Pressing Enter can end the dialog while an edit still has the focus, so no EN_KILLFOCUS has
// repaired it. The repair comes before m_cr is copied, since it may change the colour.
void Finish(ChooserState& s) {
  // A value typed into the focused field counts, repaired as on leaving it.
  HWND hFocus = GetFocus();
  if (hFocus != nullptr && GetParent(hFocus) == s.m_hDlg)
    if (const FieldSpec* f = FieldOf(GetDlgCtrlID(hFocus))) RepairField(s, *f);
  s.m_pcc->rgbResult = s.m_cr;
  HWND hCustom = GetDlgItem(s.m_hDlg, kColorCustomSwatches);
  for (int i = 0; i < kCustomCount; ++i) s.m_pcc->lpCustColors[i] = GetSwatchColor(hCustom, i);
  EndDialog(s.m_hDlg, IDOK);
}

void OnCommand(ChooserState& s, int nId, UINT nCode) {
  if (const FieldSpec* f = FieldOf(nId)) {
    int nValue = 0;
    // Only real typing counts, and only when it makes a valid number; a half-typed or too large
    // value changes nothing yet.
    if (nCode == EN_CHANGE && s.m_nUpdating == 0 && ReadField(s, *f, &nValue)) ApplyField(s, *f, nValue);
    if (nCode == EN_KILLFOCUS) RepairField(s, *f);
    return;
  }
  if (nId == kColorBasicSwatches || nId == kColorCustomSwatches) {
    if (nCode != CSN_SELCHANGE) return;
    HWND h = GetDlgItem(s.m_hDlg, nId);
    const int nSel = GetSwatchSelection(h);
    if (nSel < 0) return;
    // The two sets act as one choice, so picking in one clears the other.
    SetSwatchSelection(GetDlgItem(s.m_hDlg, nId == kColorBasicSwatches ? kColorCustomSwatches : kColorBasicSwatches),
                       -1);
    SetRgb(s, GetSwatchColor(h, nSel), 0);
    return;
  }
  if (nCode != BN_CLICKED) return;
  switch (nId) {
    case IDOK: Finish(s); break;
    case IDCANCEL: EndDialog(s.m_hDlg, IDCANCEL); break;
    case kColorDefineCustom:
      // Checks the flag itself and does not rely on the button being disabled.
      if ((s.m_pcc->Flags & CC_PREVENTFULLOPEN) == 0) OpenFull(s);
      break;
    case kColorAddCustom: AddCustom(s); break;
    default: break;
  }
}

// The order counts: m_bFull decides the size and which children Build hides, and SetRgb needs the
// fields and swatches to exist.
void Init(ChooserState& s) {
  // When both flags are given, CC_PREVENTFULLOPEN wins.
  s.m_bFull = (s.m_pcc->Flags & CC_FULLOPEN) != 0 && (s.m_pcc->Flags & CC_PREVENTFULLOPEN) == 0;
  SizeDialog(s, true);
  Build(s);
  const bool bInit = (s.m_pcc->Flags & CC_RGBINIT) != 0;
  SetRgb(s, bInit ? s.m_pcc->rgbResult : RGB(0, 0, 0), 0);
  if (bInit) {
    // The initial colour is chosen where it is offered, basic colours first.
    HWND hBasic = GetDlgItem(s.m_hDlg, kColorBasicSwatches);
    HWND hCustom = GetDlgItem(s.m_hDlg, kColorCustomSwatches);
    const int nBasic = FindSwatchColor(hBasic, s.m_cr);
    if (nBasic >= 0)
      SetSwatchSelection(hBasic, nBasic);
    else
      SetSwatchSelection(hCustom, FindSwatchColor(hCustom, s.m_cr));
  }
  SendMessageA(s.m_hDlg, DM_SETDEFID, IDOK, 0);
  SetDialogFocus(GetDlgItem(s.m_hDlg, kColorBasicSwatches));
}

INT_PTR ChooserProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_INITDIALOG) {
    auto* p = reinterpret_cast<ChooserState*>(lParam);
    // Stored before Init, because creating and filling the children already sends messages through
    // this procedure.
    SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
    p->m_hDlg = hDlg;
    Init(*p);
    return FALSE;  // the focus is set
  }
  auto* p = reinterpret_cast<ChooserState*>(GetWindowLongPtrA(hDlg, DWLP_USER));
  // Messages that arrive before WM_INITDIALOG have no state yet.
  if (p == nullptr) return FALSE;
  switch (uMsg) {
    case WM_COMMAND:
      OnCommand(*p, LOWORD(static_cast<DWORD_PTR>(wParam)), HIWORD(static_cast<DWORD_PTR>(wParam)));
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Begun and ended even in the narrow dialog: without it the area would stay invalid and
      // WM_PAINT would keep coming.
      HDC hdc = BeginPaint(hDlg, &ps);
      if (p->m_bFull) PaintRightHalf(*p, hdc);
      EndPaint(hDlg, &ps);
      return TRUE;
    }
    case WM_LBUTTONDOWN: {
      const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (!p->m_bFull) return FALSE;
      // The marker strip belongs to the bar here, so the marker itself can be grabbed.
      const RECT rcBar{kColorLumBarRect.left, kColorLumBarRect.top, kLumMarkerRect.right, kColorLumBarRect.bottom};
      if (PtInRect(&kColorFieldRect, pt))
        p->m_track = Track::kField;
      else if (PtInRect(&rcBar, pt))
        p->m_track = Track::kLum;
      else
        return FALSE;
      // The capture keeps the moves coming once the pointer leaves the dialog. The first point is
      // applied at once, so a plain click picks a colour too.
      SetCapture(hDlg);
      TrackTo(*p, pt);
      return TRUE;
    }
    case WM_MOUSEMOVE:
      if (p->m_track == Track::kNone || GetCapture() != hDlg) return FALSE;
      TrackTo(*p, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return TRUE;
    case WM_LBUTTONUP:
      if (p->m_track == Track::kNone) return FALSE;
      p->m_track = Track::kNone;
      if (GetCapture() == hDlg) ReleaseCapture();
      return TRUE;
    case WM_CAPTURECHANGED:
      // The drag ends, and the colour reached so far stays.
      p->m_track = Track::kNone;
      return FALSE;
    case WM_DESTROY:
      // The bitmap is freed with the window; the state object itself outlives it.
      if (p->m_hField != nullptr) DeleteObject(p->m_hField);
      p->m_hField = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace
}  // namespace controls

using namespace controls;

BOOL ChooseColorA(LPCHOOSECOLORA lpcc) {
  // Refused before anything is shown: a missing struct, one of another size, or no array for the
  // custom colours.
  if (lpcc == nullptr || lpcc->lStructSize != sizeof(CHOOSECOLORA) || lpcc->lpCustColors == nullptr) return FALSE;
  // Needed before Build, which creates its children by class name.
  RegisterControlClasses();
  ChooserState state;
  state.m_pcc = lpcc;
  // The top-level window is made the owner, also when the caller passes a child. A handle that is
  // no longer a window counts as none.
  HWND hOwner = lpcc->hwndOwner != nullptr && IsWindow(lpcc->hwndOwner) ? GetAncestor(lpcc->hwndOwner, GA_ROOT)
                                                                        : nullptr;
  // The frame only: the dialog procedure lays the chooser out in pixels.
  const DialogTemplate frame = DialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT |
                                                  DS_ABSALIGN,
                                              0, 0, 100, 40)
                                   .ExStyle(WS_EX_DLGMODALFRAME)
                                   .Caption(kCaption)
                                   .Font("\xcb\xce\xcc\xe5", 9);  // 宋体
  // Returns only when the dialog is closed, so the address of the local state can be passed as the
  // init parameter.
  const INT_PTR nResult =
      DialogBoxIndirectParamA(nullptr, &frame, hOwner, ChooserProc, reinterpret_cast<LPARAM>(&state));
  // Cancel and a dialog that could not be created both give FALSE.
  return nResult == IDOK ? TRUE : FALSE;
}
