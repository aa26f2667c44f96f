#include "lunadesk/controls/offscreen_dc.h"

COffscreenDC::COffscreenDC(CDC* pDC, const RECT& rcArea)
    : m_pOldBitmap(nullptr), m_pTargetDC(pDC), m_rcArea(rcArea), m_bOffscreen(FALSE) {
  if (pDC == nullptr) return;
  m_bOffscreen = pDC->IsPrinting() ? FALSE : TRUE;
  if (!m_bOffscreen) {
    // Borrowed, not attached: the target's own wrapper keeps owning it.
    m_hDC = pDC->m_hDC;
    return;
  }
  if (!CreateCompatibleDC(pDC) ||
      !m_bmpOff.CreateCompatibleBitmap(pDC, m_rcArea.Width(), m_rcArea.Height())) {
    // Without a surface of its own there is nothing to copy back; draw on
    // the target instead so that the picture is not lost.
    DeleteDC();
    m_bOffscreen = FALSE;
    m_hDC = pDC->m_hDC;
    return;
  }
  m_pOldBitmap = SelectObject(&m_bmpOff);
  SetWindowOrg(m_rcArea.left, m_rcArea.top);
}

COffscreenDC::~COffscreenDC() {
  if (m_bOffscreen) {
    m_pTargetDC->BitBlt(m_rcArea.left, m_rcArea.top, m_rcArea.Width(), m_rcArea.Height(), this, m_rcArea.left,
                        m_rcArea.top, SRCCOPY);
    SelectObject(m_pOldBitmap);
  } else {
    m_hDC = nullptr;
  }
  m_bmpOff.DeleteObject();
  DeleteDC();
}
