// Device contexts on windows: CPaintDC for WM_PAINT (BeginPaint/EndPaint),
// CClientDC for the client area and CWindowDC for the whole window
// (GetDC/GetWindowDC/ReleaseDC).
#pragma once

#include "platform/afx/afx_gdi.h"
#include "platform/afx/wnd.h"

class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};

 protected:
  HWND m_hWnd = nullptr;
};

class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* pWnd);
  ~CClientDC() override;

 protected:
  HWND m_hWnd = nullptr;
};

class CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* pWnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd = nullptr;
};
