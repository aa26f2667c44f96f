/*
 * Converts colours between packed RGB and whole steps of hue, saturation and luminance, working in
 * doubles from 0 to 1 in between. The two functions share no state. Both round their results, so a
 * colour sent there and back can come out slightly different.
 */
#include "platform/controls/color_math.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi.h"

namespace controls {

HslColor ColorToHsl(COLORREF cr) {
  const double r = GetRValue(cr) / 255.0;
  const double g = GetGValue(cr) / 255.0;
  const double b = GetBValue(cr) / 255.0;
  const double dMax = std::max({r, g, b});
  const double dMin = std::min({r, g, b});
  const double dLum = (dMax + dMin) / 2;
  HslColor hsl;
  hsl.m_nLum = static_cast<int>(std::lround(dLum * kHslMax));
  const double d = dMax - dMin;
  if (d <= 0) {
    hsl.m_nHue = kGreyHue;
    return hsl;
  }
  // Greys have returned by now, so dLum lies strictly between 0 and 1 and the divisor cannot be
  // zero.
  const double dSat = d / (1 - std::fabs(2 * dLum - 1));
  hsl.m_nSat = std::clamp(static_cast<int>(std::lround(dSat * kHslMax)), 0, kHslMax);
  // The hue in sixths of the circle: red at 0, green at 2, blue at 4.
  double dSixths = 0;
  if (dMax == r)
    dSixths = std::fmod((g - b) / d + 6, 6);
  else if (dMax == g)
    dSixths = (b - r) / d + 2;
  else
    dSixths = (r - g) / d + 4;
  // Rounding can reach 240, which the modulo folds to 0: RGB(255, 0, 1) gives 5.996 sixths, then
  // 240, then 0.
  hsl.m_nHue = static_cast<int>(std::lround(dSixths * kHslMax / 6)) % kHslMax;
  return hsl;
}

COLORREF HslToColor(HslColor hsl) {
  const int nHue = ((hsl.m_nHue % kHslMax) + kHslMax) % kHslMax;
  const double dSat = std::clamp(hsl.m_nSat, 0, kHslMax) / static_cast<double>(kHslMax);
  const double dLum = std::clamp(hsl.m_nLum, 0, kHslMax) / static_cast<double>(kHslMax);
  const double dChroma = (1 - std::fabs(2 * dLum - 1)) * dSat;
  const double dSixths = nHue * 6.0 / kHslMax;
  // The middle channel rises and falls within each pair of sixths: hue 40 is sixth 1, where dX
  // equals dChroma and gives yellow.
  const double dX = dChroma * (1 - std::fabs(std::fmod(dSixths, 2) - 1));
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(dSixths)) {
    case 0: r = dChroma, g = dX; break;
    case 1: r = dX, g = dChroma; break;
    case 2: g = dChroma, b = dX; break;
    case 3: g = dX, b = dChroma; break;
    case 4: r = dX, b = dChroma; break;
    default: r = dChroma, b = dX; break;
  }
  const double dBase = dLum - dChroma / 2;
  auto channel = [&](double v) { return static_cast<BYTE>(std::clamp(std::lround((v + dBase) * 255), 0L, 255L)); };
  return RGB(channel(r), channel(g), channel(b));
}

}  // namespace controls
