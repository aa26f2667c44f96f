// Hue, saturation and luminance as the colour chooser shows them: each on a
// scale of 0 to 240 (hue 0 to 239, going round), converted to and from the
// platform's 0x00BBGGRR colours. Greys have no hue of their own and report
// 160, the hue the chooser's field shows them under.
#pragma once

#include "platform/base/win_types.h"

namespace controls {

inline constexpr int kHslMax = 240;
inline constexpr int kGreyHue = 160;

struct HslColor {
  int m_nHue = 0;
  int m_nSat = 0;
  int m_nLum = 0;
  friend bool operator==(const HslColor&, const HslColor&) = default;
};

HslColor ColorToHsl(COLORREF cr);
// Values outside the scale are taken modulo 240 (hue) or clamped.
COLORREF HslToColor(HslColor hsl);

}  // namespace controls
