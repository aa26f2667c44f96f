/*
 * Keeps the button's state in flags and turns them into pixels at paint time. The mouse handlers
 * set m_bPressed and m_bHover and only invalidate; DrawItem later picks the picture frame from
 * them and from the item state. It layers the parent snapshot, the frame (DrawSlices) and the
 * caption (DrawCaption) in m_dcMem, then copies the result to the window. OnSize clears
 * m_bMemValid, which makes the next paint rebuild that surface.
 */
#include "lunadesk/controls/image_button.h"

#include "lunadesk/shell/image_cache.h"

namespace {

// Frames of a button picture, left to right.
enum : int { kFrameNormal = 0, kFramePressed = 1, kFrameFocused = 2, kFrameHover = 3, kFrameDisabled = 4 };
constexpr int kFrameCount = 5;
constexpr COLORREF kDisabledText = 0x00C0C0C0;

}  // namespace

BEGIN_MESSAGE_MAP(CImageButton, CButton)
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CImageButton::CImageButton()
    : m_nCorner(5),
      m_bMemValid(0),
      m_bPressed(0),
      m_bFocused(0),
      m_bDisabled(0),
      m_bHover(0),
      m_pImage(nullptr) {}

CImageButton::~CImageButton() {
  // The DC goes first so that the bitmap it holds is no longer selected.
  m_dcMem.DeleteDC();
  m_bmpMem.DeleteObject();
  m_bmpBack.DeleteObject();
  // m_pImage is non-null only while this button holds a use of m_strImage, so a failed load gives
  // nothing back.
  if (m_pImage != nullptr) ImageCache::Release(m_strImage, 0);
  m_pImage = nullptr;
  ImageCache::Purge();
}

int CImageButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CButton::Create(lpszCaption, dwStyle | BS_OWNERDRAW, rect, pParentWnd, nID) ? 1 : 0;
}

void CImageButton::SetImage(LPCSTR lpszPath) {
  // Only a use this button holds is given back: a path that failed to
  // decode here may since have been loaded by another button, whose use
  // must not be taken away.
  if (!m_strImage.IsEmpty() && m_pImage != nullptr) ImageCache::Release(m_strImage, 0);
  m_pImage = nullptr;
  // Release finds the picture by path, so the old path may be overwritten only after the release
  // above.
  m_strImage = lpszPath;
  m_pImage = ImageCache::Load(m_strImage);
}

BOOL CImageButton::PreTranslateMessage(MSG* pMsg) {
  // The second press of a double click ends the click the first one made;
  // as a release it finds nothing pressed and posts nothing more.
  if (pMsg != nullptr && pMsg->message == WM_LBUTTONDBLCLK && pMsg->hwnd == m_hWnd) {
    pMsg->message = WM_LBUTTONUP;
  }
  return CButton::PreTranslateMessage(pMsg);
}

// Returning TRUE reports the background as erased, so nothing is cleared before DrawItem covers
// the button. An existing snapshot is kept, also after a resize.
BOOL CImageButton::OnEraseBkgnd(CDC*) {
  if (m_bmpBack.GetSafeHandle() == nullptr) TakeBackgroundSnapshot();
  return TRUE;
}

void CImageButton::TakeBackgroundSnapshot() {
  HWND hParent = ::GetParent(m_hWnd);
  if (hParent == nullptr) return;
  CWnd* pParent = CWnd::FromHandle(hParent);
  CRect rcWindow;
  GetWindowRect(&rcWindow);
  // The parent's DC starts at its client origin, so the screen rectangle is converted before it
  // serves as the copy's source.
  pParent->ScreenToClient(&rcWindow);
  CDC* pParentDC = pParent->GetDC();
  if (pParentDC == nullptr) return;
  CDC dcTemp;
  dcTemp.CreateCompatibleDC(pParentDC);
  m_bmpBack.DeleteObject();
  if (m_bmpBack.CreateCompatibleBitmap(pParentDC, rcWindow.Width(), rcWindow.Height())) {
    CBitmap* pOld = dcTemp.SelectObject(&m_bmpBack);
    dcTemp.BitBlt(0, 0, rcWindow.Width(), rcWindow.Height(), pParentDC, rcWindow.left, rcWindow.top, SRCCOPY);
    // Deselects m_bmpBack before the temporary DC goes, because a bitmap still selected in one DC
    // cannot be used freely in another.
    dcTemp.SelectObject(pOld);
  }
  pParent->ReleaseDC(pParentDC);
  dcTemp.DeleteDC();
}

void CImageButton::OnSize(UINT nType, int cx, int cy) {
  CButton::OnSize(nType, cx, cy);
  // The surface is rebuilt in DrawItem, which has a DC to be compatible with.
  m_bMemValid = 0;
}

// Does not call Default, so the platform's button starts no press of its own; that is why
// OnLButtonUp has to notify the parent itself.
void CImageButton::OnLButtonDown(UINT, CPoint point) {
  CRect rcClient;
  GetClientRect(&rcClient);
  if (!::PtInRect(&rcClient, point)) return;
  m_bPressed = 1;
  Invalidate(FALSE);
}

void CImageButton::OnLButtonUp(UINT, CPoint) {
  // Only a release that ends a press started here notifies the parent. The message is posted, not
  // sent, so the parent's handler runs after this method has returned.
  if (m_bPressed) {
    HWND hParent = ::GetParent(m_hWnd);
    if (hParent != nullptr) {
      SetFocus();
      ::PostMessageA(hParent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()), 0);
    }
    m_bHover = 1;
    m_bPressed = 0;
  }
  Invalidate(FALSE);
  Default();
}

void CImageButton::OnMouseMove(UINT, CPoint point) {
  CRect rcClient;
  GetClientRect(&rcClient);
  if (::PtInRect(&rcClient, point)) {
    m_bHover = 1;
    Invalidate(FALSE);
    // With the capture held, the first move off the button still arrives here and can end the
    // hover look; without it the button would stay lit.
    SetCapture();
  } else {
    m_bHover = 0;
    // Dragging out cancels the click: the later release finds m_bPressed at 0 and posts nothing,
    // even if the pointer has come back.
    m_bPressed = 0;
    Invalidate(FALSE);
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  }
  Default();
}

void CImageButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (lpDrawItemStruct == nullptr) return;
  CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
  CRect rcClient;
  GetClientRect(&rcClient);
  const int nWidth = rcClient.Width();
  const int nHeight = rcClient.Height();

  if (!m_bMemValid) {
    // The DC is deleted before its bitmap, since a bitmap cannot be deleted while selected. If the
    // new bitmap cannot be made, m_bMemValid stays 0 and the next paint tries again.
    m_dcMem.DeleteDC();
    m_dcMem.CreateCompatibleDC(pDC);
    m_dcMem.SetBkMode(TRANSPARENT);
    m_bmpMem.DeleteObject();
    if (!m_bmpMem.CreateCompatibleBitmap(pDC, nWidth, nHeight)) return;
    m_dcMem.SelectObject(&m_bmpMem);
    m_bMemValid = 1;
  }

  // The surface survives between paints, so the snapshot must go down first to cover the previous
  // frame and caption.
  if (m_bmpBack.GetSafeHandle() != nullptr) {
    ::DrawStateA(m_dcMem, nullptr, nullptr, reinterpret_cast<LPARAM>(m_bmpBack.GetSafeHandle()), 0, 0, 0, nWidth,
                 nHeight, DST_BITMAP);
  }
  GetWindowText(m_strCaption);

  if (m_pImage != nullptr && m_pImage->IsValid()) {
    m_bFocused = (lpDrawItemStruct->itemState & ODS_FOCUS) != 0 ? 1 : 0;
    m_bDisabled = (lpDrawItemStruct->itemState & ODS_DISABLED) != 0 ? 1 : 0;
    // Integer division drops leftover columns: a picture 252 wide gives frames of 50, and the
    // hover frame (3) starts at x = 150.
    const DWORD nFrameWidth = m_pImage->GetWidth() / kFrameCount;
    const DWORD nFrameHeight = m_pImage->GetHeight();
    int nFrame = kFrameNormal;
    // The first match wins: disabled, pressed, hover, then focus. A focused button under the
    // pointer therefore shows the hover frame.
    if (m_bDisabled) {
      nFrame = kFrameDisabled;
    } else if (m_bPressed) {
      nFrame = kFramePressed;
    } else if (m_bHover) {
      nFrame = kFrameHover;
    } else if (m_bFocused) {
      nFrame = kFrameFocused;
    }
    DrawSlices(nFrame * static_cast<int>(nFrameWidth), static_cast<int>(nFrameWidth),
               static_cast<int>(nFrameHeight), nWidth, nHeight);
  }

  if (!m_strCaption.IsEmpty()) DrawCaption(rcClient);
  pDC->BitBlt(0, 0, nWidth, nHeight, &m_dcMem, 0, 0, SRCCOPY);
}

// Cuts the frame and the button into matching 3 by 3 grids and stretches each piece onto its
// counterpart. With c = 5, a 50x20 frame on a 100x30 button keeps its 5x5 corners unscaled, while
// the 40x10 centre grows to 90x20. Edges stretch along one direction only.
void CImageButton::DrawSlices(int fx, int fw, int fh, int w, int h) {
  const int c = m_nCorner;
  const RECT aSources[9] = {
      {fx, 0, fx + c, c},           {fx + c, 0, fx + fw - c, c},           {fx + fw - c, 0, fx + fw, c},
      {fx, c, fx + c, fh - c},      {fx + c, c, fx + fw - c, fh - c},      {fx + fw - c, c, fx + fw, fh - c},
      {fx, fh - c, fx + c, fh},     {fx + c, fh - c, fx + fw - c, fh},     {fx + fw - c, fh - c, fx + fw, fh},
  };
  ::SetRect(&m_rcSlices[0], 0, 0, c, c);
  ::SetRect(&m_rcSlices[1], c, 0, w - c, c);
  ::SetRect(&m_rcSlices[2], w - c, 0, w, c);
  ::SetRect(&m_rcSlices[3], 0, c, c, h - c);
  ::SetRect(&m_rcSlices[4], c, c, w - c, h - c);
  ::SetRect(&m_rcSlices[5], w - c, c, w, h - c);
  ::SetRect(&m_rcSlices[6], 0, h - c, c, h);
  ::SetRect(&m_rcSlices[7], c, h - c, w - c, h);
  ::SetRect(&m_rcSlices[8], w - c, h - c, w, h);
  for (int i = 0; i < 9; ++i) {
    // Sizes below twice the corner leave some slices empty; they draw nothing.
    const RECT& src = aSources[i];
    const CRect& dst = m_rcSlices[i];
    if (dst.Width() <= 0 || dst.Height() <= 0) continue;
    CxImage slice(0);
    if (m_pImage->Crop(src.left, src.top, src.right, src.bottom, &slice)) {
      slice.Draw(m_dcMem, dst.left, dst.top, dst.Width(), dst.Height(), nullptr);
    }
    slice.Destroy();
  }
}

void CImageButton::DrawCaption(const CRect& rcClient) {
  CFont* pFont = GetFont();
  CFont* pOldFont = pFont != nullptr ? m_dcMem.SelectObject(pFont) : nullptr;
  m_dcMem.SetTextColor(m_bDisabled ? kDisabledText : ::GetSysColor(COLOR_WINDOWTEXT));
  CRect rcText = rcClient;
  // Only the left and top edges move, so the centred text shifts by half of the 2 pixels: in a
  // 100-wide button its centre goes from 50 to 51.
  if (m_bPressed) {
    rcText.left += 2;
    rcText.top += 2;
  }
  m_dcMem.DrawText(m_strCaption, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The font belongs to the dialog: leave it selected nowhere of ours.
  if (pOldFont != nullptr) m_dcMem.SelectObject(pOldFont);
}
