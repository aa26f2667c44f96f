// The classic Windows colour scheme and metrics that programs of that time
// were laid out against.
#include <atomic>

#include "platform/gdi/gdi.h"

namespace {

// Width and height are two independent atomics with relaxed ordering: a read on another thread
// during SetScreenSize gets a whole number for each, but the pair may mix the old width with the
// new height.
std::atomic<int> g_nScreenWidth{1024};
std::atomic<int> g_nScreenHeight{768};

}  // namespace

// Answers from a fixed table, so no state is read and the result never changes. An index without a
// case gives 0, the same value as RGB(0, 0, 0), so a caller cannot tell an unknown index from a
// black one such as COLOR_WINDOWTEXT. Case labels must differ in value, so an alias of a listed
// constant cannot get its own case.
DWORD GetSysColor(int nIndex) {
  switch (nIndex) {
    case COLOR_SCROLLBAR:
      return RGB(192, 192, 192);
    case COLOR_BACKGROUND:
      return RGB(0, 128, 128);
    case COLOR_ACTIVECAPTION:
      return RGB(0, 0, 128);
    case COLOR_INACTIVECAPTION:
      return RGB(128, 128, 128);
    case COLOR_MENU:
      return RGB(192, 192, 192);
    case COLOR_WINDOW:
      return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME:
      return RGB(0, 0, 0);
    case COLOR_MENUTEXT:
    case COLOR_WINDOWTEXT:
      return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT:
      return RGB(255, 255, 255);
    case COLOR_ACTIVEBORDER:
    case COLOR_INACTIVEBORDER:
      return RGB(192, 192, 192);
    case COLOR_APPWORKSPACE:
      return RGB(128, 128, 128);
    case COLOR_HIGHLIGHT:
      return RGB(0, 0, 128);
    case COLOR_HIGHLIGHTTEXT:
      return RGB(255, 255, 255);
    case COLOR_BTNFACE:
      return RGB(192, 192, 192);
    case COLOR_BTNSHADOW:
      return RGB(128, 128, 128);
    case COLOR_GRAYTEXT:
      return RGB(128, 128, 128);
    case COLOR_BTNTEXT:
      return RGB(0, 0, 0);
    case COLOR_INACTIVECAPTIONTEXT:
      return RGB(192, 192, 192);
    case COLOR_BTNHIGHLIGHT:
      return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW:
      return RGB(0, 0, 0);
    case COLOR_3DLIGHT:
      return RGB(192, 192, 192);
    case COLOR_INFOTEXT:
      return RGB(0, 0, 0);
    case COLOR_INFOBK:
      return RGB(255, 255, 225);
    case COLOR_HOTLIGHT:
      return RGB(0, 0, 255);
    case COLOR_GRADIENTACTIVECAPTION:
      return RGB(16, 132, 208);
    case COLOR_GRADIENTINACTIVECAPTION:
      return RGB(181, 181, 181);
    default:
      return 0;
  }
}

// Mixes the adjustable screen size with constants in pixels; only the two screen and two
// full-screen cases follow SetScreenSize. An unlisted index gives 0.
int GetSystemMetrics(int nIndex) {
  const int cx = g_nScreenWidth.load(std::memory_order_relaxed);
  const int cy = g_nScreenHeight.load(std::memory_order_relaxed);
  switch (nIndex) {
    case SM_CXSCREEN:
      return cx;
    case SM_CYSCREEN:
      return cy;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYCAPTION:
      return 18;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CYMENU:
      return 19;
    case SM_CXFULLSCREEN:
      return cx;
    case SM_CYFULLSCREEN:
      // The screen height less one caption: 768 - 18 = 750 at the default size. The 18 repeats the
      // SM_CYCAPTION value above, so the two must change together.
      return cy - 18;
    // Zero means that the left and right mouse buttons are not swapped.
    case SM_SWAPBUTTON:
      return 0;
    case SM_CXMIN:
    case SM_CXMINTRACK:
      return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK:
      return 27;
    case SM_CXSIZE:
    case SM_CYSIZE:
      return 18;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
      return 4;
    case SM_CMOUSEBUTTONS:
      return 3;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CYSMCAPTION:
      return 15;
    default:
      return 0;
  }
}

// Changes the size for the whole process. If either side is zero or negative the call does
// nothing, so (800, 0) leaves both old values rather than storing half a size.
void SetScreenSize(int nWidth, int nHeight) {
  if (nWidth <= 0 || nHeight <= 0) return;
  g_nScreenWidth.store(nWidth, std::memory_order_relaxed);
  g_nScreenHeight.store(nHeight, std::memory_order_relaxed);
}
