/*
 * Works out the factor from text settings. ChooseScale tries the environment, then passes the
 * display's resource string down through ScaleForResources to ScaleForDpi. Each parser answers 0
 * for "no usable value", which is what lets ChooseScale fall through to its next source.
 */
#include "platform/drivers/x11/x11_scale.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace x11 {

int ParseScale(const char* pszValue) {
  if (pszValue == nullptr) return 0;
  // Requiring the terminator right after the digit refuses "10" and "2x".
  if (pszValue[0] >= '1' && pszValue[0] <= '0' + kMaxScale && pszValue[1] == '\0') return pszValue[0] - '0';
  return 0;
}

int ScaleForDpi(const char* pszDpi) {
  if (pszDpi == nullptr || *pszDpi == '\0') return 0;
  char* pEnd = nullptr;
  const double dDpi = std::strtod(pszDpi, &pEnd);
  while (pEnd != nullptr && (*pEnd == ' ' || *pEnd == '\t')) ++pEnd;
  // Blank text moves pEnd past pszDpi, but strtod gave 0 for it, so the last test still refuses
  // it.
  if (pEnd == pszDpi || pEnd == nullptr || *pEnd != '\0' || !std::isfinite(dDpi) || dDpi <= 0) return 0;
  // A resource claiming thousands of dots per inch would make windows
  // larger than any screen.
  const double dFactor = std::floor(dDpi / 96.0);
  // 72 / 96 floors to 0 and is raised to 1, because 0 would read as "no value"; 240 / 96 = 2.5
  // gives 2.
  if (dFactor < 1) return 1;
  if (dFactor > kMaxScale) return kMaxScale;
  return static_cast<int>(dFactor);
}

int ScaleForResources(const char* pszResources) {
  if (pszResources == nullptr) return 0;
  XrmInitialize();
  XrmDatabase db = XrmGetStringDatabase(pszResources);
  if (db == nullptr) return 0;
  char* pszType = nullptr;
  XrmValue value{};
  int nFactor = 0;
  if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &pszType, &value) && value.addr != nullptr) {
    // Copied before the database that owns value.addr is destroyed, and cut at value.size in case
    // no terminator lies within it.
    const std::string strDpi(value.addr, ::strnlen(value.addr, value.size));
    nFactor = ScaleForDpi(strDpi.c_str());
  }
  XrmDestroyDatabase(db);
  return nFactor;
}

int ChooseScale(Display* pDisplay) {
  if (const char* pszEnv = std::getenv("PLATFORM_SCALE"); pszEnv != nullptr) {
    if (const int n = ParseScale(pszEnv); n != 0) return n;
    static std::atomic<bool> s_bReported{false};
    if (!s_bReported.exchange(true))
      std::fprintf(stderr, "PLATFORM_SCALE=\"%s\" is not 1, 2, 3 or 4; ignored\n", pszEnv);
  }
  if (pDisplay != nullptr) {
    if (const int n = ScaleForResources(XResourceManagerString(pDisplay)); n != 0) return n;
  }
  return 1;
}

}  // namespace x11
