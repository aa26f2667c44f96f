// The colour chooser: a modal dialog with the 48 basic colours, the
// caller's 16 custom colours, and a right half (opened with a button, or at
// once with CC_FULLOPEN) holding the hue/saturation field, the luminance
// bar, the sample of the colour, hue/saturation/luminance and red/green/blue
// fields that follow each other, and "添加到自定义颜色". The focus starts in
// the basic colours; Enter is OK and Esc is Cancel.
#pragma once

#include "platform/base/win_types.h"

// Flags of CHOOSECOLORA.
inline constexpr DWORD CC_RGBINIT = 0x00000001;          // rgbResult is the initial colour
inline constexpr DWORD CC_FULLOPEN = 0x00000002;         // open with the right half shown
inline constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;  // the right half cannot be opened
inline constexpr DWORD CC_SOLIDCOLOR = 0x00000080;       // every colour is solid here: accepted
inline constexpr DWORD CC_ANYCOLOR = 0x00000100;         // every colour is offered here: accepted

struct CHOOSECOLORA {
  DWORD lStructSize = 0;  // sizeof(CHOOSECOLORA)
  HWND hwndOwner = nullptr;
  HWND hInstance = nullptr;      // unused
  COLORREF rgbResult = 0;        // in with CC_RGBINIT, out on OK
  COLORREF* lpCustColors = nullptr;  // 16 colours, kept by the caller; written on OK
  DWORD Flags = 0;
  LPARAM lCustData = 0;
};
using LPCHOOSECOLORA = CHOOSECOLORA*;

// TRUE when the user chose a colour with OK (rgbResult and lpCustColors
// then hold the choice); FALSE on Cancel, or for a null or wrongly sized
// structure or a missing custom-colour array, and then nothing is written.
BOOL ChooseColorA(LPCHOOSECOLORA lpcc);

namespace controls {

// The dialog's controls, for keyboard users and tests.
enum ColorDialogId : int {
  kColorHueEdit = 703,
  kColorSatEdit = 704,
  kColorLumEdit = 705,
  kColorRedEdit = 706,
  kColorGreenEdit = 707,
  kColorBlueEdit = 708,
  kColorAddCustom = 712,
  kColorDefineCustom = 719,
  kColorBasicSwatches = 720,
  kColorCustomSwatches = 721,
};

// Where the dialog draws, in its client coordinates: the hue/saturation
// field (hue grows to the right, saturation upwards), the luminance bar
// (luminance grows upwards) and the sample of the chosen colour.
inline constexpr RECT kColorFieldRect{244, 10, 404, 160};
inline constexpr RECT kColorLumBarRect{414, 10, 426, 160};
inline constexpr RECT kColorSampleRect{244, 176, 324, 226};
// The client width with the right half closed and open, and the height.
inline constexpr int kColorDialogNarrowWidth = 232;
inline constexpr int kColorDialogFullWidth = 506;
inline constexpr int kColorDialogHeight = 300;

// The 48 basic colours, row by row (8 columns, 6 rows).
inline constexpr int kBasicColorCount = 48;
extern const COLORREF kBasicColors[kBasicColorCount];

}  // namespace controls
