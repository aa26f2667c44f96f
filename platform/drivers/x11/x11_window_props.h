// What the window manager reads from a top-level window: title, icon,
// decorations, taskbar presence, window type, size hints and protocols.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "platform/base/win_types.h"
#include "platform/drivers/x11/x11_connection.h"

namespace x11 {

// What the styles ask of the window manager.
struct StyleHints {
  bool m_bDecorated = true;     // WS_CAPTION: a frame and title bar
  bool m_bSkipTaskbar = false;  // not in the taskbar
  bool m_bTopmost = false;
  bool m_bOverride = false;     // a menu or dropped list: unmanaged
  Atom m_windowType = None;
};
StyleHints HintsForStyles(const Atoms& atoms, DWORD dwStyle, DWORD dwExStyle, bool bOwned);

// Once, at creation: protocols (close request, ping), class, process id,
// the platform's marker, input hints.
void SetBaseProperties(Display* pDisplay, const Atoms& atoms, Window window, const char* pszClass);
// The title in UTF-8 (_NET_WM_NAME) and in the classic WM_NAME; the GBK
// title is converted.
void SetTitle(Display* pDisplay, const Atoms& atoms, Window window, const std::string& strGbk);
// Decorations, window type, taskbar state and the owner (WM_TRANSIENT_FOR).
// A mapped window changes its state through the window manager.
void SetStyleProperties(Display* pDisplay, const Atoms& atoms, Window window, const StyleHints& hints,
                        Window owner, bool bMapped);
// Position as asked by the program; fixed size unless resizable.
void SetSizeHints(Display* pDisplay, Window window, const RECT& rc, bool bResizable);
// _NET_WM_ICON from an icon (ARGB rows, the mask's white as transparent);
// a null icon removes it.
void SetIcon(Display* pDisplay, const Atoms& atoms, Window window, HICON hIcon);
// Whether the window starts minimized when mapped.
void SetInitialState(Display* pDisplay, Window window, bool bIconic);

// The title of any window: _NET_WM_NAME, else WM_NAME, as UTF-8.
bool ReadTitleUtf8(Display* pDisplay, const Atoms& atoms, Window window, std::string* pstrUtf8);

}  // namespace x11
