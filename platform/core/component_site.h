// Component sites: child windows that hold a component made from the
// component registry (the platform's control containment). The site owns
// the component; the component's events reach the site's parent as the
// registered message ComponentEventMessage() with wParam = the site's
// control id and lParam = a ComponentEvent*, valid during the call.
#pragma once

#include <vector>

#include "platform/base/win_types.h"
#include "platform/system/component_registry.h"

struct ComponentEvent {
  HWND m_hWndSite;
  UINT m_nId;
  DISPID m_dispid;
  const std::vector<VARIANT>* m_pParams;
};

UINT ComponentEventMessage();
// Creates the component of a class identifier ("{...}") in a new child
// window; null when the class is unknown or the window cannot be made.
HWND CreateComponentWindow(const char* pszClsid, DWORD dwStyle, const RECT& rc, HWND hWndParent, UINT nId);
// The component of a site window, or null.
IDispatchObject* GetWindowComponent(HWND hWnd);
