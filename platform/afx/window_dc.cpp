/*
 * Each constructor obtains a device context and attaches it to the CDC base; each destructor
 * detaches it first, then gives it back through the call matching its origin.
 */
#include "platform/afx/window_dc.h"

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(CWnd::SafeHwnd(pWnd)) { Attach(::BeginPaint(m_hWnd, &m_ps)); }

CPaintDC::~CPaintDC() {
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(CWnd::SafeHwnd(pWnd)) { Attach(::GetDC(m_hWnd)); }

CClientDC::~CClientDC() {
  HDC hdc = Detach();
  if (hdc != nullptr) ::ReleaseDC(m_hWnd, hdc);
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(CWnd::SafeHwnd(pWnd)) { Attach(::GetWindowDC(m_hWnd)); }

CWindowDC::~CWindowDC() {
  HDC hdc = Detach();
  if (hdc != nullptr) ::ReleaseDC(m_hWnd, hdc);
}
