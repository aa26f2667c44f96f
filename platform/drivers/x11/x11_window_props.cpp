/*
 * Translates styles, titles, icons and sizes into the properties that X window managers read, and
 * reads titles back. HintsForStyles only computes; SetStyleProperties writes its result to the
 * window. SetBaseProperties and SetInitialState both replace the whole WM_HINTS property, so the
 * later call decides the starting state. Xlib takes property data of format 32 as an array of
 * long, even where long has 64 bits, which is why the values here are widened to long before they
 * are passed on.
 */
#include "platform/drivers/x11/x11_window_props.h"

#include <X11/Xatom.h>
#include "platform/drivers/x11/x11_xutil.h"
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/core/styles.h"
#include "platform/drivers/x11/x11_text.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"

namespace x11 {
namespace {

// The Motif hints that window managers read for decorations.
constexpr long kMotifHintsDecorations = 1L << 1;
// The member order is the order of the property's five elements, so members must not be moved or
// change type.
struct MotifHints {
  long m_nFlags;
  long m_nFunctions;
  long m_nDecorations;
  long m_nInputMode;
  long m_nStatus;
};

// Asks the window manager to add or remove one state. The message names the window to change but
// is sent to the root with the substructure masks, because that is where the window manager
// listens.
void ChangeNetState(Display* pDisplay, const Atoms& atoms, Window window, Atom state, bool bOn) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = window;
  ev.xclient.message_type = atoms.m_netWmState;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = bOn ? 1 : 0;  // _NET_WM_STATE_ADD / _REMOVE
  ev.xclient.data.l[1] = static_cast<long>(state);
  // The message has room for two states; the second slot stays 0 as only one is changed at a time.
  ev.xclient.data.l[2] = 0;
  ev.xclient.data.l[3] = 1;  // from a normal application
  XSendEvent(pDisplay, DefaultRootWindow(pDisplay), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

// The pixels of a bitmap, through a memory DC.
bool ReadBitmap(HBITMAP hbm, Surface* pOut) {
  // An icon without a colour bitmap has a null handle here, so this is an ordinary case for
  // SetIcon.
  if (hbm == nullptr) return false;
  HDC hdc = CreateCompatibleDC(nullptr);
  if (hdc == nullptr) return false;
  HGDIOBJ hOld = SelectObject(hdc, hbm);
  bool bOk = false;
  if (const Surface* p = SurfaceOfDC(hdc)) {
    *pOut = *p;
    bOk = !pOut->IsEmpty();
  }
  // The pixels are copied by now. The old object goes back first so that the bitmap is no longer
  // selected when SetIcon deletes it.
  SelectObject(hdc, hOld);
  DeleteDC(hdc);
  return bOk;
}

}  // namespace

// Pure computation from the style bits: nothing is sent to the server, and the atoms only supply
// the window type.
StyleHints HintsForStyles(const Atoms& atoms, DWORD dwStyle, DWORD dwExStyle, bool bOwned) {
  StyleHints h;
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be present; a window
  // with just a border is not decorated.
  h.m_bDecorated = (dwStyle & WS_CAPTION) == WS_CAPTION;
  const bool bTool = (dwExStyle & WS_EX_TOOLWINDOW) != 0;
  const bool bApp = (dwExStyle & WS_EX_APPWINDOW) != 0;
  // A taskbar button for application windows and for unowned windows
  // that are not tool windows, as Windows decides it.
  h.m_bSkipTaskbar = !bApp && (bTool || bOwned);
  h.m_bTopmost = (dwExStyle & WS_EX_TOPMOST) != 0;
  // Menus and dropped lists: captionless popups that are tool or topmost
  // windows and no application window.
  h.m_bOverride = (dwStyle & WS_POPUP) != 0 && !h.m_bDecorated && !bApp && (bTool || h.m_bTopmost);
  // The order of the tests decides. A captionless WS_POPUP with WS_EX_TOOLWINDOW is a popup menu;
  // with a caption it becomes a utility window; an owned window with a caption and no tool style
  // is a dialog. WS_EX_APPWINDOW rules out all three and gives a normal window.
  if (h.m_bOverride) {
    h.m_windowType = atoms.m_netWmWindowTypePopupMenu;
  } else if (bTool && !bApp) {
    h.m_windowType = atoms.m_netWmWindowTypeUtility;
  } else if (bOwned && h.m_bDecorated && !bApp) {
    h.m_windowType = atoms.m_netWmWindowTypeDialog;
  } else {
    h.m_windowType = atoms.m_netWmWindowTypeNormal;
  }
  return h;
}

void SetBaseProperties(Display* pDisplay, const Atoms& atoms, Window window, const char* pszClass) {
  Atom aProtocols[2] = {atoms.m_wmDeleteWindow, atoms.m_netWmPing};
  XSetWMProtocols(pDisplay, window, aProtocols, 2);

  XClassHint classHint;
  std::string strName = "platform";
  char szExe[512];
  // readlink writes no terminator, so one byte is held back for it. If the call fails, the name
  // stays "platform".
  const ssize_t n = readlink("/proc/self/exe", szExe, sizeof(szExe) - 1);
  if (n > 0) {
    szExe[n] = '\0';
    const char* pszSlash = std::strrchr(szExe, '/');
    strName = pszSlash != nullptr ? pszSlash + 1 : szExe;
  }
  // Without a class name, the program's file name serves as both instance and class.
  std::string strClass = pszClass != nullptr && pszClass[0] != '\0' ? pszClass : strName;
  classHint.res_name = strName.data();
  classHint.res_class = strClass.data();
  XSetClassHint(pDisplay, window, &classHint);

  const long nPid = static_cast<long>(getpid());
  XChangeProperty(pDisplay, window, atoms.m_netWmPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&nPid), 1);
  XChangeProperty(pDisplay, window, atoms.m_plWindow, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&nPid), 1);
  char szHost[256] = {};
  // A process id means something only on its own host, so the window manager needs
  // WM_CLIENT_MACHINE beside _NET_WM_PID. The last byte of the zeroed buffer is never written and
  // ends the name.
  if (gethostname(szHost, sizeof(szHost) - 1) == 0) {
    XTextProperty prop;
    char* apsz[1] = {szHost};
    if (XStringListToTextProperty(apsz, 1, &prop) != 0) {
      XSetWMClientMachine(pDisplay, window, &prop);
      XFree(prop.value);
    }
  }

  XWMHints wmHints{};
  wmHints.flags = InputHint | StateHint;
  wmHints.input = True;
  wmHints.initial_state = NormalState;
  XSetWMHints(pDisplay, window, &wmHints);
}

void SetTitle(Display* pDisplay, const Atoms& atoms, Window window, const std::string& strGbk) {
  std::string strUtf8 = TitleToUtf8(strGbk);
  // These bytes point into strUtf8, which must stay unchanged until the last property is set. The
  // length leaves out the terminator, as X text properties carry none.
  const auto* pBytes = reinterpret_cast<const unsigned char*>(strUtf8.data());
  const int nLength = static_cast<int>(strUtf8.size());
  XChangeProperty(pDisplay, window, atoms.m_netWmName, atoms.m_utf8String, 8, PropModeReplace, pBytes, nLength);
  XChangeProperty(pDisplay, window, atoms.m_netWmIconName, atoms.m_utf8String, 8, PropModeReplace, pBytes,
                  nLength);
  // WM_NAME: STRING for Latin-1 text, else compound text; UTF-8 where the
  // conversion is not available.
  XTextProperty prop{};
  char* apsz[1] = {strUtf8.data()};
  if (Xutf8TextListToTextProperty(pDisplay, apsz, 1, XStdICCTextStyle, &prop) == Success) {
    XSetWMName(pDisplay, window, &prop);
    XSetWMIconName(pDisplay, window, &prop);
    XFree(prop.value);
  } else {
    XChangeProperty(pDisplay, window, XA_WM_NAME, atoms.m_utf8String, 8, PropModeReplace, pBytes, nLength);
    XChangeProperty(pDisplay, window, XA_WM_ICON_NAME, atoms.m_utf8String, 8, PropModeReplace, pBytes, nLength);
  }
}

void SetStyleProperties(Display* pDisplay, const Atoms& atoms, Window window, const StyleHints& hints, Window owner,
                        bool bMapped) {
  // The flag declares only the decorations member as meaningful; there 1 asks for all decorations
  // and 0 for none.
  MotifHints motif{kMotifHintsDecorations, 0, hints.m_bDecorated ? 1 : 0, 0, 0};
  XChangeProperty(pDisplay, window, atoms.m_motifWmHints, atoms.m_motifWmHints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&motif), 5);
  const long nType = static_cast<long>(hints.m_windowType);
  XChangeProperty(pDisplay, window, atoms.m_netWmWindowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&nType), 1);
  if (owner != None) {
    XSetTransientForHint(pDisplay, window, owner);
  } else {
    // Removes the hint a former owner may have left.
    XDeleteProperty(pDisplay, window, XA_WM_TRANSIENT_FOR);
  }
  if (bMapped) {
    // The window manager owns the state of a mapped window.
    ChangeNetState(pDisplay, atoms, window, atoms.m_netWmStateSkipTaskbar, hints.m_bSkipTaskbar);
    // The pager follows the taskbar: a window hidden from one is hidden from the other, here and
    // in the unmapped case below.
    ChangeNetState(pDisplay, atoms, window, atoms.m_netWmStateSkipPager, hints.m_bSkipTaskbar);
    ChangeNetState(pDisplay, atoms, window, atoms.m_netWmStateAbove, hints.m_bTopmost);
    return;
  }
  std::vector<long> aStates;
  if (hints.m_bSkipTaskbar) {
    aStates.push_back(static_cast<long>(atoms.m_netWmStateSkipTaskbar));
    aStates.push_back(static_cast<long>(atoms.m_netWmStateSkipPager));
  }
  if (hints.m_bTopmost) aStates.push_back(static_cast<long>(atoms.m_netWmStateAbove));
  // Written even when the list is empty, so that states from an earlier call do not survive.
  XChangeProperty(pDisplay, window, atoms.m_netWmState, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(aStates.data()), static_cast<int>(aStates.size()));
}

void SetSizeHints(Display* pDisplay, Window window, const RECT& rc, bool bResizable) {
  XSizeHints* pHints = XAllocSizeHints();
  if (pHints == nullptr) return;
  // X does not allow a window side of 0, so an empty or inverted rectangle counts as 1 pixel: left
  // 10 and right 10 gives width 1.
  const int nWidth = std::max(1, static_cast<int>(rc.right - rc.left));
  const int nHeight = std::max(1, static_cast<int>(rc.bottom - rc.top));
  // USPosition presents the position as the user's own choice, which window managers tend to
  // honour where they would override a program's.
  pHints->flags = PPosition | USPosition | PSize;
  pHints->x = rc.left;
  pHints->y = rc.top;
  pHints->width = nWidth;
  pHints->height = nHeight;
  if (!bResizable) {
    // Equal minimum and maximum sizes are how a window manager is told that a window cannot be
    // resized.
    pHints->flags |= PMinSize | PMaxSize;
    pHints->min_width = pHints->max_width = nWidth;
    pHints->min_height = pHints->max_height = nHeight;
  }
  XSetWMNormalHints(pDisplay, window, pHints);
  XFree(pHints);
}

void SetIcon(Display* pDisplay, const Atoms& atoms, Window window, HICON hIcon) {
  ICONINFO info{};
  // On success GetIconInfo hands over two bitmaps that the caller owns; both are deleted below as
  // soon as their pixels are copied, before any later return.
  if (hIcon == nullptr || !GetIconInfo(hIcon, &info)) {
    XDeleteProperty(pDisplay, window, atoms.m_netWmIcon);
    return;
  }
  Surface color;
  Surface mask;
  const bool bColor = ReadBitmap(info.hbmColor, &color);
  const bool bMask = ReadBitmap(info.hbmMask, &mask);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  if (!bColor) return;
  // Width, height, then ARGB pixels, each a long in memory.
  std::vector<long> aData;
  aData.reserve(2 + static_cast<size_t>(color.m_nWidth) * color.m_nHeight);
  aData.push_back(color.m_nWidth);
  aData.push_back(color.m_nHeight);
  for (int y = 0; y < color.m_nHeight; ++y) {
    for (int x = 0; x < color.m_nWidth; ++x) {
      // The mask may be missing or smaller than the colour bitmap; pixels it does not cover count
      // as opaque.
      const bool bTransparent = bMask && mask.Contains(x, y) && (mask.At(x, y) & 0xFFFFFF) != 0;
      const std::uint32_t px = color.At(x, y) & 0xFFFFFF;
      // The surface's top byte is dropped and full alpha put in its place: 0x00336699 is sent as
      // 0xFF336699, a transparent pixel as 0.
      aData.push_back(bTransparent ? 0 : static_cast<long>(0xFF000000u | px));
    }
  }
  XChangeProperty(pDisplay, window, atoms.m_netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(aData.data()), static_cast<int>(aData.size()));
}

void SetInitialState(Display* pDisplay, Window window, bool bIconic) {
  XWMHints wmHints{};
  // The input hint is given again because XSetWMHints replaces the whole property; setting the
  // state alone would drop what SetBaseProperties wrote.
  wmHints.flags = InputHint | StateHint;
  wmHints.input = True;
  wmHints.initial_state = bIconic ? IconicState : NormalState;
  XSetWMHints(pDisplay, window, &wmHints);
}

// On false the output string is left untouched.
bool ReadTitleUtf8(Display* pDisplay, const Atoms& atoms, Window window, std::string* pstrUtf8) {
  Atom type = None;
  std::string str = ReadProperty(pDisplay, window, atoms.m_netWmName, atoms.m_utf8String, 4096, &type);
  if (type == atoms.m_utf8String) {
    *pstrUtf8 = str;
    return true;
  }
  int nFormat = 0;
  str = ReadProperty(pDisplay, window, XA_WM_NAME, AnyPropertyType, 4096, &type, &nFormat);
  // Text has 8-bit units; a property of another format is not a title.
  if (type == None || nFormat != 8) return false;
  if (type == XA_STRING) {
    *pstrUtf8 = Latin1ToUtf8(str);
    return true;
  }
  if (type == atoms.m_utf8String) {
    *pstrUtf8 = str;
    return true;
  }
  // Compound text and the like, through Xlib's converters.
  XTextProperty prop{};
  // Borrowed from str, so this value must not be passed to XFree.
  prop.value = reinterpret_cast<unsigned char*>(str.data());
  prop.encoding = type;
  prop.format = 8;
  prop.nitems = str.size();
  char** apsz = nullptr;
  int nCount = 0;
  // Negative results are errors, while a positive one counts characters that could not be
  // converted and still comes with a list, so such a title is accepted.
  if (Xutf8TextPropertyToTextList(pDisplay, &prop, &apsz, &nCount) >= Success && apsz != nullptr) {
    *pstrUtf8 = nCount > 0 && apsz[0] != nullptr ? apsz[0] : "";
    XFreeStringList(apsz);
    return true;
  }
  return false;
}

}  // namespace x11
